// A top-level window's rectangle takes in the frame the desktop draws around its native window, as the
// platform's takes in the caption and borders: made, moved and measured by that rectangle, the window
// keeps its content (menu bar, edges and client area) inside the frame, where the display shows it.
// Points on the screen, messages and clicks all agree with what is drawn.

#include "Desktop.h"
#include "GdiInternal.h"
#include "MenuGeometry.h"
#include "WindowClass.h"
#include "WindowSystemFixture.h"

#include <optional>

namespace {

constexpr display::Insets kFrame {3, 20, 4, 5};

class WindowFrameTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_display.setFrame(kFrame);
        m_handler = [this](HWND h, UINT m, WPARAM, LPARAM lParam, LRESULT&) {
            if (m == WM_MOVE)
                m_moved[h] = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m == WM_SIZE)
                m_sized[h] = {LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))};
            if (m == WM_LBUTTONDOWN)
                m_pressed = POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            return false;
        };
    }

    // A window with a one-title menu bar, made with the rectangle given.
    HWND withMenu(DWORD style, RECT r)
    {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 100, u"Item");
        HMENU bar = CreatePopupMenu();
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), u"Menu");
        HWND h = CreateWindowExW(0, u"Logged", u"framed", style, r.left, r.top, r.right - r.left,
            r.bottom - r.top, nullptr, bar, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(h, SW_SHOW);
        user::pumpMessages();
        return h;
    }

    static RECT windowRect(HWND h)
    {
        RECT r {};
        GetWindowRect(h, &r);
        return r;
    }
    display::Point content(HWND h) { return m_display.position(test::nativeWindowOf(h)); }
    display::Size contentSize(HWND h) { return m_display.size(test::nativeWindowOf(h)); }
    static POINT clientOrigin(HWND h)
    {
        POINT p {0, 0};
        ClientToScreen(h, &p);
        return p;
    }

    std::map<HWND, POINT> m_moved;
    std::map<HWND, SIZE> m_sized;
    std::optional<POINT> m_pressed;
};

bool same(RECT a, RECT b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WindowFrameTest, TheRectangleHoldsTheFrameAndTheContentInsideIt)
{
    struct Case {
        const char* what;
        DWORD style;
        RECT made; // as given to CreateWindowEx, then to MoveWindow
        RECT moved;
    } cases[] = {
        {"an overlapped window", WS_OVERLAPPEDWINDOW, {100, 50, 500, 350}, {200, 120, 520, 360}},
        {"a captioned popup", WS_POPUP | WS_CAPTION | WS_SYSMENU, {-30, 10, 170, 210}, {0, 0, 300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = withMenu(c.style, c.made);
        for (bool moved : {false, true}) {
            RECT r = moved ? c.moved : c.made;
            if (moved)
                MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            user::pumpMessages();
            RECT seen = windowRect(h);
            EXPECT_TRUE(same(seen, r))
                << seen.left << "," << seen.top << " " << seen.right << "," << seen.bottom;
            // The native window is the content: inside the frame.
            display::Point at = content(h);
            EXPECT_EQ(at.x, r.left + kFrame.left);
            EXPECT_EQ(at.y, r.top + kFrame.top);
            display::Size size = contentSize(h);
            EXPECT_EQ(size.width, (r.right - r.left) - kFrame.left - kFrame.right);
            EXPECT_EQ(size.height, (r.bottom - r.top) - kFrame.top - kFrame.bottom);
            // The client area lies under the menu bar in the content; WM_MOVE and WM_SIZE tell of it.
            RECT client {};
            GetClientRect(h, &client);
            EXPECT_EQ(client.right, size.width);
            EXPECT_EQ(client.bottom, size.height - GetSystemMetrics(SM_CYMENU));
            POINT origin = clientOrigin(h);
            EXPECT_EQ(origin.x, at.x);
            EXPECT_EQ(origin.y, at.y + GetSystemMetrics(SM_CYMENU));
            EXPECT_EQ(m_moved[h].x, origin.x);
            EXPECT_EQ(m_moved[h].y, origin.y);
            EXPECT_EQ(m_sized[h].cx, client.right);
            EXPECT_EQ(m_sized[h].cy, client.bottom);
            // The content shows the menu bar at its top and the client area under it.
            const display::Image& shown = m_display.screen(test::nativeWindowOf(h));
            EXPECT_EQ(shown.pixel(size.width - 2, 1), gdi::toPixel(GetSysColor(COLOR_MENUBAR)));
            EXPECT_EQ(shown.pixel(size.width - 2, GetSystemMetrics(SM_CYMENU) + 1), 0xFFFFFFu);
            // Its menu bar's title is where the content shows it.
            RECT title {};
            ASSERT_TRUE(GetMenuItemRect(h, GetMenu(h), 0, &title));
            EXPECT_EQ(title.left, at.x);
            EXPECT_EQ(title.top, at.y);
        }
        DestroyWindow(h);
    }
}

// AdjustWindowRectEx gives the rectangle of a window whose client area is the one given; a window made
// with it has that client area there.
TEST_F(WindowFrameTest, AdjustWindowRectGivesTheWindowAroundAClientArea)
{
    struct Case {
        const char* what;
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT insets; // of the client area in the window rectangle
    } cases[] = {
        {"a captioned popup", WS_POPUP | WS_CAPTION, 0, FALSE, {3, 20, 4, 5}},
        {"with a menu bar", WS_POPUP | WS_CAPTION, 0, TRUE, {3, 40, 4, 5}},
        {"an overlapped window, captioned whatever its style", WS_OVERLAPPED, 0, FALSE, {3, 20, 4, 5}},
        {"with a client edge", WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, TRUE, {5, 42, 6, 7}},
        {"a popup the desktop does not frame", WS_POPUP, 0, FALSE, {0, 0, 0, 0}},
        {"a bordered popup", WS_POPUP | WS_BORDER, 0, FALSE, {1, 1, 1, 1}},
        {"a child", WS_CHILD | WS_CAPTION, 0, TRUE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT client {100, 80, 300, 180};
        RECT r = client;
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
        EXPECT_TRUE(same(r,
            RECT {client.left - c.insets.left, client.top - c.insets.top, client.right + c.insets.right,
                client.bottom + c.insets.bottom}))
            << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        if (c.style & WS_CHILD)
            continue;
        HMENU bar = nullptr;
        if (c.menu) {
            bar = CreatePopupMenu();
            AppendMenuW(bar, MF_STRING, 1, u"Title");
        }
        HWND h = CreateWindowExW(c.exStyle, u"Logged", u"", c.style, r.left, r.top, r.right - r.left,
            r.bottom - r.top, nullptr, bar, GetModuleHandleW(nullptr), nullptr);
        RECT seen {};
        GetClientRect(h, &seen);
        EXPECT_EQ(seen.right, client.right - client.left);
        EXPECT_EQ(seen.bottom, client.bottom - client.top);
        POINT origin = clientOrigin(h);
        EXPECT_EQ(origin.x, client.left);
        EXPECT_EQ(origin.y, client.top);
        DestroyWindow(h);
    }
}

// The default size of an overlapped window holds an 800 × 600 client area, whatever the frame.
TEST_F(WindowFrameTest, TheDefaultSizeHoldsTheDefaultClientAreaInTheFrame)
{
    HMENU bar = CreatePopupMenu();
    AppendMenuW(bar, MF_STRING, 1, u"Title");
    HWND h = CreateWindowExW(0, u"Logged", u"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, bar, GetModuleHandleW(nullptr), nullptr);
    RECT client {};
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    RECT r = windowRect(h);
    EXPECT_EQ(r.right - r.left, 800 + kFrame.left + kFrame.right);
    EXPECT_EQ(r.bottom - r.top, 600 + GetSystemMetrics(SM_CYMENU) + kFrame.top + kFrame.bottom);
}

// Points of the content are where they were drawn: a click lands on the client point under it, the hit
// test tells the frame's caption and borders, the menu bar and the client area apart, and the menu
// bar's popup opens under its title.
TEST_F(WindowFrameTest, ClicksHitTestsAndPopupsAgreeWithWhatIsDrawn)
{
    HWND h = withMenu(WS_OVERLAPPEDWINDOW, {100, 50, 500, 350});
    display::Point at = content(h);
    int bar = GetSystemMetrics(SM_CYMENU);
    // A press in the content, 30 across and 10 below the menu bar.
    click(h, 30, bar + 10);
    user::pumpMessages();
    ASSERT_TRUE(m_pressed);
    EXPECT_EQ(m_pressed->x, 30);
    EXPECT_EQ(m_pressed->y, 10);

    struct Hit {
        const char* what;
        POINT screen;
        LRESULT hit;
    } hits[] = {
        {"the caption", {at.x + 50, at.y - 10}, HTCAPTION},
        {"the frame's left border", {at.x - 1, at.y + 100}, HTBORDER},
        {"the frame's bottom border", {at.x + 50, at.y + contentSize(h).height + 2}, HTBORDER},
        {"the menu bar", {at.x + 5, at.y + 5}, HTMENU},
        {"the client area", {at.x + 5, at.y + bar + 5}, HTCLIENT},
        {"outside", {at.x - 10, at.y - 30}, HTNOWHERE},
    };
    for (const Hit& c : hits) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0,
                      MAKELPARAM(static_cast<WORD>(c.screen.x), static_cast<WORD>(c.screen.y))),
            c.hit);
    }

    // The title, clicked where it is drawn, opens its popup right under it.
    std::optional<RECT> popup;
    m_display.setStarvationHandler([&] {
        for (HWND top : user::desktop().topLevels()) {
            user::Window* w = user::desktop().find(top);
            if (w && user::isMenuWindow(*w) && IsWindowVisible(top) && !popup) {
                popup = windowRect(top);
                test::menu::tap(m_display, VK_ESCAPE);
                test::menu::tap(m_display, VK_ESCAPE);
            }
        }
    });
    m_display.pointerDown({at.x + 10, at.y + 5});
    m_display.pointerUp({at.x + 10, at.y + 5});
    user::pumpMessages();
    m_display.setStarvationHandler(nullptr);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->left, at.x);
    EXPECT_EQ(popup->top, at.y + bar);
    EXPECT_EQ(m_display.position(test::nativeWindowOf(h)).x, at.x) << "the window did not move";
}

} // namespace
