/*
 * Gives gtest fixtures a window system on a memory display and a "Logged" window class whose
 * procedure records each message as a window name and a message number. SetUp initializes the
 * system, calls the registerSystemClasses hook and registers the class; TearDown shuts the system
 * down. A window procedure gets no pointer to the fixture, so the running test is kept in a static
 * pointer. Each create function hands its name to the procedure through m_pendingName before
 * calling CreateWindowExW, so messages sent during creation are already logged under that name.
 * sameSequence prints a mismatching log beside the expected one.
 */
#pragma once

// A window system on the memory display, and a window class that logs the messages it receives.

#include "MemoryDisplay.h"
#include "PlayerInput.h"
#include "User.h"
#include "WindowInternals.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Compared by window name, not handle, so expected lists use the names the test gave.
struct LoggedMessage {
    std::string window;
    UINT message;
    bool operator==(const LoggedMessage&) const = default;
};

inline std::string messageName(UINT m)
{
    switch (m) {
    case WM_CREATE:
        return "WM_CREATE";
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_MOVE:
        return "WM_MOVE";
    case WM_SIZE:
        return "WM_SIZE";
    case WM_ACTIVATE:
        return "WM_ACTIVATE";
    case WM_SETFOCUS:
        return "WM_SETFOCUS";
    case WM_KILLFOCUS:
        return "WM_KILLFOCUS";
    case WM_ENABLE:
        return "WM_ENABLE";
    case WM_PAINT:
        return "WM_PAINT";
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_ERASEBKGND:
        return "WM_ERASEBKGND";
    case WM_SHOWWINDOW:
        return "WM_SHOWWINDOW";
    case WM_NCCREATE:
        return "WM_NCCREATE";
    case WM_NCDESTROY:
        return "WM_NCDESTROY";
    case WM_NCPAINT:
        return "WM_NCPAINT";
    case WM_NCACTIVATE:
        return "WM_NCACTIVATE";
    case WM_KEYDOWN:
        return "WM_KEYDOWN";
    case WM_KEYUP:
        return "WM_KEYUP";
    case WM_CHAR:
        return "WM_CHAR";
    case WM_SYSKEYDOWN:
        return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP:
        return "WM_SYSKEYUP";
    case WM_COMMAND:
        return "WM_COMMAND";
    case WM_SYSCOMMAND:
        return "WM_SYSCOMMAND";
    case WM_INITMENU:
        return "WM_INITMENU";
    case WM_INITMENUPOPUP:
        return "WM_INITMENUPOPUP";
    case WM_ENTERMENULOOP:
        return "WM_ENTERMENULOOP";
    case WM_EXITMENULOOP:
        return "WM_EXITMENULOOP";
    case WM_LBUTTONDOWN:
        return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP:
        return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK:
        return "WM_LBUTTONDBLCLK";
    case WM_MOUSEMOVE:
        return "WM_MOUSEMOVE";
    case WM_NCHITTEST:
        return "WM_NCHITTEST";
    case WM_NCLBUTTONDOWN:
        return "WM_NCLBUTTONDOWN";
    // Messages not listed print in hex.
    default: {
        std::ostringstream s;
        s << "0x" << std::hex << m;
        return s.str();
    }
    }
}

// Lets gtest and sameSequence print a message as its window name followed by the message name.
inline std::ostream& operator<<(std::ostream& os, const LoggedMessage& m)
{
    return os << m.window << " " << messageName(m.message);
}

// Prints the expected and the actual sequence side by side.
inline ::testing::AssertionResult sameSequence(
    const std::vector<LoggedMessage>& expected, const std::vector<LoggedMessage>& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "\n  expected                               | actual\n";
    // Runs to the end of the longer sequence. Rows missing on either side, or differing, start
    // with "!".
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        std::ostringstream e;
        std::ostringstream a;
        if (i < expected.size())
            e << expected[i];
        if (i < actual.size())
            a << actual[i];
        std::string left = e.str();
        // Padding to 38 characters lines the column up with the header; resize cuts longer
        // entries.
        left.resize(38, ' ');
        out << (i < expected.size() && i < actual.size() && expected[i] == actual[i] ? "  " : "! ") << left
            << " | " << a.str() << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before anything can create windows, so loggingProc always finds the fixture.
        s_current = this;
        user::initialize(m_display);
        // Runs after initialize and before the Logged class is registered, so subclasses can add
        // their control classes here.
        registerSystemClasses();
        WNDCLASSW wc {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &WindowSystemTest::loggingProc;
        // The system colour index plus one as the background brush, the Win32 convention for
        // erasing with the window colour.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"Logged";
        // A failed registration stops the test here.
        ASSERT_TRUE(RegisterClassW(&wc));
    }

    void TearDown() override
    {
        user::shutdown();
        // Cleared only after shutdown, so any message sent during shutdown still finds the
        // fixture.
        s_current = nullptr;
    }

    // The window system's core alone has only its menus' class; the controls' tests register theirs.
    virtual void registerSystemClasses() { }

    HWND createTop(
        const std::string& name, DWORD style = WS_OVERLAPPEDWINDOW, int width = 200, int height = 150)
    {
        // The procedure receives WM_NCCREATE inside CreateWindowExW, before the handle is
        // returned, so the name goes ahead through m_pendingName.
        m_pendingName = name;
        HWND h = CreateWindowExW(0, u"Logged", u"top", style, 10, 10, width, height, nullptr, nullptr,
            GetModuleHandleW(nullptr), nullptr);
        m_names[h] = name;
        return h;
    }

    HWND createChild(
        const std::string& name, HWND parent, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, int id = 0)
    {
        m_pendingName = name;
        // A child window's id travels in the HMENU parameter, as Win32 does it.
        HWND h = CreateWindowExW(0, u"Logged", u"child", style, r.left, r.top, r.right - r.left,
            r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)),
            GetModuleHandleW(nullptr), nullptr);
        m_names[h] = name;
        return h;
    }

    // A window of any kind of the logging class, named for the log.
    HWND createNamed(
        const std::string& name, DWORD exStyle, DWORD style, HWND parent, RECT r = {0, 0, 40, 30})
    {
        m_pendingName = name;
        HWND h = CreateWindowExW(exStyle, u"Logged", u"", style, r.left, r.top, r.right - r.left,
            r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        m_names[h] = name;
        return h;
    }

    // The name a window was created with; "null" for none, "?" for one the test did not create.
    std::string nameOf(HWND hwnd) const
    {
        auto it = m_names.find(hwnd);
        // A window created as "main" prints "main", a handle the test did not create prints "?",
        // and a null handle prints "null".
        return it != m_names.end() ? it->second : (hwnd ? "?" : "null");
    }

    // Messages logged from now on.
    void startLog() { m_log.clear(); }
    const std::vector<LoggedMessage>& log() const { return m_log; }
    // An empty filter logs every message; otherwise only the listed ones are logged, so {WM_PAINT}
    // records only paints.
    void logOnly(std::vector<UINT> messages) { m_filter = std::move(messages); }

    // Addressed to the native window of top and stamped with m_time; the caller sets the position.
    display::Event event(display::EventType type, HWND top)
    {
        display::Event e;
        e.type = type;
        e.window = test::nativeWindowOf(top);
        e.time = m_time;
        return e;
    }

    // Only queues the press and the release at the same point and time; they are handled when
    // messages are pumped.
    void click(HWND top, int x, int y)
    {
        display::Event e = event(display::EventType::MouseDown, top);
        e.position = {x, y};
        m_display.push(e);
        e.type = display::EventType::MouseUp;
        m_display.push(e);
    }

    void key(UINT vk, std::uint16_t modifiers = 0)
    {
        test::queueKey(m_display, static_cast<std::uint16_t>(vk), modifiers, m_time);
    }

    std::uint32_t pixel(HWND top, int x, int y)
    {
        // Reads what the memory display shows for the native window, not the window system's
        // surface.
        return m_display.screen(test::nativeWindowOf(top)).pixel(x, y);
    }

    display::MemoryDisplay m_display;
    // Every event made here carries this time, which stays the same unless the test changes it.
    std::uint32_t m_time = 1000;
    // Handlers a test installs for one window and one message; the default handling follows unless it
    // returns true.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> m_handler;

private:
    static LRESULT loggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        WindowSystemTest* self = s_current;
        // Stored at WM_NCCREATE, so the window's messages carry its name before CreateWindowExW
        // returns.
        if (message == WM_NCCREATE)
            self->m_names[hwnd] = self->m_pendingName;
        bool logged = self->m_filter.empty()
            || std::find(self->m_filter.begin(), self->m_filter.end(), message) != self->m_filter.end();
        if (logged)
            self->m_log.push_back({self->m_names[hwnd], message});
        LRESULT result = 0;
        // m_handler sees every message of every Logged window after the message is logged.
        // Returning true skips DefWindowProcW and returns the result the handler set.
        if (self->m_handler && self->m_handler(hwnd, message, wParam, lParam, result))
            return result;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    static inline WindowSystemTest* s_current = nullptr;
    std::map<HWND, std::string> m_names;
    std::string m_pendingName;
    std::vector<LoggedMessage> m_log;
    std::vector<UINT> m_filter;
};
