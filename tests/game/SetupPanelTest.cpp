#include "Controls.h"
#include "GameFixture.h"
#include "GdiInternal.h"
#include "Ink.h"

class SetupPanelTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        chooseMenu(0, 0);
    }

    std::u16string box(int id) { return textOfControl(id); }
};

TEST_F(SetupPanelTest, NineControlsAtTheirPlacesWithTheDefaultKeys)
{
    struct Row {
        int id;
        const char16_t* cls;
        const char16_t* text;
        RECT rect;
        DWORD style;
    } rows[] = {
        {IDC_LEFT_BUTTON, u"BUTTON", u"Влево", {300, 450, 360, 510}, 0x50000001},
        {IDC_LEFT_KEY, u"EDIT", u"A", {300, 510, 360, 540}, 0x50800001},
        {IDC_DOWN_BUTTON, u"BUTTON", u"Вниз", {360, 450, 420, 510}, 0x50000001},
        {IDC_DOWN_KEY, u"EDIT", u"S", {360, 510, 420, 540}, 0x50800001},
        {IDC_RIGHT_BUTTON, u"BUTTON", u"Вправо", {420, 450, 480, 510}, 0x50000001},
        {IDC_RIGHT_KEY, u"EDIT", u"D", {420, 510, 480, 540}, 0x50800001},
        {IDC_UP_BUTTON, u"BUTTON", u"Вверх", {360, 390, 420, 450}, 0x50000001},
        {IDC_UP_KEY, u"EDIT", u"W", {360, 360, 420, 390}, 0x50800001},
        {IDC_START_BUTTON, u"BUTTON", u"Начать игру", {480, 450, 580, 510}, 0x50000001},
    };
    display::Image seen = clientImage();
    for (const Row& r : rows) {
        HWND h = control(r.id);
        ASSERT_NE(h, nullptr) << r.id;
        EXPECT_EQ(test::classOf(h), r.cls) << r.id;
        EXPECT_EQ(test::textOf(h), r.text) << r.id;
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)), r.style) << r.id;
        RECT screen;
        GetWindowRect(h, &screen);
        POINT tl {screen.left, screen.top};
        ScreenToClient(mainWnd()->m_hWnd, &tl);
        EXPECT_EQ(tl.x, r.rect.left) << r.id;
        EXPECT_EQ(tl.y, r.rect.top) << r.id;
        EXPECT_EQ(screen.right - screen.left, r.rect.right - r.rect.left) << r.id;
        EXPECT_EQ(screen.bottom - screen.top, r.rect.bottom - r.rect.top) << r.id;
        EXPECT_TRUE(IsWindowVisible(h)) << r.id;
        // Each control shows on the playfield where it stands, out to its edges: a button's face and
        // border, a key box's border.
        RECT ink = test::inkBounds(seen, kBackground, r.rect);
        EXPECT_TRUE(gdi::operator==(ink, r.rect))
            << r.id << ": drawn within " << ink.left << ", " << ink.top << " to " << ink.right << ", "
            << ink.bottom << savedClient();
    }
    EXPECT_NE(clientPixel(330, 480), kBackground) << "a button face" << savedClient();
}

// The panel's controls are given no font: their texts are in the System font, bold and 16 pixels high,
// and each shows whole and centred inside its control's face or box, the key boxes' letters included.
TEST_F(SetupPanelTest, EveryTextFitsItsControlInTheBoldSystemFont)
{
    HDC measure = CreateCompatibleDC(nullptr);
    TEXTMETRICW tm {};
    GetTextMetricsW(measure, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmHeight, 16);
    struct Row {
        int id;
        RECT rect;
        int inset; // a button's borders, a key box's border and margin
        std::uint32_t ground;
    } rows[] = {
        {IDC_LEFT_BUTTON, {300, 450, 360, 510}, 3, 0xF0F0F0},
        {IDC_DOWN_BUTTON, {360, 450, 420, 510}, 3, 0xF0F0F0},
        {IDC_RIGHT_BUTTON, {420, 450, 480, 510}, 3, 0xF0F0F0},
        {IDC_UP_BUTTON, {360, 390, 420, 450}, 3, 0xF0F0F0},
        {IDC_START_BUTTON, {480, 450, 580, 510}, 3, 0xF0F0F0},
        {IDC_LEFT_KEY, {300, 510, 360, 540}, 2, 0xFFFFFF},
        {IDC_DOWN_KEY, {360, 510, 420, 540}, 2, 0xFFFFFF},
        {IDC_RIGHT_KEY, {420, 510, 480, 540}, 2, 0xFFFFFF},
        {IDC_UP_KEY, {360, 360, 420, 390}, 2, 0xFFFFFF},
    };
    display::Image seen = clientImage();
    for (const Row& r : rows) {
        HWND h = control(r.id);
        EXPECT_EQ(SendMessageW(h, WM_GETFONT, 0, 0), 0) << r.id << ": no font of its own";
        std::u16string text = test::textOf(h);
        SIZE size {};
        GetTextExtentPoint32W(measure, text.c_str(), static_cast<int>(text.size()), &size);
        RECT inside {
            r.rect.left + r.inset, r.rect.top + r.inset, r.rect.right - r.inset, r.rect.bottom - r.inset};
        RECT ink = test::inkBounds(seen, r.ground, inside);
        EXPECT_GT(ink.right, ink.left) << r.id << savedClient();
        // Whole: the ink is as wide as the text (give or take a pixel of each end glyph beyond its
        // advance), clear of the edges and centred across.
        EXPECT_NEAR(ink.right - ink.left, size.cx, 2) << r.id << savedClient();
        EXPECT_GT(ink.left, inside.left) << r.id << savedClient();
        EXPECT_LT(ink.right, inside.right) << r.id << savedClient();
        EXPECT_GT(ink.top, inside.top) << r.id << savedClient();
        EXPECT_LT(ink.bottom, inside.bottom) << r.id << savedClient();
        EXPECT_NEAR(ink.left + ink.right, r.rect.left + r.rect.right, 3) << r.id;
    }
    DeleteDC(measure);
}

TEST_F(SetupPanelTest, ACapturedKeyBecomesTheBindingAndDrivesTheTank)
{
    clickControl(IDC_LEFT_KEY);
    press('Q', 0, u"q");
    EXPECT_EQ(box(IDC_LEFT_KEY), u"Q");
    clickControl(IDC_LEFT_BUTTON);
    EXPECT_EQ(mainWnd()->m_keys[0], _T("Q"));
    clickControl(IDC_START_BUTTON);
    ASSERT_EQ(mainWnd()->m_gameRunning, 1);
    press('A', 0, u"a");
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(340, 410)) << "A is no longer bound";
    press('Q', 0, u"q");
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(330, 410));
}

TEST_F(SetupPanelTest, EachDirectionButtonBindsTheKeyCapturedInItsOwnBox)
{
    // A key of its own for each direction, none of them a default.
    struct Binding {
        int box;
        int button;
        UINT key;
        std::u16string typed;
    } bindings[] = {
        {IDC_LEFT_KEY, IDC_LEFT_BUTTON, 'J', u"j"},
        {IDC_DOWN_KEY, IDC_DOWN_BUTTON, 'K', u"k"},
        {IDC_RIGHT_KEY, IDC_RIGHT_BUTTON, 'L', u"l"},
        {IDC_UP_KEY, IDC_UP_BUTTON, 'I', u"i"},
    };
    for (const Binding& b : bindings)
        bind(b.box, b.button, b.key, b.typed);
    CMainWnd* w = mainWnd();
    EXPECT_EQ(w->m_keys[0], _T("J"));
    EXPECT_EQ(w->m_keys[1], _T("K"));
    EXPECT_EQ(w->m_keys[2], _T("L"));
    EXPECT_EQ(w->m_keys[3], _T("I"));
    clickControl(IDC_START_BUTTON);
    ASSERT_EQ(w->m_gameRunning, 1);

    // Each key moves the tank its own way, and only that way; the tank stands where every move shows.
    struct Move {
        UINT key;
        int picture;
        CPoint to;
    } moves[] = {
        {'J', IDB_TANK_LEFT, {330, 410}},
        {'K', IDB_TANK_DOWN, {330, 420}},
        {'L', IDB_TANK_RIGHT, {340, 420}},
        {'I', IDB_TANK_UP, {340, 410}},
        // The defaults are bound no more.
        {'A', IDB_TANK_UP, {340, 410}},
        {'S', IDB_TANK_UP, {340, 410}},
        {'D', IDB_TANK_UP, {340, 410}},
        {'W', IDB_TANK_UP, {340, 410}},
    };
    for (const Move& m : moves) {
        press(m.key);
        EXPECT_TRUE(showsOnly(m.picture, m.to)) << "after " << static_cast<char>(m.key);
    }
}

TEST_F(SetupPanelTest, EveryKeyReleaseLeavesOneKeyText)
{
    clickControl(IDC_DOWN_KEY);
    struct Case {
        UINT key;
        std::u16string typed;
        std::u16string shown;
    } cases[] = {
        {'Q', u"q", u"Q"},
        {VK_DELETE, u"", u"."},
        {VK_LEFT, u"", u"%"},
        {0x70, u"", u"p"},
        {VK_SPACE, u" ", u" "},
        {'7', u"7", u"7"},
        {VK_BACK, u"", std::u16string(1, char16_t {8})},
    };
    for (const Case& c : cases) {
        press(c.key, 0, c.typed);
        EXPECT_EQ(box(IDC_DOWN_KEY), c.shown) << "key " << c.key;
    }
}

// Each release sets the box's text, which leaves the caret before it: a key held next shows its
// character in front of the last key text until it is released.
TEST_F(SetupPanelTest, AKeyHeldShowsItsCharacterBeforeTheLastKeyText)
{
    clickControl(IDC_DOWN_KEY);
    press('Q', 0, u"q");
    ASSERT_EQ(box(IDC_DOWN_KEY), u"Q");
    m_display.keyDown('W');
    m_display.text(u"w");
    user::pumpMessages();
    EXPECT_EQ(box(IDC_DOWN_KEY), u"wQ") << "while W is held";
    DWORD start = 0, end = 0;
    SendMessageW(
        control(IDC_DOWN_KEY), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 1u);
    m_display.keyUp('W');
    user::pumpMessages();
    EXPECT_EQ(box(IDC_DOWN_KEY), u"W");
}

TEST_F(SetupPanelTest, AnEmptiedBoxBindsATextThatNeverMatches)
{
    contextMenu(IDC_LEFT_KEY, 7); // Выделить все
    contextMenu(IDC_LEFT_KEY, 5); // Удалить
    EXPECT_EQ(box(IDC_LEFT_KEY), u"");
    clickControl(IDC_LEFT_BUTTON);
    EXPECT_TRUE(mainWnd()->m_keys[0].IsEmpty());
    clickControl(IDC_START_BUTTON);
    for (UINT key : {UINT {'A'}, VK_SPACE, VK_LEFT})
        press(key);
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(340, 410));
}

TEST_F(SetupPanelTest, ChangingABoxWithoutItsButtonChangesNothing)
{
    clickControl(IDC_RIGHT_KEY);
    press('L', 0, u"l");
    EXPECT_EQ(box(IDC_RIGHT_KEY), u"L");
    clickControl(IDC_START_BUTTON);
    EXPECT_EQ(mainWnd()->m_keys[2], _T("D"));
    press('D', 0, u"d");
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(350, 410));
}

TEST_F(SetupPanelTest, TheStartButtonHidesThePanelAndStartsTheGame)
{
    clickControl(IDC_UP_KEY); // a key box has the focus when the panel goes
    clickControl(IDC_START_BUTTON);
    for (int id : {IDC_LEFT_BUTTON, IDC_LEFT_KEY, IDC_DOWN_BUTTON, IDC_DOWN_KEY, IDC_RIGHT_BUTTON,
             IDC_RIGHT_KEY, IDC_UP_BUTTON, IDC_UP_KEY, IDC_START_BUTTON})
        EXPECT_FALSE(IsWindowVisible(control(id))) << id;
    EXPECT_EQ(GetFocus(), mainWnd()->m_hWnd) << "the keys reach the main window";
    EXPECT_EQ(mainWnd()->m_endGameEnabled, 1);
    EXPECT_EQ(fileItemGrayed(1), 0u) << "refreshed by the start button, with no popup opened";
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410})) << "the panel is gone and the tank is one step up";
}

TEST_F(SetupPanelTest, AQuickSecondClickOnADirectionButtonDoesNotRunItsActionAgain)
{
    clickControl(IDC_LEFT_KEY);
    press('E', 0, u"e");
    clickControl(IDC_LEFT_BUTTON);
    EXPECT_EQ(mainWnd()->m_keys[0], _T("E"));
    press('R', 0, u"r"); // the box keeps the focus: the direction button does not take it
    EXPECT_EQ(box(IDC_LEFT_KEY), u"R");
    clickControl(IDC_LEFT_BUTTON); // within the double-click time: the button's own press
    EXPECT_EQ(mainWnd()->m_keys[0], _T("E"));
    m_display.advance(1000);
    clickControl(IDC_LEFT_BUTTON);
    EXPECT_EQ(mainWnd()->m_keys[0], _T("R"));
}

TEST_F(SetupPanelTest, ANewGameReplacesThePanel)
{
    HWND oldStart = control(IDC_START_BUTTON);
    clickControl(IDC_START_BUTTON);
    chooseMenu(0, 1); // end the game
    std::size_t objects = gdi::liveObjectCount();
    chooseMenu(0, 0);
    EXPECT_FALSE(IsWindow(oldStart));
    int starts = 0;
    for (HWND c = GetWindow(mainWnd()->m_hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        starts += GetDlgCtrlID(c) == IDC_START_BUTTON;
    EXPECT_EQ(starts, 1) << "one panel at a time";
    EXPECT_EQ(gdi::liveObjectCount(), objects);
}

TEST_F(SetupPanelTest, DrawingThroughTheFramesContextCoversThePanel)
{
    // The frame does not clip its children: a stray fill over the panel shows where the player sees it.
    {
        CClientDC dc(mainWnd());
        dc.PatBlt(0, 0, 800, 600, BLACKNESS);
    }
    user::pumpMessages();
    EXPECT_EQ(clientPixel(530, 480), 0u) << "over the start button (480, 450 to 580, 510)" << savedClient();
    EXPECT_EQ(clientPixel(330, 525), 0u) << "over the left key box (300, 510 to 360, 540)" << savedClient();
}
