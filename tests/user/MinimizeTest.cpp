// Minimising and restoring: a minimised window has no client area, so it holds neither the focus nor
// the activation; restoring activates it, and the activation gives it the focus.

#include "WindowSystemFixture.h"

#include <functional>

namespace {

using Seq = std::vector<LoggedMessage>;

class MinimizeTest : public WindowSystemTest {
protected:
    display::WindowId native(HWND h) { return user::desktop().find(h)->native; }

    // A key press that the display addresses to a window, whatever has the keyboard.
    void keyAt(HWND top, UINT vk)
    {
        test::queueKey(
            m_display, static_cast<std::uint16_t>(vk), 0, m_time, user::desktop().find(top)->native);
    }
};

TEST_F(MinimizeTest, MinimisingGivesUpFocusAndActivationAndRestoringTakesThemBack)
{
    HWND top = createTop("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    user::pumpMessages();
    ASSERT_EQ(GetFocus(), top);
    std::vector<WPARAM> sizeKinds;
    m_handler = [&](HWND, UINT m, WPARAM wParam, LPARAM, LRESULT&) {
        if (m == WM_SIZE)
            sizeKinds.push_back(wParam);
        return false;
    };
    logOnly(
        {WM_SIZE, WM_MOVE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_KEYDOWN, WM_SYSKEYDOWN});

    const Seq minimised {{"top", WM_SIZE}, {"top", WM_MOVE}, {"top", WM_NCACTIVATE}, {"top", WM_ACTIVATE},
        {"top", WM_KILLFOCUS}};
    const Seq restored {{"top", WM_SIZE}, {"top", WM_MOVE}, {"top", WM_NCACTIVATE}, {"top", WM_ACTIVATE},
        {"top", WM_SETFOCUS}};
    struct Step {
        const char* what;
        std::function<void()> act;
        Seq expected;
        bool iconic;
        HWND focusAndActive;
        std::vector<WPARAM> sizes;
    };
    std::vector<Step> steps {
        {"the desktop iconifies it", [&] { m_display.minimize(native(top)); }, minimised, true, nullptr,
            {SIZE_MINIMIZED}},
        {"a key the display still gives it is a system key", [&] { keyAt(top, 'D'); },
            {{"top", WM_SYSKEYDOWN}}, true, nullptr, {}},
        {"a key to the desktop's keyboard focus reaches nothing", [&] { m_display.keyDown('D'); }, {}, true,
            nullptr, {}},
        {"the desktop restores it", [&] { m_display.restore(native(top)); }, restored, false, top,
            {SIZE_RESTORED}},
        {"a key reaches it again", [&] { keyAt(top, 'D'); }, {{"top", WM_KEYDOWN}}, false, top, {}},
        {"ShowWindow minimises it", [&] { ShowWindow(top, SW_MINIMIZE); }, minimised, true, nullptr,
            {SIZE_MINIMIZED}},
        {"ShowWindow restores it", [&] { ShowWindow(top, SW_RESTORE); }, restored, false, top,
            {SIZE_RESTORED}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        startLog();
        sizeKinds.clear();
        step.act();
        user::pumpMessages();
        EXPECT_TRUE(sameSequence(step.expected, log()));
        EXPECT_EQ(sizeKinds, step.sizes);
        EXPECT_EQ(IsIconic(top) != FALSE, step.iconic);
        EXPECT_EQ(GetFocus(), step.focusAndActive);
        EXPECT_EQ(GetActiveWindow(), step.focusAndActive);
    }
}

TEST_F(MinimizeTest, MinimisingTheActiveWindowActivatesTheNextOne)
{
    HWND below = createTop("below", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND above = createTop("above", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    user::pumpMessages();
    ASSERT_EQ(GetActiveWindow(), above);
    logOnly({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
    startLog();
    ShowWindow(above, SW_MINIMIZE);
    EXPECT_TRUE(sameSequence({{"above", WM_NCACTIVATE}, {"above", WM_ACTIVATE}, {"above", WM_KILLFOCUS},
                                 {"below", WM_NCACTIVATE}, {"below", WM_ACTIVATE}, {"below", WM_SETFOCUS}},
        log()));
    EXPECT_EQ(GetFocus(), below);
    startLog();
    ShowWindow(below, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), nullptr) << "a minimised window is not the next one to activate";
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace
