#include "GameFixture.h"
#include "GdiInternal.h"
#include "Ink.h"
#include "WindowInternals.h"
#include "WindowQueries.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kInformationBlue = 0x0078D7;

struct BoxSeen {
    std::u16string caption;
    std::vector<std::u16string> texts; // of every control
    std::u16string text; // of the box's static text
    std::vector<std::u16string> buttons; // left to right
    std::u16string focused;
    RECT client {};
    RECT window {};
    bool ownerEnabled = true;
    HFONT textFont = nullptr; // the font of the box's text
    RECT icon {}; // what is drawn left of the text, in the box's client coordinates
    int iconBlue = 0; // pixels of the information icon's blue there
    int iconWhite = 0; // and of white inside it: the "i"
};

BoxSeen describe(HWND box, HWND main, const display::MemoryDisplay& display)
{
    BoxSeen seen;
    seen.caption = test::textOf(box);
    GetClientRect(box, &seen.client);
    GetWindowRect(box, &seen.window);
    seen.ownerEnabled = IsWindowEnabled(main) != FALSE;
    seen.focused = GetFocus() ? test::textOf(GetFocus()) : u"";
    RECT textRect {};
    std::vector<std::pair<LONG, std::u16string>> buttons;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        seen.texts.push_back(test::textOf(c));
        if (test::classOf(c) == u"STATIC") {
            seen.text = test::textOf(c);
            seen.textFont = reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0));
            textRect = test::placeIn(box, c);
        } else if (test::classOf(c) == u"BUTTON") {
            buttons.emplace_back(test::placeIn(box, c).left, test::textOf(c));
        }
    }
    std::sort(buttons.begin(), buttons.end());
    for (const auto& b : buttons)
        seen.buttons.push_back(b.second);
    // What the player sees left of the text.
    if (textRect.left > 0) {
        POINT origin = test::clientOriginOnSurface(box);
        const display::Image& screen = display.screen(test::nativeWindowOf(box));
        RECT area {origin.x, origin.y, origin.x + textRect.left, origin.y + seen.client.bottom - 46};
        RECT ink = test::inkBounds(screen, kWhite, area);
        seen.icon = gdi::offset(ink, -origin.x, -origin.y);
        for (int y = ink.top; y < ink.bottom; ++y)
            for (int x = ink.left; x < ink.right; ++x) {
                seen.iconBlue += screen.pixel(x, y) == kInformationBlue;
                seen.iconWhite += screen.pixel(x, y) == kWhite;
            }
    }
    return seen;
}

} // namespace

// How the player answers a box: a key, or the box's close box.
constexpr UINT kCloseBox = 0;

// Where the player finds the commands that open boxes.
struct MenuItem {
    int popup, item;
};
constexpr MenuItem kAbout {1, 0};
constexpr MenuItem kExit {0, 2};

class CommandsTest : public GameTest {
protected:
    // Chooses a command from the menu; each box that opens is described and answered with the next
    // answer.
    std::vector<BoxSeen> runWithBoxes(MenuItem command, std::vector<UINT> answers)
    {
        std::vector<BoxSeen> seen;
        HWND main = mainWnd()->m_hWnd;
        m_display.setStarvationHandler([&, main] {
            HWND box = test::openBoxOver(main);
            if (!box || answers.empty())
                return;
            seen.push_back(describe(box, main, m_display));
            if (answers.front() == kCloseBox)
                m_display.close(test::nativeWindowOf(box));
            else
                key(answers.front());
            answers.erase(answers.begin());
        });
        try {
            chooseMenu(command.popup, command.item);
        } catch (const display::InputStarved& e) {
            ADD_FAILURE() << "a box did not end with its answer: " << e.what();
        }
        m_display.setStarvationHandler(nullptr);
        return seen;
    }

    // For each case of a table: the first plays on the program the test started, every later one on a
    // program started afresh.
    void startAfresh()
    {
        if (std::exchange(m_firstCase, false))
            return;
        TearDown();
        SetUp();
    }

private:
    bool m_firstCase = true;
};

TEST_F(CommandsTest, AboutThenOkShowsTheAnswerBox)
{
    std::vector<BoxSeen> seen = runWithBoxes(kAbout, {VK_RETURN, VK_RETURN});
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
}

// The About dialog and the box that answers it open in the middle of the main window, frames and all,
// as the class library and the dialog manager centre them by the windows' rectangles: also where the
// desktop draws a frame around each window, which the rectangles take in. The dialog's client area
// stays the template's.
TEST_F(CommandsTest, TheDialogAndItsAnswerAreCentredOverTheMainWindowFramesIncluded)
{
    for (display::Insets frame : {display::Insets {}, display::Insets {1, 20, 1, 5}}) {
        SCOPED_TRACE(testing::Message()
            << "a frame " << frame.left << ", " << frame.top << ", " << frame.right << ", " << frame.bottom);
        TearDown();
        m_display.setFrame(frame);
        SetUp();
        std::vector<BoxSeen> seen = runWithBoxes(kAbout, {VK_RETURN, VK_RETURN});
        ASSERT_EQ(seen.size(), 2u);
        RECT main;
        GetWindowRect(mainWnd()->m_hWnd, &main);
        for (const BoxSeen& box : seen) {
            SCOPED_TRACE(&box == &seen[0] ? "the About dialog" : "the answer box");
            EXPECT_EQ(box.window.right - box.window.left, box.client.right + frame.left + frame.right);
            EXPECT_EQ(box.window.bottom - box.window.top, box.client.bottom + frame.top + frame.bottom);
            EXPECT_NEAR(box.window.left + box.window.right, main.left + main.right, 1);
            EXPECT_NEAR(box.window.top + box.window.bottom, main.top + main.bottom, 1);
        }
        EXPECT_EQ(seen[0].client.right, 541);
        EXPECT_EQ(seen[0].client.bottom, 286);
    }
}

// Both boxes the game shows, as the player sees them: the caption, the text, the information icon (a
// white "i" on a blue disc, 32 pixels across) and the one button, the default with the focus; the main
// window is disabled beneath.
TEST_F(CommandsTest, EachBoxShowsItsCaptionTextIconAndButton)
{
    struct Case {
        const char* what;
        MenuItem command;
        std::vector<UINT> answers; // the box is the last one answered
        std::u16string caption;
        std::u16string text;
    } cases[] = {
        {"the answer to the About dialog's ОК", kAbout, {VK_RETURN, VK_RETURN}, u"Пользователь выбрал:",
            u"Ok"},
        {"the farewell", kExit, {VK_RETURN}, u"Благодарим за игру!", u"Всего хорошего!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        std::vector<BoxSeen> seen = runWithBoxes(c.command, c.answers);
        ASSERT_EQ(seen.size(), c.answers.size());
        const BoxSeen& box = seen.back();
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.buttons, std::vector<std::u16string> {u"ОК"}) << "the desktop's Cyrillic ОК";
        EXPECT_EQ(box.focused, u"ОК");
        EXPECT_EQ(box.icon.right - box.icon.left, 32);
        EXPECT_EQ(box.icon.bottom - box.icon.top, 32);
        EXPECT_GT(box.iconBlue, 500) << "a blue disc";
        EXPECT_GT(box.iconWhite, 50) << "with a white letter in it";
        EXPECT_FALSE(box.ownerEnabled);
    }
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
        HWND dialog = test::openBoxOver(main);
        if (!dialog || client.right)
            return;
        GetClientRect(dialog, &client);
        auto place = [dialog](HWND control) { return test::placeIn(dialog, control); };
        button = place(GetDlgItem(dialog, IDOK));
        buttonText = test::textOf(GetDlgItem(dialog, IDOK));
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) != IDOK)
                text = place(c);
        key(VK_ESCAPE);
    });
    chooseMenu(kAbout.popup, kAbout.item);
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
    std::vector<BoxSeen> seen = runWithBoxes(kExit, {VK_RETURN});
    ASSERT_EQ(seen.size(), 1u);
    const BoxSeen& box = seen[0];
    // Desktops draw captions in DejaVu Sans Bold at 11 pixels, where this one is 133 pixels wide; the
    // room beside it for the desktop's icon, caption buttons and margins (120 pixels) makes the box wider
    // than its content does (24 + 32 + 12 + 104 + 24 pixels of margins, icon and text in the box's font);
    // margins of 24 around the 32-pixel icon and a 46-pixel strip for the OK button make its height.
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, box.textFont);
    SIZE text {};
    GetTextExtentPoint32W(hdc, u"Всего хорошего!", 15, &text);
    DeleteDC(hdc);
    ASSERT_EQ(test::captionTextWidth(u"Благодарим за игру!"), 133);
    ASSERT_EQ(text.cx, 104);
    EXPECT_EQ(box.client.right, 133 + 120);
    EXPECT_EQ(box.client.bottom, 24 + 32 + 24 + 46);
}

TEST_F(CommandsTest, EachWayOfAnsweringABoxEndsItAsItsButtonsSay)
{
    struct Case {
        const char* what;
        MenuItem command;
        std::vector<UINT> answers;
        std::vector<std::u16string> captions; // of the boxes seen, in order
        std::u16string firstText; // a text the first box shows
        bool programEnds;
    } cases[] = {
        {"About, ОК by Enter: the answer box, closed by Enter", kAbout, {VK_RETURN, VK_RETURN},
            {u"Dialog", u"Пользователь выбрал:"}, u"ОК", false},
        {"About, ОК by Enter: the answer box, closed by Esc", kAbout, {VK_RETURN, VK_ESCAPE},
            {u"Dialog", u"Пользователь выбрал:"}, u"ОК", false},
        {"About, Esc: nothing more", kAbout, {VK_ESCAPE, VK_RETURN}, {u"Dialog"}, u"ОК", false},
        {"About, its close box: nothing more", kAbout, {kCloseBox, VK_RETURN}, {u"Dialog"}, u"ОК", false},
        {"Exit, Space on ОК", kExit, {VK_SPACE}, {u"Благодарим за игру!"}, u"Всего хорошего!", true},
        {"Exit, Enter", kExit, {VK_RETURN}, {u"Благодарим за игру!"}, u"Всего хорошего!", true},
        {"Exit, Esc: a box with OK alone", kExit, {VK_ESCAPE}, {u"Благодарим за игру!"}, u"Всего хорошего!",
            true},
        {"Exit, its close box", kExit, {kCloseBox}, {u"Благодарим за игру!"}, u"Всего хорошего!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        std::vector<BoxSeen> seen = runWithBoxes(c.command, c.answers);
        std::vector<std::u16string> captions;
        for (const BoxSeen& box : seen)
            captions.push_back(box.caption);
        EXPECT_EQ(captions, c.captions);
        if (!seen.empty()) {
            EXPECT_NE(
                std::find(seen[0].texts.begin(), seen[0].texts.end(), c.firstText), seen[0].texts.end());
        }
        if (c.programEnds) {
            EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the main window and its object are gone";
            EXPECT_TRUE(test::topLevelWindows().empty());
            EXPECT_EQ(theApp.Run(), 0);
        } else {
            ASSERT_NE(AfxGetMainWnd(), nullptr);
            EXPECT_EQ(test::openBoxOver(mainWnd()->m_hWnd), nullptr);
            EXPECT_TRUE(IsWindowEnabled(mainWnd()->m_hWnd));
            EXPECT_EQ(GetFocus(), mainWnd()->m_hWnd) << "the main window has the focus back";
        }
    }
}
