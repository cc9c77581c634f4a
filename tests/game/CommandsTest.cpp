#include "Dialog.h"
#include "GameFixture.h"

namespace {

std::u16string textOf(HWND hwnd)
{
    char16_t buffer[256];
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
}

// The top-level window other than the main one, if any: the open dialog or box.
HWND openBox(HWND main)
{
    for (HWND h : user::desktop().topLevels()) {
        if (h != main && IsWindowVisible(h))
            return h;
    }
    return nullptr;
}

struct BoxSeen {
    std::u16string caption;
    std::vector<std::u16string> texts;
    RECT client {};
    RECT window {};
    bool ownerEnabled = true;
};

BoxSeen describe(HWND box, HWND main)
{
    BoxSeen seen;
    seen.caption = textOf(box);
    GetClientRect(box, &seen.client);
    GetWindowRect(box, &seen.window);
    seen.ownerEnabled = IsWindowEnabled(main) != FALSE;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        seen.texts.push_back(textOf(c));
    return seen;
}

} // namespace

class CommandsTest : public GameTest {
protected:
    // Runs a command from the menu; each box that opens is described and answered with the next key.
    std::vector<BoxSeen> runWithBoxes(UINT command, std::vector<UINT> answers)
    {
        std::vector<BoxSeen> seen;
        HWND main = mainWnd()->m_hWnd;
        m_display.setStarvationHandler([&, main] {
            HWND box = openBox(main);
            if (!box || answers.empty())
                return;
            seen.push_back(describe(box, main));
            key(answers.front());
            answers.erase(answers.begin());
        });
        PostMessageW(main, WM_COMMAND, command, 0);
        user::pumpMessages();
        m_display.setStarvationHandler(nullptr);
        return seen;
    }
};

TEST_F(CommandsTest, AboutThenOkShowsTheAnswerBox)
{
    std::vector<BoxSeen> seen = runWithBoxes(ID_HELP_ABOUT, {VK_RETURN, VK_RETURN});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, u"Dialog");
    EXPECT_FALSE(seen[0].ownerEnabled) << "the main window is disabled while the dialog is open";
    // 309 × 176 dialog units in the dialog font's base units.
    EXPECT_GT(seen[0].client.right, 400);
    EXPECT_GT(seen[0].client.bottom, 200);
    RECT mainRect;
    GetWindowRect(mainWnd()->m_hWnd, &mainRect);
    int dialogCentre = (seen[0].window.left + seen[0].window.right) / 2;
    EXPECT_NEAR(dialogCentre, (mainRect.left + mainRect.right) / 2, 1) << "centred over the main window";

    EXPECT_EQ(seen[1].caption, u"Пользователь выбрал:");
    EXPECT_NE(std::find(seen[1].texts.begin(), seen[1].texts.end(), u"Ok"), seen[1].texts.end());
    EXPECT_FALSE(seen[1].ownerEnabled);

    EXPECT_TRUE(IsWindowEnabled(mainWnd()->m_hWnd));
    EXPECT_EQ(openBox(mainWnd()->m_hWnd), nullptr);
    EXPECT_EQ(GetFocus(), mainWnd()->m_hWnd) << "the main window has the focus back";
}

TEST_F(CommandsTest, TheAboutDialogIsLaidOutInDialogUnitsOfItsFont)
{
    // The 8-point dialog font is 13 pixels high and its letters average 7 pixels: a dialog unit is
    // 7/4 pixel across and 13/8 down, rounded as a multiply-divide rounds.
    HWND main = mainWnd()->m_hWnd;
    RECT client {};
    RECT button {};
    RECT text {};
    std::u16string buttonText;
    m_display.setStarvationHandler([&] {
        HWND dialog = openBox(main);
        if (!dialog || client.right)
            return;
        GetClientRect(dialog, &client);
        auto place = [dialog](HWND control) {
            RECT r;
            GetWindowRect(control, &r);
            POINT tl {r.left, r.top};
            ScreenToClient(dialog, &tl);
            return RECT {tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
        };
        button = place(GetDlgItem(dialog, IDOK));
        buttonText = textOf(GetDlgItem(dialog, IDOK));
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) != IDOK)
                text = place(c);
        key(VK_ESCAPE);
    });
    PostMessageW(main, WM_COMMAND, ID_HELP_ABOUT, 0);
    user::pumpMessages();
    using gdi::operator==;
    EXPECT_TRUE(client == (RECT {0, 0, 541, 286})) << client.right << " x " << client.bottom;
    EXPECT_TRUE(button == (RECT {441, 252, 529, 275}))
        << button.left << "," << button.top << " " << button.right << "," << button.bottom;
    EXPECT_TRUE(text == (RECT {67, 128, 463, 143}))
        << text.left << "," << text.top << " " << text.right << "," << text.bottom;
    EXPECT_EQ(buttonText, u"ОК");
}

TEST_F(CommandsTest, AMessageBoxIsSizedToItsTextAndCaption)
{
    std::vector<BoxSeen> seen = runWithBoxes(ID_GAME_EXIT, {VK_RETURN});
    ASSERT_EQ(seen.size(), 1u);
    const BoxSeen& box = seen[0];
    // Room for the icon, the text and the caption beside the desktop's close box; the OK button below.
    HDC hdc = CreateCompatibleDC(nullptr);
    SIZE caption {};
    GetTextExtentPoint32W(hdc, u"Благодарим за игру!", 19, &caption);
    DeleteDC(hdc);
    EXPECT_GE(box.client.right, caption.cx + 60);
    EXPECT_LT(box.client.right, 400) << "a short text makes a small box";
    EXPECT_LT(box.client.bottom, 200);
    EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), u"ОК"), box.texts.end())
        << "the desktop's Cyrillic ОК, as on the About dialog's button";
}

TEST_F(CommandsTest, AboutThenEscapeShowsNothing)
{
    std::vector<BoxSeen> seen = runWithBoxes(ID_HELP_ABOUT, {VK_ESCAPE, VK_RETURN});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, u"Dialog");
    EXPECT_TRUE(IsWindowEnabled(mainWnd()->m_hWnd));
}

TEST_F(CommandsTest, AboutClosedByItsCloseBoxShowsNothing)
{
    HWND main = mainWnd()->m_hWnd;
    int boxes = 0;
    m_display.setStarvationHandler([&] {
        HWND box = openBox(main);
        if (!box || boxes++ > 0)
            return;
        display::Event close;
        close.type = display::EventType::Close;
        close.window = user::desktop().find(box)->native;
        m_display.push(close);
    });
    PostMessageW(main, WM_COMMAND, ID_HELP_ABOUT, 0);
    user::pumpMessages();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(openBox(main), nullptr);
}

TEST_F(CommandsTest, ExitSaysGoodbyeThenEndsWithExitCodeZero)
{
    std::vector<BoxSeen> seen = runWithBoxes(ID_GAME_EXIT, {VK_SPACE});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, u"Благодарим за игру!");
    EXPECT_NE(std::find(seen[0].texts.begin(), seen[0].texts.end(), u"Всего хорошего!"), seen[0].texts.end());
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the main window and its object are gone";
    EXPECT_TRUE(user::desktop().topLevels().empty());
    EXPECT_EQ(theApp.Run(), 0);
}

TEST_F(CommandsTest, EscapeAlsoClosesTheFarewellBox)
{
    std::vector<BoxSeen> seen = runWithBoxes(ID_GAME_EXIT, {VK_ESCAPE});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}
