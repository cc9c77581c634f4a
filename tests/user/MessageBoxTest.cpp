// Message boxes honour their type: the icon, the buttons with the desktop's Russian texts, the value
// each button answers, and when Esc and the close box may end the box.

#include "Dialog.h"
#include "WindowQueries.h"
#include "WindowSystemFixture.h"

#include <algorithm>
#include <optional>

namespace {

// The ways a test tries to end a box. Click also names the button by its text.
enum class Act { Escape, Enter, CloseBox, Click };

struct Action {
    Act act;
    std::u16string button = {}; // for Click
};

enum class IconSeen { None, Blue, Yellow, Red, Other };

struct BoxSeen {
    std::vector<std::u16string> buttons; // left to right
    std::u16string focused;
    IconSeen icon = IconSeen::None;
    std::vector<std::uint32_t> iconPixels; // what lies left of the text
    // Counts each wait after the first. Each such wait means the action before it left the box
    // open.
    int stillOpenAfter = 0; // actions that left the box open
};

class MessageBoxTest : public WindowSystemTest {
protected:
    // Buttons are sorted by their left edge, and pairs compare the edge first, so the list reads
    // left to right. Any child that is not a BUTTON is taken as the text, and the last one found
    // wins. The pixels are read from the native surface, offset by the client origin.
    BoxSeen describe(HWND box)
    {
        BoxSeen seen;
        std::vector<std::pair<LONG, std::u16string>> buttons;
        RECT text {};
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char16_t cls[16] = {};
            GetClassNameW(c, cls, 16);
            if (std::u16string(cls) == u"BUTTON")
                buttons.emplace_back(test::placeIn(box, c).left, test::textOf(c));
            else
                text = test::placeIn(box, c);
        }
        std::sort(buttons.begin(), buttons.end());
        for (auto& b : buttons)
            seen.buttons.push_back(b.second);
        seen.focused = GetFocus() ? test::textOf(GetFocus()) : u"";
        // What the player sees left of the text, above the button strip.
        user::Window* w = user::desktop().find(box);
        POINT origin = user::clientOriginOnSurface(*w);
        const display::Image& screen = m_display.screen(w->native);
        int blue = 0, yellow = 0, red = 0;
        // The sampled area runs from the client's left edge to the text, and down to 20 below the
        // text's bottom.
        for (int y = 0; y < text.bottom + 20; ++y) {
            for (int x = 0; x < text.left; ++x) {
                std::uint32_t p = screen.pixel(origin.x + x, origin.y + y);
                seen.iconPixels.push_back(p);
                // Counts the pixels that exactly equal each of the three colours.
                blue += p == 0x0078D7;
                yellow += p == 0xFFB900;
                red += p == 0xE81123;
            }
        }
        // More than 200 pixels of the commonest colour decides the icon, with blue, then yellow,
        // winning a tie. Below that, any pixel other than 0xFFFFFF gives Other, and otherwise the
        // icon stays None.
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
        case Act::CloseBox:
            // The close box is played as a Close event from the display for the box's window.
            m_display.push(event(display::EventType::Close, box));
            break;
        case Act::Click:
            // Each child whose text matches gets a click at its centre, turned into surface
            // coordinates. For example, a button at {10, 20, 90, 44} is clicked at (50, 32) plus
            // the client origin.
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (test::textOf(c) != a.button)
                    continue;
                RECT r = test::placeIn(box, c);
                POINT origin = user::clientOriginOnSurface(*user::desktop().find(box));
                click(box, origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2);
            }
            break;
        }
    }

    // Shows a box of the type, describes it once it waits, then plays the actions one per wait.
    std::pair<int, BoxSeen> run(UINT type, std::vector<Action> actions)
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
            // The fixture's clock moves 1000 ahead between actions.
            m_time += 1000;
        });
        int result = MessageBoxW(owner, u"Текст", u"Заголовок", type);
        // The handler captures locals by reference, so it is cleared before run returns.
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
        // The first expected button is also the one expected to hold the focus.
        EXPECT_EQ(seen.focused, c.buttons.front()) << "the first button is the default and has the focus";
        EXPECT_EQ(seen.icon, c.icon);
        // In the Yes and No case, Esc and the close box each leave the box open, so two later
        // waits are counted: 3 actions minus 1.
        EXPECT_EQ(seen.stillOpenAfter, static_cast<int>(c.actions.size()) - 1)
            << "every action before the last left the box open";
        // MB_ICONMASK isolates the icon bits. The information and question boxes both show Blue,
        // so their saved pixels are compared to prove the icons differ.
        if ((c.type & MB_ICONMASK) == MB_ICONINFORMATION)
            information = seen.iconPixels;
        if ((c.type & MB_ICONMASK) == MB_ICONQUESTION)
            question = seen.iconPixels;
    }
    ASSERT_TRUE(information && question);
    EXPECT_NE(*information, *question) << "an \"i\" and a \"?\" on the same blue";
}

} // namespace
