// Message boxes honour their type: the icon, the buttons with the desktop's Russian texts, the default
// button, the value each button answers, and when Esc and the close box may end the box. Ctrl+C copies
// the box as text, and the text shows as the box measured it.

#include "ControlsFixture.h"
#include "GdiInternal.h"
#include "Ink.h"
#include "WindowInternals.h"
#include "WindowQueries.h"

#include <algorithm>
#include <optional>

namespace {

enum class Act { Escape, Enter, CloseBox, Click, Copy, LetterC, Tab, AwayAndBack };

struct Action {
    Act act;
    std::u16string button = {}; // for Click
};

enum class IconSeen { None, Blue, Yellow, Red, Other };

constexpr std::uint32_t kFrame = 0x646464; // COLOR_WINDOWFRAME

struct BoxSeen {
    std::vector<std::u16string> buttons; // left to right
    std::u16string focused;
    std::vector<std::u16string> heavyBorder; // the buttons drawn with the default button's dark ring
    IconSeen icon = IconSeen::None;
    std::vector<std::uint32_t> iconPixels; // what lies left of the text
    int stillOpenAfter = 0; // actions that left the box open
};

class MessageBoxTest : public ControlsTest {
protected:
    BoxSeen describe(HWND box)
    {
        BoxSeen seen;
        std::vector<std::pair<LONG, std::u16string>> buttons;
        RECT text {};
        POINT origin = test::clientOriginOnSurface(box);
        const display::Image& screen = m_display.screen(test::nativeWindowOf(box));
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char16_t cls[16] = {};
            GetClassNameW(c, cls, 16);
            if (std::u16string(cls) == u"BUTTON") {
                RECT r = test::placeIn(box, c);
                buttons.emplace_back(r.left, test::textOf(c));
                // Along the top edge, a default button's ring is the window frame's grey; another
                // button's edge is the white highlight.
                if (screen.pixel(origin.x + (r.left + r.right) / 2, origin.y + r.top) == kFrame)
                    seen.heavyBorder.push_back(test::textOf(c));
            } else {
                text = test::placeIn(box, c);
            }
        }
        std::sort(buttons.begin(), buttons.end());
        for (auto& b : buttons)
            seen.buttons.push_back(b.second);
        seen.focused = GetFocus() ? test::textOf(GetFocus()) : u"";
        // What the player sees left of the text, above the button strip.
        int blue = 0, yellow = 0, red = 0;
        for (int y = 0; y < text.bottom + 20; ++y) {
            for (int x = 0; x < text.left; ++x) {
                std::uint32_t p = screen.pixel(origin.x + x, origin.y + y);
                seen.iconPixels.push_back(p);
                blue += p == 0x0078D7;
                yellow += p == 0xFFB900;
                red += p == 0xE81123;
            }
        }
        int most = std::max({blue, yellow, red});
        if (most > 200)
            seen.icon = most == blue ? IconSeen::Blue : most == yellow ? IconSeen::Yellow : IconSeen::Red;
        else if (std::any_of(seen.iconPixels.begin(), seen.iconPixels.end(),
                     [](std::uint32_t p) { return p != 0xFFFFFF; }))
            seen.icon = IconSeen::Other; // something, but none of the platform's icons
        return seen;
    }

    void perform(HWND box, const Action& a)
    {
        switch (a.act) {
        case Act::Escape:
            key(VK_ESCAPE);
            break;
        case Act::Enter:
            key(VK_RETURN);
            break;
        case Act::Tab:
            key(VK_TAB);
            break;
        case Act::Copy:
            m_display.keyDown(VK_CONTROL, 0, false, false, display::Mod::Ctrl);
            m_display.keyDown('C', 0, false, false, display::Mod::Ctrl);
            m_display.keyUp('C', 0, false, false, display::Mod::Ctrl);
            m_display.keyUp(VK_CONTROL);
            break;
        case Act::LetterC:
            key('C');
            break;
        case Act::AwayAndBack: {
            // Another window takes the activation, and gives it back when it goes.
            HWND other = createTop("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
            EXPECT_EQ(GetActiveWindow(), other);
            DestroyWindow(other);
            EXPECT_EQ(GetActiveWindow(), box);
            m_display.push(event(display::EventType::Exposed, box)); // the desktop shows what it covered
            break;
        }
        case Act::CloseBox:
            m_display.push(event(display::EventType::Close, box));
            break;
        case Act::Click:
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (test::textOf(c) != a.button)
                    continue;
                RECT r = test::placeIn(box, c);
                POINT origin = test::clientOriginOnSurface(box);
                click(box, origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2);
            }
            break;
        }
    }

    // Shows a box of the type, describes it once it waits, then plays the actions one per wait.
    std::pair<int, BoxSeen> run(UINT type, std::vector<Action> actions, const std::u16string& text = u"Текст")
    {
        HWND owner = createTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        BoxSeen seen;
        std::size_t next = 0;
        bool described = false;
        m_display.setStarvationHandler([&] {
            HWND box = test::openBoxOver(owner);
            if (!box || next == actions.size())
                return;
            if (!described) {
                seen = describe(box);
                described = true;
            } else {
                ++seen.stillOpenAfter;
            }
            perform(box, actions[next++]);
            m_time += 1000;
        });
        int result = MessageBoxW(owner, text.c_str(), u"Заголовок", type);
        m_display.setStarvationHandler(nullptr);
        DestroyWindow(owner);
        user::pumpMessages();
        return {result, seen};
    }
};

TEST_F(MessageBoxTest, EachTypeShowsItsIconAndButtonsAndAnswersAsItsButtonsSay)
{
    const std::vector<std::u16string> ok {u"ОК"};
    const std::vector<std::u16string> okCancel {u"ОК", u"Отмена"};
    const std::vector<std::u16string> yesNo {u"Да", u"Нет"};
    const std::vector<std::u16string> yesNoCancel {u"Да", u"Нет", u"Отмена"};
    const std::vector<std::u16string> retryCancel {u"Повторить", u"Отмена"};
    struct Case {
        const char* what;
        UINT type;
        std::vector<std::u16string> buttons;
        IconSeen icon;
        std::vector<Action> actions;
        int result;
    } cases[] = {
        {"OK with the information icon: Esc answers OK", MB_OK | MB_ICONINFORMATION, ok, IconSeen::Blue,
            {{Act::Escape}}, IDOK},
        {"OK alone: the close box answers OK", MB_OK, ok, IconSeen::None, {{Act::CloseBox}}, IDOK},
        {"OK and Cancel with the warning icon: Esc cancels", MB_OKCANCEL | MB_ICONWARNING, okCancel,
            IconSeen::Yellow, {{Act::Escape}}, IDCANCEL},
        {"OK and Cancel: Enter chooses the first", MB_OKCANCEL, okCancel, IconSeen::None, {{Act::Enter}},
            IDOK},
        {"Yes and No with the question icon: neither Esc nor the close box end it",
            MB_YESNO | MB_ICONQUESTION, yesNo, IconSeen::Blue,
            {{Act::Escape}, {Act::CloseBox}, {Act::Click, u"Нет"}}, IDNO},
        {"Yes, No and Cancel with the error icon: the close box cancels", MB_YESNOCANCEL | MB_ICONERROR,
            yesNoCancel, IconSeen::Red, {{Act::CloseBox}}, IDCANCEL},
        {"Yes, No and Cancel: Yes", MB_YESNOCANCEL, yesNoCancel, IconSeen::None, {{Act::Click, u"Да"}},
            IDYES},
        {"Retry and Cancel: Retry", MB_RETRYCANCEL | MB_ICONWARNING, retryCancel, IconSeen::Yellow,
            {{Act::Click, u"Повторить"}}, IDRETRY},
        {"Retry and Cancel: Esc cancels", MB_RETRYCANCEL, retryCancel, IconSeen::None, {{Act::Escape}},
            IDCANCEL},
    };
    std::optional<std::vector<std::uint32_t>> information;
    std::optional<std::vector<std::uint32_t>> question;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [result, seen] = run(c.type, c.actions);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.focused, c.buttons.front()) << "the first button is the default and has the focus";
        EXPECT_EQ(seen.heavyBorder, std::vector<std::u16string> {c.buttons.front()});
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.stillOpenAfter, static_cast<int>(c.actions.size()) - 1)
            << "every action before the last left the box open";
        if ((c.type & MB_ICONMASK) == MB_ICONINFORMATION)
            information = seen.iconPixels;
        if ((c.type & MB_ICONMASK) == MB_ICONQUESTION)
            question = seen.iconPixels;
    }
    ASSERT_TRUE(information && question);
    EXPECT_NE(*information, *question) << "an \"i\" and a \"?\" on the same blue";
}

// MB_DEFBUTTON2 and 3 make that button the default: it has the heavy border and the focus, and Enter
// presses it; a number past the buttons leaves the first one the default.
TEST_F(MessageBoxTest, TheDefaultButtonIsTheOneTheTypeNames)
{
    struct Case {
        const char* what;
        UINT type;
        std::u16string defaultButton;
        std::vector<Action> actions;
        int result;
    } cases[] = {
        {"the second of three", MB_YESNOCANCEL | MB_DEFBUTTON2, u"Нет", {{Act::Enter}}, IDNO},
        {"the third of three", MB_YESNOCANCEL | MB_DEFBUTTON3, u"Отмена", {{Act::Enter}}, IDCANCEL},
        {"the second of two", MB_OKCANCEL | MB_DEFBUTTON2, u"Отмена", {{Act::Enter}}, IDCANCEL},
        {"the third of two is none: the first", MB_RETRYCANCEL | MB_DEFBUTTON3, u"Повторить", {{Act::Enter}},
            IDRETRY},
        {"the first named", MB_YESNO | MB_DEFBUTTON1, u"Да", {{Act::Enter}}, IDYES},
        {"Tab moves the focus on, and Enter presses the focused one", MB_YESNOCANCEL | MB_DEFBUTTON2, u"Нет",
            {{Act::Tab}, {Act::Enter}}, IDCANCEL},
        {"activated again, the box gives the focus back to the default", MB_YESNOCANCEL | MB_DEFBUTTON2,
            u"Нет", {{Act::AwayAndBack}, {Act::Enter}}, IDNO},
        {"and to the button that had it", MB_YESNOCANCEL | MB_DEFBUTTON2, u"Нет",
            {{Act::Tab}, {Act::AwayAndBack}, {Act::Enter}}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [result, seen] = run(c.type, c.actions);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.focused, c.defaultButton);
        EXPECT_EQ(seen.heavyBorder, std::vector<std::u16string> {c.defaultButton});
    }
}

// Ctrl+C puts the box on the clipboard as text and leaves it open: the caption, the text and the
// buttons between lines of dashes, each line ended by CR LF, each button followed by three spaces.
TEST_F(MessageBoxTest, CtrlCCopiesTheCaptionTextAndButtons)
{
    const std::u16string rule = u"---------------------------\r\n";
    struct Case {
        UINT type;
        std::u16string text;
        std::u16string copied;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, u"Всего хорошего!",
            rule + u"Заголовок\r\n" + rule + u"Всего хорошего!\r\n" + rule + u"ОК   \r\n" + rule},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, u"Tom & Jerry",
            rule + u"Заголовок\r\n" + rule + u"Tom & Jerry\r\n" + rule + u"Да   Нет   Отмена   \r\n" + rule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        m_display.setClipboardText(u"before");
        auto [result, seen] = run(c.type, {{Act::Copy}, {Act::Escape}}, c.text);
        EXPECT_EQ(m_display.clipboardText(), c.copied);
        EXPECT_EQ(seen.stillOpenAfter, 1) << "copying leaves the box open";
        EXPECT_EQ(result, (c.type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL);
    }
    // C alone is no copy.
    m_display.setClipboardText(u"before");
    auto [result, seen] = run(MB_OK, {{Act::LetterC}, {Act::Escape}});
    EXPECT_EQ(m_display.clipboardText(), u"before");
    EXPECT_EQ(seen.stillOpenAfter, 1);
}

// The text is drawn as the box measured it: an ampersand shows as itself, with no letter underlined, so
// the ink spans the whole width the box made for the text.
TEST_F(MessageBoxTest, AnAmpersandInTheTextShowsAsItself)
{
    for (std::u16string text : {u"Tom & Jerry", u"A&&B", u"&Выход"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        HWND owner = createTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        RECT textRect {};
        RECT ink {};
        LONG measured = 0;
        m_display.setStarvationHandler([&] {
            HWND box = test::openBoxOver(owner);
            if (!box || textRect.right)
                return;
            HWND label = nullptr;
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (test::classOf(c) == u"STATIC")
                    label = c;
            textRect = test::placeIn(box, label);
            HDC hdc = CreateCompatibleDC(nullptr);
            SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
            SIZE size {};
            GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
            DeleteDC(hdc);
            measured = size.cx;
            POINT origin = test::clientOriginOnSurface(box);
            ink = test::inkBounds(m_display.screen(test::nativeWindowOf(box)), 0xFFFFFF,
                gdi::offset(textRect, origin.x, origin.y));
            key(VK_RETURN);
        });
        MessageBoxW(owner, text.c_str(), u"Заголовок", MB_OK);
        m_display.setStarvationHandler(nullptr);
        DestroyWindow(owner);
        user::pumpMessages();
        EXPECT_EQ(textRect.right - textRect.left, measured) << "the box is made for the text as it is";
        EXPECT_NEAR(ink.right - ink.left, measured, 2) << "and the ink fills it";
        // No underline: nothing is drawn below the letters' baseline but their descenders.
        EXPECT_LE(ink.bottom - textRect.top, 14);
    }
}

} // namespace
