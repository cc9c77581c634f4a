// The rectangle helpers and the work area: right and bottom edges are outside a rectangle, one with no area
// is empty, rectangles that share no point meet in the empty rectangle, and the work area is the display's.

#include "WindowSystemFixture.h"

#include <climits>

namespace {

// Writes a rectangle as left,top,right,bottom, so that comparing two of them as text shows both in
// a failure message.
std::string text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

TEST(RectTest, PtInRectTakesTheLeftAndTopEdgesOnly)
{
    const RECT r {10, 20, 30, 40};
    struct Case {
        POINT point;
        BOOL inside;
    } cases[] = {
        {{10, 20}, TRUE},
        {{29, 39}, TRUE},
        {{30, 25}, FALSE},
        {{15, 40}, FALSE},
        {{9, 25}, FALSE},
        {{15, 19}, FALSE},
    };
    // Against 10,20 to 30,40, the point 29,39 is the last one inside, a point with x 30 or y 40
    // lies on an edge outside, and 9 or 19 falls just before the left or top.
    for (const Case& c : cases)
        EXPECT_EQ(PtInRect(&r, c.point), c.inside) << c.point.x << "," << c.point.y;
    // Left is right of right and top is below bottom, so 20,30 lies between the edges either way
    // and is still not inside.
    const RECT upsideDown {30, 40, 10, 20};
    EXPECT_FALSE(PtInRect(&upsideDown, {20, 30})) << "no point lies in a rectangle turned over";
}

TEST(RectTest, IsRectEmptyMeansNoArea)
{
    struct Case {
        RECT r;
        BOOL empty;
    } cases[] = {
        {{0, 0, 1, 1}, FALSE},
        {{0, 0, 0, 10}, TRUE},
        {{0, 0, 10, 0}, TRUE},
        {{5, 5, 4, 10}, TRUE},
        {{-10, -10, -5, -5}, FALSE},
    };
    // A right edge at or left of the left edge, or a bottom at or above the top, leaves no area;
    // negative coordinates alone do not.
    for (const Case& c : cases)
        EXPECT_EQ(IsRectEmpty(&c.r), c.empty) << text(c.r);
}

TEST(RectTest, IntersectRectGivesTheCommonPartOrTheEmptyRectangle)
{
    struct Case {
        const char* what;
        RECT a, b;
        BOOL meet;
        RECT common;
    } cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 2, 20, 8}, TRUE, {5, 2, 10, 8}},
        {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}},
        {"touching along an edge", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
        {"with an empty one", {0, 0, 10, 10}, {5, 5, 5, 20}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting the output with nonzero edges shows that a failed intersection writes all zeros
        // rather than leaving it as it was.
        RECT out {1, 1, 1, 1};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.meet);
        EXPECT_EQ(text(out), text(c.common));
    }
}

TEST(RectTest, OffsetRectMovesEveryEdgeAsThePlatformsArithmeticDoes)
{
    struct Case {
        RECT r;
        int dx, dy;
        RECT moved;
    } cases[] = {
        {{0, 0, 10, 10}, -3, 4, {-3, 4, 7, 14}},
        {{5, 6, 7, 8}, 0, 0, {5, 6, 7, 8}},
        // Past the end of the 32-bit range a coordinate goes round, as the platform's addition does.
        {{INT_MAX - 1, 0, INT_MAX, 1}, 5, 0, {INT_MIN + 3, 0, INT_MIN + 4, 1}},
    };
    // In the last case, INT_MAX - 1 plus 5 is INT_MAX + 4, which wraps to INT_MIN + 3, and the
    // right edge INT_MAX plus 5 wraps to INT_MIN + 4.
    for (const Case& c : cases) {
        RECT r = c.r;
        EXPECT_TRUE(OffsetRect(&r, c.dx, c.dy));
        EXPECT_EQ(text(r), text(c.moved));
    }
}

class WorkAreaTest : public WindowSystemTest { };

TEST_F(WorkAreaTest, SystemParametersInfoGivesTheDisplaysWorkArea)
{
    // The display takes an origin and a size, so 20,30 with 1000 by 700 comes back as the
    // rectangle 20,30 to 1020,730.
    m_display.setWorkArea({20, 30, 1000, 700});
    RECT area {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(text(area), text(RECT {20, 30, 1020, 730}));
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0)) << "nowhere to put it";
    EXPECT_FALSE(SystemParametersInfoW(0xFFFF, 0, &area, 0)) << "an action there is not";
}

} // namespace
