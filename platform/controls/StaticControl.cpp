// Static text: a few words on the parent's background, wrapped to the control's width, that never take
// the focus, and let the mouse through to the window beneath unless SS_NOTIFY asks for it.

#include "ControlSupport.h"

namespace controls {

namespace {

// What a static keeps: the font set with WM_SETFONT; none means the system font.
struct StaticState {
    HFONT font = nullptr;
};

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
    // The parent's handler may have destroyed the static.
    const StaticState* state = stateOf<StaticState>(hwnd);
    if (!state) {
        EndPaint(hwnd, &ps);
        return;
    }
    RECT r;
    GetClientRect(hwnd, &r);
    if (!brush || !FillRect(hdc, &r, brush))
        FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));

    HGDIOBJ oldFont = state->font ? SelectObject(hdc, state->font) : nullptr;
    auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    UINT format = alignmentFormat(style) | DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    std::u16string text = windowText(hwnd);
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
    if (oldFont)
        SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        attachState(hwnd, std::make_unique<StaticState>());
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        freeState<StaticState>(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // The paint fills the background itself, with the parent's brush.
        return 1;
    case WM_PAINT:
        paintStatic(hwnd);
        return 0;
    case WM_SETFONT:
        if (StaticState* state = stateOf<StaticState>(hwnd))
            state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: {
        const StaticState* state = stateOf<StaticState>(hwnd);
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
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
    registerSystemClass(u"STATIC", CS_HREDRAW | CS_VREDRAW, &staticProc);
}

} // namespace controls
