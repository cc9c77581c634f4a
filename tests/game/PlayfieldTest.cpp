/*
 * Tests drawing on the playfield: the first paint of a running game steps the tank up and draws
 * it, and each move shows one picture at the new place. No tank is drawn while no game runs, and
 * the tank is redrawn in place after an area is uncovered, the window is restored or the window is
 * resized. Further tests cover clamping at each edge, a steady count of drawing objects over many
 * moves, and a move presenting only what changed.
 */
#include "GameFixture.h"
#include "GdiInternal.h"

TEST_F(GameTest, TheFirstPaintOfARunningGameStepsUpAndDrawsTheTank)
{
    playFromMenu();
    Tank* tank = mainWnd()->m_tank;
    EXPECT_EQ(tank->m_position, CPoint(340, 410));
    // The first paint took up the pending step, so nothing is left pending.
    EXPECT_EQ(tank->m_movePending, 0);
    EXPECT_EQ(tank->m_direction, DirNone);
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410}));
}

TEST_F(GameTest, EachMoveShowsItsPictureAtTheNewPlaceWithTheOldPlaceClear)
{
    playFromMenu();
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
        // The four moves go round a 10-pixel square and end where they began.
        move(c.direction);
        EXPECT_EQ(mainWnd()->m_tank->m_position, c.to) << "direction " << c.direction;
        EXPECT_TRUE(showsOnly(c.picture, c.to)) << "direction " << c.direction;
    }
}

TEST_F(GameTest, NoTankIsDrawnWhileNoGameRunsEvenWhenOneExists)
{
    playFromMenu();
    chooseMenu(0, 1); // Закончить игру
    // Ending the game keeps the tank object, but it is no longer drawn.
    ASSERT_NE(mainWnd()->m_tank, nullptr);
    // A repaint of the whole playfield, as uncovering the window asks for.
    InvalidateRect(mainWnd()->m_hWnd, nullptr, TRUE);
    user::pumpMessages();
    EXPECT_TRUE(showsOnly(0, {0, 0}));
    move(DirLeft);
    // A move made without a running game is only recorded, and it is drawn once a game runs.
    EXPECT_EQ(mainWnd()->m_tank->m_movePending, 1) << "the move waits for a running game";
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(340, 410));
    EXPECT_TRUE(showsOnly(0, {0, 0}));
}

TEST_F(GameTest, APlainRepaintRedrawsTheTankInPlace)
{
    playFromMenu();
    move(DirRight);
    CPoint at(350, 410);
    HWND hwnd = mainWnd()->m_hWnd;

    // Uncovering part of the window.
    RECT part {345, 400, 380, 440};
    // The part covers only some of the tank at (350, 410), yet the whole picture must show again.
    InvalidateRect(hwnd, &part, TRUE);
    user::pumpMessages();
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, at));

    // Minimising and restoring.
    display::Event e;
    e.window = native();
    e.type = display::EventType::Minimized;
    m_display.push(e);
    e.type = display::EventType::Restored;
    // Both events are queued before the pump, so one pump handles the minimise and then the
    // restore.
    m_display.push(e);
    user::pumpMessages();
    EXPECT_EQ(mainWnd()->m_tank->m_position, at);
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, at));

    // Resizing, smaller and back.
    display::Size size = m_display.size(native());
    m_display.resize(native(), size.width - 300, size.height - 200);
    user::pumpMessages();
    // A resize never moves the tank, even when the client area shrinks by 300 × 200.
    EXPECT_EQ(mainWnd()->m_tank->m_position, at);
    m_display.resize(native(), size.width, size.height);
    user::pumpMessages();
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, at));
}

TEST_F(GameTest, TravelStopsAtEveryEdge)
{
    playFromMenu();
    // Each loop asks for more than enough steps: 34 to reach x = 0 and 41 to reach y = 0. Then 75
    // reach x = 750, which is 800 less the 50-pixel tank, and 55 reach y = 550, which is 600 less
    // 50.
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
    playFromMenu();
    move(DirLeft);
    // The count is taken after one move, so objects made once for the first drawing are part of
    // the baseline.
    std::size_t afterFirst = gdi::liveObjectCount();
    // The presses are queued in batches and handled together, as a fast typist's would be.
    const int directions[] = {DirLeft, DirDown, DirRight, DirUp};
    for (int i = 0; i < 10000; ++i) {
        key(defaultKey(directions[i % 4]));
        // The presses are pumped every 500 keys (i = 499, 999, …), and a final pump handles the
        // rest.
        if (i % 500 == 499)
            user::pumpMessages();
    }
    user::pumpMessages();
    EXPECT_EQ(gdi::liveObjectCount(), afterFirst);
    // Each round of four is left, down, right, up: back where the first move left the tank.
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {330, 410}));
}

TEST_F(GameTest, AMovePresentsWhatChangedNotTheWholeWindow)
{
    playFromMenu();
    long long before = m_display.presentedPixels();
    move(DirLeft);
    long long presented = m_display.presentedPixels() - before;
    EXPECT_GT(presented, 0);
    // At most two 60 × 50 areas, 6000 pixels, compared with the 480000 of the whole client area.
    EXPECT_LE(presented, 60 * 50 * 2) << "the old and the new place of the tank, not 800 × 600";
    EXPECT_TRUE(showsOnly(IDB_TANK_LEFT, {330, 410}));
}
