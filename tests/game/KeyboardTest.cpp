#include "GameFixture.h"
#include "KeyText.h"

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
        EXPECT_EQ(text.str(), c.text) << std::hex << c.code;
    }
}

class KeyboardTest : public GameTest {
protected:
    CPoint tankAt() { return mainWnd()->m_tank->m_position; }
};

TEST_F(KeyboardTest, TheDefaultKeysMoveTheTankAndShiftChangesNothing)
{
    playFromMenu();
    ASSERT_EQ(mainWnd()->m_gameRunning, 1);
    EXPECT_EQ(tankAt(), CPoint(340, 410));
    press('D', 0, u"d");
    EXPECT_EQ(tankAt(), CPoint(350, 410));
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, {350, 410}));
    press('D', display::Mod::Shift, u"D");
    EXPECT_EQ(tankAt(), CPoint(360, 410));
    press('S', 0, u"s");
    press('A', 0, u"a");
    press('W', 0, u"w");
    EXPECT_EQ(tankAt(), CPoint(350, 410));
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {350, 410}));
    press('X', 0, u"x");
    EXPECT_EQ(tankAt(), CPoint(350, 410)) << "an unbound key does nothing";
}

TEST_F(KeyboardTest, HoldingAKeyTravelsTenPixelsPerRepeatUntilTheEdge)
{
    playFromMenu();
    m_display.keyDown('A');
    for (int i = 0; i < 40; ++i)
        m_display.keyDown('A', 0, false, true);
    m_display.keyUp('A');
    user::pumpMessages();
    EXPECT_EQ(tankAt(), CPoint(0, 410));
    EXPECT_TRUE(showsOnly(IDB_TANK_LEFT, {0, 410}));
}

TEST_F(KeyboardTest, BindingsAreTestedEachIndependently)
{
    playFromMenu();
    CMainWnd* w = mainWnd();
    w->m_keys[3] = _T("A"); // left and up both on A
    int paints = 0;
    press('A', 0, u"a");
    EXPECT_EQ(tankAt(), CPoint(330, 400)) << "left, then up";
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {330, 400}));
    (void)paints;

    struct Case {
        CString binding;
        UINT key;
        bool moves;
    } cases[] = {
        {CString(), 'A', false},
        {CString(_T("AB")), 'A', false},
        {CString(_T("%")), VK_LEFT, true},
        {CString(_T("p")), 0x70, true},
        {CString(_T("a")), 'A', false},
    };
    for (const Case& c : cases) {
        for (CString& k : w->m_keys)
            k = CString();
        w->m_keys[0] = c.binding;
        CPoint before = tankAt();
        press(c.key);
        EXPECT_EQ(tankAt() != before, c.moves) << "key " << c.key;
    }
}

TEST_F(KeyboardTest, BeforeTheFirstGameNoKeyTouchesTheTank)
{
    for (UINT key : {UINT {'A'}, UINT {'S'}, UINT {'D'}, UINT {'W'}, VK_LEFT, UINT {0x70}})
        press(key);
    EXPECT_EQ(mainWnd()->m_tank, nullptr);
}

TEST_F(KeyboardTest, AKeyPressedDuringSetupIsCarriedOutByTheFirstPaint)
{
    chooseMenu(0, 0);
    ASSERT_NE(mainWnd()->m_tank, nullptr);
    press('D');
    EXPECT_EQ(mainWnd()->m_tank->m_movePending, 1);
    EXPECT_EQ(mainWnd()->m_tank->m_direction, DirRight);
    EXPECT_EQ(tankAt(), CPoint(340, 420));
    clickClient(530, 480);
    user::pumpMessages();
    EXPECT_EQ(tankAt(), CPoint(350, 420)) << "right instead of the first step up";
    EXPECT_TRUE(showsOnly(IDB_TANK_RIGHT, {350, 420}));
}

TEST_F(KeyboardTest, SystemKeysNeverMoveTheTankAndF10OpensTheMenuBar)
{
    playFromMenu();
    bool menuOpened = false;
    m_display.setStarvationHandler([&] {
        if (menuOpened)
            return;
        menuOpened = user::desktop().tracker != nullptr;
        m_display.keyDown(VK_ESCAPE);
        m_display.keyUp(VK_ESCAPE);
    });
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
    display::Event e;
    e.type = display::EventType::KeyDown;
    e.window = native();
    e.virtualKey = 'D';
    m_display.push(e); // one the display still addresses to the iconified window
    e.type = display::EventType::KeyUp;
    m_display.push(e);
    user::pumpMessages();
    EXPECT_EQ(tankAt(), CPoint(340, 410)) << "a minimised window's empty client area moves nothing";

    m_display.restore(native());
    user::pumpMessages();
    EXPECT_EQ(GetFocus(), mainWnd()->m_hWnd) << "restoring activates the frame, which takes the focus";
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410}));
    press('D', 0, u"d");
    EXPECT_EQ(tankAt(), CPoint(350, 410));
}
