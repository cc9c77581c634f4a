/*
 * Tests how keys reach the tank. KeyText turns a key code into the one-character text that
 * bindings are compared with. The other tests cover movement with the default and rebound keys,
 * one repaint for each matching binding, and keys that must move nothing: system keys, keys
 * pressed while the window is minimised, and keys pressed before any game. Each TEST_F starts from
 * a fresh fixture. Most call playFromMenu first, so a game runs with the tank at (340, 410).
 */
#include "GameFixture.h"
#include "KeyText.h"
#include "WindowQueries.h"

// The text is the low sixteen bits of the code taken as one UTF-16 unit. So 0x10041 loses its
// 0x10000 and gives "A", and 0x70 gives a small "p".
TEST(KeyTextTest, IsTheCharacterOfTheLowSixteenBitsOfTheCode)
{
    struct Case {
        UINT code;
        std::u16string text;
    } cases[] = {
        {'A', u"A"},
        {'Q', u"Q"},
        {'7', u"7"},
        {0x20, u" "},
        {0x25, u"%"},
        {0x26, u"&"},
        {0x27, u"'"},
        {0x28, u"("},
        {0x70, u"p"},
        {0x2E, u"."},
        {0x10041, u"A"},
        {0xFFFF, std::u16string(1, char16_t {0xFFFF})},
    };
    for (const Case& c : cases) {
        CString text = KeyText(c.code);
        EXPECT_EQ(text.GetLength(), 1);
        // The code is printed in hex, so a failing case names its key.
        EXPECT_EQ(text.str(), c.text) << std::hex << c.code;
    }
}

class KeyboardTest : public GameTest {
protected:
    // Reads m_tank directly, so a game or a setup must have made the tank first.
    CPoint tankAt() { return mainWnd()->m_tank->m_position; }
};

TEST_F(KeyboardTest, TheDefaultKeysMoveTheTankAndShiftChangesNothing)
{
    playFromMenu();
    ASSERT_EQ(mainWnd()->m_gameRunning, 1);
    // The setup places the tank at (340, 420), and the first paint of the game steps it up to
    // here.
    EXPECT_EQ(tankAt(), CPoint(340, 410));
    press('D', 0, u"d");
    EXPECT_EQ(tankAt(), CPoint(350, 410));
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, {350, 410}));
    // With Shift the typed text is "D", but the match goes by the key code's text. The tank moves
    // a further 10 pixels, to x = 360.
    press('D', display::Mod::Shift, u"D");
    EXPECT_EQ(tankAt(), CPoint(360, 410));
    press('S', 0, u"s");
    press('A', 0, u"a");
    press('W', 0, u"w");
    // From (360, 410): down to (360, 420), left to (350, 420), then up to (350, 410).
    EXPECT_EQ(tankAt(), CPoint(350, 410));
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {350, 410}));
    press('X', 0, u"x");
    EXPECT_EQ(tankAt(), CPoint(350, 410)) << "an unbound key does nothing";
}

TEST_F(KeyboardTest, HoldingAKeyTravelsTenPixelsPerRepeatUntilTheEdge)
{
    playFromMenu();
    // The first press and the 40 repeats ask for 41 steps of 10 pixels left. From x = 340 the edge
    // is reached after 34 steps, and the remaining 7 leave the tank at 0.
    m_display.keyDown('A');
    for (int i = 0; i < 40; ++i)
        m_display.keyDown('A', 0, false, true);
    m_display.keyUp('A');
    user::pumpMessages();
    EXPECT_EQ(tankAt(), CPoint(0, 410));
    EXPECT_TRUE(showsOnly(IDB_TANK_LEFT, {0, 410}));
}

TEST_F(KeyboardTest, AKeyBoundTwiceMovesTheTankTwiceEachWithItsOwnRepaint)
{
    chooseMenu(0, 0);
    bind(IDC_UP_KEY, IDC_UP_BUTTON, 'A', u"a"); // left and up both on A
    clickControl(IDC_START_BUTTON);
    ASSERT_EQ(tankAt(), CPoint(340, 410));
    // Each recordPaints call starts the record afresh, which the later size checks on m_paints
    // rely on.
    recordPaints();
    press('A', 0, u"a");
    // Left then up: x goes 340 to 330, and y goes 410 to 400.
    EXPECT_EQ(tankAt(), CPoint(330, 400)) << "left, then up";
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {330, 400}));
    ASSERT_EQ(m_paints.size(), 2u) << "one repaint for each binding the key matched";
    EXPECT_TRUE(showsOnly(m_paints[0], IDB_TANK_LEFT, {330, 410})) << "the first repaint: left only";
    EXPECT_TRUE(showsOnly(m_paints[1], IDB_TANK_UP, {330, 400})) << "the second: then up";

    recordPaints();
    press('D', 0, u"d");
    ASSERT_EQ(m_paints.size(), 1u) << "a key bound once repaints once";
    EXPECT_TRUE(showsOnly(m_paints[0], IDB_TANK_RIGHT, {340, 400}));
    recordPaints();
    press('X', 0, u"x");
    EXPECT_TRUE(m_paints.empty()) << "an unbound key paints nothing";
}

TEST_F(KeyboardTest, OnlyABindingOfExactlyTheKeysTextMatches)
{
    // The left box is given its text as the player can give it: a captured key, or its context menu
    // (emptied, then a pasted text); its button makes it the left binding.
    struct Case {
        const char* what;
        UINT captured; // 0: emptied and pasted instead
        std::u16string pasted;
        UINT key;
        bool moves;
    } cases[] = {
        {"an empty binding", 0, u"", 'A', false},
        {"two characters", 0, u"AB", 'A', false},
        {"the left arrow's text", VK_LEFT, u"", VK_LEFT, true},
        {"F1's text", 0x70, u"", 0x70, true},
        {"a small letter: keys give capitals", 0, u"a", 'A', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is not reset between cases. The game started by the previous case is ended,
        // so that New Game is available again.
        if (mainWnd()->m_gameRunning)
            chooseMenu(0, 1); // Закончить игру
        chooseMenu(0, 0);
        if (c.captured) {
            clickControl(IDC_LEFT_KEY);
            press(c.captured);
        } else {
            contextMenu(IDC_LEFT_KEY, 7); // Выделить все
            contextMenu(IDC_LEFT_KEY, 5); // Удалить
            if (!c.pasted.empty()) {
                m_display.setClipboardText(c.pasted);
                contextMenu(IDC_LEFT_KEY, 4); // Вставить
            }
        }
        // Only the button copies the box's text into the left binding.
        clickControl(IDC_LEFT_BUTTON);
        clickControl(IDC_START_BUTTON);
        ASSERT_EQ(tankAt(), CPoint(340, 410));
        press(c.key);
        // A match moves the tank 10 pixels left. "a" never matches, because KeyText('A') is the
        // capital "A".
        EXPECT_EQ(tankAt(), c.moves ? CPoint(330, 410) : CPoint(340, 410)) << "key " << c.key;
    }
}

TEST_F(KeyboardTest, BeforeTheFirstGameNoKeyTouchesTheTank)
{
    for (UINT key : {UINT {'A'}, UINT {'S'}, UINT {'D'}, UINT {'W'}, VK_LEFT, UINT {0x70}})
        press(key);
    // No New Game was chosen, so no tank was ever made.
    EXPECT_EQ(mainWnd()->m_tank, nullptr);
}

TEST_F(KeyboardTest, AKeyPressedDuringSetupIsCarriedOutByTheFirstPaint)
{
    chooseMenu(0, 0);
    ASSERT_NE(mainWnd()->m_tank, nullptr);
    // During setup a press only records a pending move and its direction, and the position stays
    // the same.
    press('D');
    EXPECT_EQ(mainWnd()->m_tank->m_movePending, 1);
    EXPECT_EQ(mainWnd()->m_tank->m_direction, DirRight);
    EXPECT_EQ(tankAt(), CPoint(340, 420));
    // (530, 480) lies on the start button, so this click starts the game.
    clickClient(530, 480);
    user::pumpMessages();
    // The first paint carries out the pending right move in place of its step up, so x goes 340 to
    // 350 and y stays at 420.
    EXPECT_EQ(tankAt(), CPoint(350, 420)) << "right instead of the first step up";
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, {350, 420}));
}

TEST_F(KeyboardTest, SystemKeysNeverMoveTheTankAndF10OpensTheMenuBar)
{
    playFromMenu();
    bool menuOpened = false;
    // On its first call the handler records whether a menu loop runs, then sends Escape to close
    // it. Later calls do nothing.
    m_display.setStarvationHandler([&] {
        if (menuOpened)
            return;
        menuOpened = test::menuLoopRunning();
        m_display.keyDown(VK_ESCAPE);
        m_display.keyUp(VK_ESCAPE);
    });
    // Alt+D and F10 go to the frame as system keys. The tank stays where it is, and F10 opens the
    // menu bar.
    press('D', display::Mod::Alt);
    press(VK_F10);
    EXPECT_TRUE(menuOpened);
    EXPECT_EQ(tankAt(), CPoint(340, 410));
    press('D');
    EXPECT_EQ(tankAt(), CPoint(350, 410)) << "the keys reach the main window again";
}

TEST_F(KeyboardTest, KeysPressedWhileMinimisedMoveNothingAndRestoringGivesThemBack)
{
    playFromMenu();
    m_display.minimize(native());
    user::pumpMessages();
    EXPECT_EQ(GetFocus(), nullptr);
    press('D', 0, u"d"); // at the desktop's keyboard focus, which the iconified window lost
    // queueKey puts the key on the window itself, unlike press, which goes to the desktop's focus.
    test::queueKey(m_display, 'D', 0, m_display.now(), native()); // one the display still addresses to it
    user::pumpMessages();
    EXPECT_EQ(tankAt(), CPoint(340, 410)) << "a minimised window's empty client area moves nothing";

    m_display.restore(native());
    user::pumpMessages();
    EXPECT_EQ(GetFocus(), mainWnd()->m_hWnd) << "restoring activates the frame, which takes the focus";
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410}));
    press('D', 0, u"d");
    EXPECT_EQ(tankAt(), CPoint(350, 410));
}
