#include "Tank.h"

#include "Direction.h"

#include <gtest/gtest.h>

TEST(TankTest, StartPositionFromTheClientRectangle)
{
    struct Case {
        int right, bottom;
        int x, y;
    } cases[] = {
        {800, 600, 340, 420}, // the default client area
        {801, 601, 340, 420}, // 400 - 60; 480.8 - 60 = 420.8 truncated
        {799, 599, 339, 419}, // 399 - 60; 479.2 - 60 = 419.2
        {100, 74, -10, 0}, // 59.2 - 60 = -0.8 truncates toward zero
        {0, 70, -60, -4}, // a client area too small for the tank puts it partly outside
        {0, 0, -60, -60},
    };
    for (const Case& c : cases) {
        CPoint p = StartPosition(CRect(0, 0, c.right, c.bottom));
        EXPECT_EQ(p, CPoint(c.x, c.y)) << c.right << " x " << c.bottom;
    }
}

TEST(TankTest, StepRuleAtEveryEdge)
{
    struct Case {
        int d;
        int x, y;
        int right, bottom;
        int ex, ey;
    } cases[] = {
        {DirLeft, 11, 100, 800, 600, 1, 100},
        {DirLeft, 10, 100, 800, 600, 0, 100}, // 0 is not greater than 0
        {DirLeft, 5, 100, 800, 600, 0, 100},
        {DirLeft, 340, 410, 800, 600, 330, 410},
        {DirUp, 100, 10, 800, 600, 100, 0},
        {DirUp, 100, 11, 800, 600, 100, 1},
        {DirUp, 340, 420, 800, 600, 340, 410},
        {DirRight, 739, 0, 800, 600, 749, 0}, // 799 < 800
        {DirRight, 740, 0, 800, 600, 750, 0}, // 800 is not less than 800
        {DirRight, 750, 0, 800, 600, 750, 0},
        {DirDown, 0, 539, 800, 600, 0, 549},
        {DirDown, 0, 540, 800, 600, 0, 550},
        {DirDown, 0, 550, 800, 600, 0, 550},
        // Left beyond the right or bottom edge by a smaller window: back against it in one step.
        {DirRight, 750, 300, 400, 300, 350, 300},
        {DirDown, 100, 550, 400, 300, 100, 250},
        {DirLeft, 750, 300, 400, 300, 740, 300},
        {DirUp, 100, 550, 400, 300, 100, 540},
        // A client area narrower than the tank puts it left of zero.
        {DirRight, 0, 0, 30, 600, -20, 0},
        {DirNone, 5, 5, 800, 600, 5, 5},
    };
    for (const Case& c : cases) {
        CPoint p = Step(c.d, CPoint(c.x, c.y), 50, 50, CRect(0, 0, c.right, c.bottom));
        EXPECT_EQ(p, CPoint(c.ex, c.ey)) << "direction " << c.d << " from (" << c.x << ", " << c.y << ") in "
                                         << c.right << " x " << c.bottom;
    }
}

TEST(TankTest, ANewTankHasItsMovePendingUpward)
{
    Tank tank(CPoint(340, 420), DirUp);
    EXPECT_EQ(tank.m_direction, DirUp);
    EXPECT_EQ(tank.m_movePending, 1);
    EXPECT_EQ(tank.m_position, CPoint(340, 420));
    EXPECT_EQ(tank.m_image.m_hObject, nullptr);
    EXPECT_EQ(tank.m_memDC.m_hDC, nullptr);
    EXPECT_EQ(PictureOf(DirLeft), static_cast<UINT>(106));
    EXPECT_EQ(PictureOf(DirDown), static_cast<UINT>(105));
    EXPECT_EQ(PictureOf(DirRight), static_cast<UINT>(107));
    EXPECT_EQ(PictureOf(DirUp), static_cast<UINT>(108));
}
