// Minimising and restoring: a minimised window has no client area, so it holds neither the focus nor
// the activation; restoring activates it, and the activation gives it the focus. The window system asks
// the desktop to iconify, maximise and restore the native window, and follows when the desktop does it.

#include "Desktop.h"
#include "WindowSystemFixture.h"

#include <functional>

namespace {

using Seq = std::vector<LoggedMessage>;

class MinimizeTest : public WindowSystemTest {
protected:
    // Maps a window to the native window the desktop holds for it.
    display::WindowId native(HWND h) { return user::desktop().find(h)->native; }
    // The display's own record of that native window, used to check the desktop side followed.
    const display::MemoryDisplay::NativeWindow& onDesktop(HWND h) { return *m_display.window(native(h)); }

    // A key press that the display addresses to a window, whatever has the keyboard.
    void keyAt(HWND top, UINT vk)
    {
        // The key is queued with top's native window as its target and m_time as its time.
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
    // Records only the kind of each WM_SIZE.
    m_handler = [&](HWND, UINT m, WPARAM wParam, LPARAM, LRESULT&) {
        if (m == WM_SIZE)
            sizeKinds.push_back(wParam);
        return false;
    };
    logOnly(
        {WM_SIZE, WM_MOVE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_KEYDOWN, WM_SYSKEYDOWN});

    // Minimising sizes and moves the window first, then deactivates it and takes the focus.
    // Restoring mirrors this and ends with WM_SETFOCUS.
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
    // Each step starts from the state the step before left. For example, the second step sees a
    // system key only because the first iconified the window.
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
        // The native window's minimised state must agree with IsIconic after every step.
        EXPECT_EQ(onDesktop(top).minimized, step.iconic) << "the native window follows";
        EXPECT_EQ(GetFocus(), step.focusAndActive);
        EXPECT_EQ(GetActiveWindow(), step.focusAndActive);
    }
}

// The default handling of the system commands carries them out, through the desktop for the native
// window: iconified, maximised to the work area, restored to its former size, closed.
TEST_F(MinimizeTest, SystemCommandsMinimiseMaximiseRestoreAndClose)
{
    // The work area sets the size a maximised window takes: 1024 by 700.
    m_display.setWorkArea({0, 0, 1024, 700});
    HWND top = createTop("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200);
    user::pumpMessages();
    const display::Size normal {300, 200};
    std::vector<std::pair<WPARAM, SIZE>> sizes;
    m_handler = [&](HWND, UINT m, WPARAM wParam, LPARAM lParam, LRESULT&) {
        if (m == WM_SIZE)
            sizes.push_back({wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
        return false;
    };
    // The client size is the native window's size minus the non-client insets. For example, insets
    // of 8, 31, 8 and 8 turn 300 by 200 into 284 by 161.
    auto client = [&](display::Size window) {
        RECT in = user::nonClientInsets(*user::desktop().find(top));
        return SIZE {window.width - in.left - in.right, window.height - in.top - in.bottom};
    };
    struct Step {
        const char* what;
        WPARAM command;
        bool iconic;
        bool maximized; // on the desktop
        display::Size size; // of the native window
        std::vector<std::pair<WPARAM, SIZE>> sizes; // WM_SIZE kinds and client sizes
    };
    // A minimised window reports a 0 by 0 client area. Restoring from the icon keeps a maximised
    // window maximised, and only a second restore brings back 300 by 200. A third restore sends no
    // WM_SIZE at all.
    const Step steps[] = {
        {"minimise", SC_MINIMIZE, true, false, normal, {{SIZE_MINIMIZED, {0, 0}}}},
        {"restore from the icon", SC_RESTORE, false, false, normal, {{SIZE_RESTORED, client(normal)}}},
        {"maximise", SC_MAXIMIZE, false, true, {1024, 700}, {{SIZE_RESTORED, client({1024, 700})}}},
        {"minimise the maximised window", SC_MINIMIZE, true, true, {1024, 700}, {{SIZE_MINIMIZED, {0, 0}}}},
        {"restore it from the icon, maximised still", SC_RESTORE, false, true, {1024, 700},
            {{SIZE_RESTORED, client({1024, 700})}}},
        {"restore it to its former size", SC_RESTORE, false, false, normal,
            {{SIZE_RESTORED, client(normal)}}},
        {"restoring a restored window does nothing", SC_RESTORE, false, false, normal, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        sizes.clear();
        // The default handling of each system command answers 0.
        EXPECT_EQ(SendMessageW(top, WM_SYSCOMMAND, step.command, 0), 0);
        user::pumpMessages();
        EXPECT_EQ(IsIconic(top) != FALSE, step.iconic);
        EXPECT_EQ(onDesktop(top).minimized, step.iconic);
        EXPECT_EQ(onDesktop(top).maximized, step.maximized);
        EXPECT_EQ(onDesktop(top).size.width, step.size.width);
        EXPECT_EQ(onDesktop(top).size.height, step.size.height);
        ASSERT_EQ(sizes.size(), step.sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].first, step.sizes[i].first);
            EXPECT_EQ(sizes[i].second.cx, step.sizes[i].second.cx);
            EXPECT_EQ(sizes[i].second.cy, step.sizes[i].second.cy);
        }
        // Only a window that is not minimised stays active.
        EXPECT_EQ(GetActiveWindow(), step.iconic ? nullptr : top);
    }

    logOnly({WM_CLOSE, WM_DESTROY});
    startLog();
    // SC_CLOSE leads to WM_CLOSE and then WM_DESTROY, after which the handle is no longer a
    // window.
    SendMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(sameSequence({{"top", WM_CLOSE}, {"top", WM_DESTROY}}, log()));
    EXPECT_FALSE(IsWindow(top));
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
    // The minimised window gives up activation and focus before the window below takes them.
    EXPECT_TRUE(sameSequence({{"above", WM_NCACTIVATE}, {"above", WM_ACTIVATE}, {"above", WM_KILLFOCUS},
                                 {"below", WM_NCACTIVATE}, {"below", WM_ACTIVATE}, {"below", WM_SETFOCUS}},
        log()));
    EXPECT_EQ(GetFocus(), below);
    startLog();
    // With both windows minimised, none is left to activate, so neither activation nor focus has
    // an owner.
    ShowWindow(below, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), nullptr) << "a minimised window is not the next one to activate";
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace
