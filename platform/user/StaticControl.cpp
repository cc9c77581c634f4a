// Static text: a few words on the parent's background, wrapped to the control's width, that never take
// the focus, and let the mouse through to the window beneath unless SS_NOTIFY asks for it.

#include "Controls.h"
#include "Desktop.h"
#include "SystemClasses.h"
#include "WindowClass.h"

#include <unordered_map>

namespace user {

namespace {

// The font set with WM_SETFONT, per static; none means the system font.
std::unordered_map<HWND, HFONT>& staticFonts()
{
    static std::unordered_map<HWND, HFONT> all;
    return all;
}

UINT alignmentFormat(DWORD style)
{
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        return DT_CENTER;
    case SS_RIGHT:
        return DT_RIGHT;
    default:
        return DT_LEFT;
    }
}

void paintStatic(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) {
        EndPaint(hwnd, &ps);
        return;
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // The parent chooses the background (and may change the colours); a dialog's is the button face.
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(hwnd))
        brush = reinterpret_cast<HBRUSH>(SendMessageW(
            parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
    Window* w = desktop().find(hwnd);
    if (!w) {
        EndPaint(hwnd, &ps);
        return;
    }
    RECT r = clientRectOf(*w);
    if (!brush || !FillRect(hdc, &r, brush))
        FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));

    auto font = staticFonts().find(hwnd);
    HGDIOBJ oldFont = font != staticFonts().end() && font->second ? SelectObject(hdc, font->second) : nullptr;
    UINT format = alignmentFormat(w->style) | DT_WORDBREAK | ((w->style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    DrawTextW(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &r, format);
    if (oldFont)
        SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        staticFonts().erase(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        staticFonts().erase(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // The paint fills the background itself, with the parent's brush.
        return 1;
    case WM_PAINT:
        paintStatic(hwnd);
        return 0;
    case WM_SETFONT:
        if (IsWindow(hwnd))
            staticFonts()[hwnd] = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: {
        auto font = staticFonts().find(hwnd);
        return font != staticFonts().end() ? reinterpret_cast<LRESULT>(font->second) : 0;
    }
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY))
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        // Clicks that reach the text do nothing, and never take the focus.
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerStaticClass()
{
    WindowClass cls;
    cls.name = u"STATIC";
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.proc = &staticProc;
    cls.system = true;
    addClass(cls);
}

} // namespace user
