// The default handling of messages, and the non-client area the window system draws itself.

#include "Desktop.h"
#include "Menu.h"
#include "MenuTracker.h"
#include "WindowClass.h"

#include <algorithm>
#include <cstring>

namespace user {

namespace {

void fill(HDC hdc, RECT r, int color)
{
    // The rectangle is taken by value so callers can pass brace-built strips.
    FillRect(hdc, &r, GetSysColorBrush(color));
}

// The sunken two-pixel edge around a client area.
void drawSunkenEdge(HDC hdc, RECT r)
{
    // Outer ring: shadow on the top and left, highlight on the bottom and right; the inner ring,
    // one pixel in, is darker and lighter in the same way. Two pixels in all, as nonClientInsets
    // counts for WS_EX_CLIENTEDGE.
    fill(hdc, {r.left, r.top, r.right, r.top + 1}, COLOR_BTNSHADOW);
    fill(hdc, {r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNSHADOW);
    fill(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
    fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
    RECT in {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    fill(hdc, {in.left, in.top, in.right, in.top + 1}, COLOR_3DDKSHADOW);
    fill(hdc, {in.left, in.top, in.left + 1, in.bottom}, COLOR_3DDKSHADOW);
    fill(hdc, {in.left, in.bottom - 1, in.right, in.bottom}, COLOR_3DLIGHT);
    fill(hdc, {in.right - 1, in.top, in.right, in.bottom}, COLOR_3DLIGHT);
}

// A one-pixel frame in one colour, the pixel nonClientInsets adds for a plain border.
void drawBorder(HDC hdc, RECT r, int color)
{
    fill(hdc, {r.left, r.top, r.right, r.top + 1}, color);
    fill(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    fill(hdc, {r.left, r.top, r.left + 1, r.bottom}, color);
    fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

// Draws in window coordinates, outermost first and in the order nonClientInsets counts them: menu
// band, border, sunken edge. A window with no insets takes no context at all.
void drawNonClient(Window& w)
{
    RECT in = nonClientInsets(w);
    if (!in.left && !in.top && !in.right && !in.bottom)
        return;
    HDC hdc = windowContext(w);
    if (!hdc)
        return;
    LONG width = w.rect.right - w.rect.left;
    LONG height = w.rect.bottom - w.rect.top;
    RECT frame {0, 0, width, height};
    if (!w.isChild() && w.menu) {
        drawMenuBar(w, hdc);
        frame.top += menuBarHeight();
    }
    // Only the border bit without the dialog-frame bit matches; a captioned window's frame is the
    // desktop's.
    if ((w.style & WS_CAPTION) == WS_BORDER) {
        drawBorder(hdc, frame, COLOR_WINDOWFRAME);
        frame = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    }
    if (w.exStyle & WS_EX_CLIENTEDGE)
        drawSunkenEdge(hdc, frame);
    releaseContext(w.handle, hdc);
}

LRESULT hitTest(Window& w, POINT screen)
{
    RECT windowRect;
    GetWindowRect(w.handle, &windowRect);
    // Screen to window-local coordinates, the same ones as the surface strips drawn above.
    POINT local {screen.x - windowRect.left, screen.y - windowRect.top};
    if (!gdi::contains(
            RECT {0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top}, local))
        return HTNOWHERE;
    RECT in = nonClientInsets(w);
    // The client rectangle starts at 0,0, so it is shifted by the left and top insets to compare
    // with a window-local point.
    RECT client = gdi::offset(clientRectOf(w), in.left, in.top);
    if (gdi::contains(client, local))
        return HTCLIENT;
    // Any part of the non-client area outside the menu band is the border.
    if (!w.isChild() && w.menu && local.y < menuBarHeight())
        return HTMENU;
    return HTBORDER;
}

// wParam counts char16_t including the terminator: at most size - 1 are copied, and a null always
// follows. Text "Hello" with size 4 gives "Hel" and returns 3.
LRESULT copyText(const Window& w, WPARAM size, LPARAM buffer)
{
    auto* out = reinterpret_cast<char16_t*>(buffer);
    if (!out || size == 0)
        return 0;
    std::size_t n = std::min<std::size_t>(w.text.size(), size - 1);
    std::memcpy(out, w.text.data(), n * sizeof(char16_t));
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

HWND topLevelHandle(Window& w)
{
    return desktop().topLevelOf(w)->handle;
}

} // namespace

} // namespace user

// Before the window system starts, or for a stale handle, every message gets 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace user;
    if (!initialized())
        return 0;
    Window* w = desktop().find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<const char16_t*>(lParam);
        // A null text clears it; only a top-level window with a native window passes it on as its
        // title.
        w->text = text ? text : u"";
        if (!w->isChild() && w->native)
            desktop().display().setTitle(w->native, w->text);
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
        return TRUE;
    }
    case WM_GETTEXT:
        return copyText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Beginning and ending with nothing drawn between, as the platform's default does to
        // validate the area.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        drawNonClient(*w);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->windowClass ? w->windowClass->background : nullptr;
        // 0 tells the caller the background was not erased; 1 that the class brush filled the
        // client area.
        if (!brush)
            return 0;
        RECT r = clientRectOf(*w);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_NCHITTEST:
        // The signed macros keep coordinates left of or above the screen's origin negative.
        return hitTest(*w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ACTIVATE:
        // The window being activated takes the keyboard focus, unless it is minimised.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(hwnd);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are the platform's own, so they are masked off.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Closing goes through WM_CLOSE, so the window can refuse it; the default there
            // destroys it.
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case SC_KEYMENU:
            trackMenuBar(hwnd, true, -1);
            return 0;
        case SC_MOUSEMENU:
            // lParam is the menu-bar item index, as the non-client press below sends it.
            trackMenuBar(hwnd, false, static_cast<int>(lParam));
            return 0;
        default:
            return 0;
        }
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTMENU)) {
            POINT p {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT windowRect;
            GetWindowRect(hwnd, &windowRect);
            // A negative index means the press hit no item.
            int index = menuBarItemAt(*w, {p.x - windowRect.left, p.y - windowRect.top});
            // A press posted while the window's menu loop runs goes to the loop, as the desktop's do.
            if (MenuTracker* tracker = desktop().tracker; tracker && tracker->owner() == hwnd) {
                if (index >= 0)
                    tracker->pressTitle(index);
            } else if (index >= 0) {
                SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, index);
            }
        }
        return 0;
    case WM_RBUTTONUP: {
        // The context menu belongs to the window clicked; it gets the point in screen coordinates.
        POINT p {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        // Each coordinate is cut to 16 bits, which GET_X_LPARAM reads back signed.
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
            MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_APPS)
            SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_CONTEXTMENU:
        // Not handled here: the parent may have a menu for its child.
        if (w->isChild() && w->parent)
            return SendMessageW(w->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10 && GetKeyState(static_cast<int>(VK_SHIFT)) < 0) {
            // Shift+F10 asks for the context menu from the keyboard.
            desktop().menuKeyPending = 0;
            // Clearing the pending key keeps F10's release from entering the menu bar as well.
            SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
            return 0;
        }
        if (wParam == VK_MENU || wParam == VK_F10) {
            // Alt or F10 alone arms the menu key; any other system key disarms it.
            desktop().menuKeyPending = static_cast<UINT>(wParam);
        } else {
            desktop().menuKeyPending = 0;
            // Bit 29 is the context code: Alt is held. The close is posted to the top-level
            // window, so a focused child closes its window.
            if (wParam == VK_F4 && (lParam & (1 << 29)))
                PostMessageW(topLevelHandle(*w), WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_KEYDOWN:
        // Any ordinary key also disarms a pending Alt or F10.
        desktop().menuKeyPending = 0;
        return 0;
    case WM_SYSKEYUP:
        // Only the release of the armed key counts: Alt down, Alt up enters the menu bar, but Alt,
        // X, Alt up does not.
        if ((wParam == VK_MENU || wParam == VK_F10) && desktop().menuKeyPending == wParam) {
            desktop().menuKeyPending = 0;
            SendMessageW(topLevelHandle(*w), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // No window of this system has mnemonics.
        return 0;
    case WM_MOUSEACTIVATE:
        // 1 is the platform's MA_ACTIVATE: the click activates the window and still reaches it.
        return 1;
    default:
        return 0;
    }
}
