#include "GameFixture.h"

TEST_F(GameTest, TheFirstPaintOfARunningGameStepsUpAndDrawsTheTank)
{
    startGame();
    Tank* tank = mainWnd()->m_tank;
    EXPECT_EQ(tank->m_position, CPoint(340, 410));
    EXPECT_EQ(tank->m_movePending, 0);
    EXPECT_EQ(tank->m_direction, DirNone);
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410}));
}

TEST_F(GameTest, EachMoveShowsItsPictureAtTheNewPlaceWithTheOldPlaceClear)
{
    startGame();
    struct Case {
        int direction;
        int picture;
        CPoint to;
    } cases[] = {
        {DirLeft, IDB_TANK_LEFT, {330, 410}},
        {DirDown, IDB_TANK_DOWN, {330, 420}},
        {DirRight, IDB_TANK_RIGHT, {340, 420}},
        {DirUp, IDB_TANK_UP, {340, 410}},
    };
    for (const Case& c : cases) {
        move(c.direction);
        EXPECT_EQ(mainWnd()->m_tank->m_position, c.to) << "direction " << c.direction;
        EXPECT_TRUE(showsOnly(c.picture, c.to)) << "direction " << c.direction;
    }
}

TEST_F(GameTest, NoTankIsDrawnWhileNoGameRunsEvenWhenOneExists)
{
    startGame();
    mainWnd()->m_gameRunning = 0;
    mainWnd()->Invalidate(TRUE);
    user::pumpMessages();
    EXPECT_TRUE(showsOnly(0, {0, 0}));
    move(DirLeft);
    EXPECT_EQ(mainWnd()->m_tank->m_movePending, 1) << "the move waits for a running game";
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(340, 410));
    EXPECT_TRUE(showsOnly(0, {0, 0}));
}

TEST_F(GameTest, APlainRepaintRedrawsTheTankInPlace)
{
    startGame();
    move(DirRight);
    CPoint at(350, 410);
    HWND hwnd = mainWnd()->m_hWnd;

    // Uncovering part of the window.
    RECT part {345, 400, 380, 440};
    InvalidateRect(hwnd, &part, TRUE);
    user::pumpMessages();
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, at));

    // Minimising and restoring.
    display::Event e;
    e.window = native();
    e.type = display::EventType::Minimized;
    m_display.push(e);
    e.type = display::EventType::Restored;
    m_display.push(e);
    user::pumpMessages();
    EXPECT_EQ(mainWnd()->m_tank->m_position, at);
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, at));

    // Resizing, smaller and back.
    display::Size size = m_display.size(native());
    m_display.resize(native(), size.width - 300, size.height - 200);
    user::pumpMessages();
    EXPECT_EQ(mainWnd()->m_tank->m_position, at);
    m_display.resize(native(), size.width, size.height);
    user::pumpMessages();
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, at));
}

TEST_F(GameTest, TravelStopsAtEveryEdge)
{
    startGame();
    for (int i = 0; i < 60; ++i)
        move(DirLeft);
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(0, 410));
    for (int i = 0; i < 60; ++i)
        move(DirUp);
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {0, 0}));
    for (int i = 0; i < 90; ++i)
        move(DirRight);
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, {750, 0}));
    for (int i = 0; i < 70; ++i)
        move(DirDown);
    EXPECT_TRUE(showsOnly(IDB_TANK_DOWN, {750, 550}));
}

TEST_F(GameTest, TenThousandMovesHoldTheSameNumberOfDrawingObjects)
{
    startGame();
    move(DirLeft);
    std::size_t afterFirst = gdi::liveObjectCount();
    const int directions[] = {DirLeft, DirDown, DirRight, DirUp};
    for (int i = 0; i < 10000; ++i) {
        mainWnd()->m_tank->m_movePending = 1;
        mainWnd()->m_tank->m_direction = directions[i % 4];
        mainWnd()->OnPaint();
    }
    user::pumpMessages();
    EXPECT_EQ(gdi::liveObjectCount(), afterFirst);
}

TEST_F(GameTest, AMovePresentsWhatChangedNotTheWholeWindow)
{
    startGame();
    long long before = m_display.presentedPixels();
    move(DirLeft);
    long long presented = m_display.presentedPixels() - before;
    EXPECT_GT(presented, 0);
    EXPECT_LE(presented, 60 * 50 * 2) << "the old and the new place of the tank, not 800 × 600";
    EXPECT_TRUE(showsOnly(IDB_TANK_LEFT, {330, 410}));
}
