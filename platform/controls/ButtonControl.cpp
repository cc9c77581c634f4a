// The push button: a raised face with its text that goes in under the mouse or the space bar and
// tells its parent when it is clicked.

#include "ControlSupport.h"

#include <algorithm>

namespace controls {

namespace {

// What holds the button in: the mouse (with the capture) or the space bar.
enum class Press { None, Mouse, Key };

struct ButtonState {
    HFONT font = nullptr;
    bool pushed = false; // drawn pushed in
    Press press = Press::None;
};

// Looked up again after anything that may have run other code: that code may have destroyed the
// button.
ButtonState* stateOf(HWND hwnd)
{
    return controls::stateOf<ButtonState>(hwnd);
}

bool isDefaultButton(HWND hwnd)
{
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void redraw(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
}

void setPushed(HWND hwnd, bool pushed)
{
    ButtonState* s = stateOf(hwnd);
    if (!s || s->pushed == pushed)
        return;
    s->pushed = pushed;
    redraw(hwnd);
}

bool inClientArea(HWND hwnd, LPARAM point)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return PtInRect(&r, POINT {GET_X_LPARAM(point), GET_Y_LPARAM(point)}) != FALSE;
}

void notifyClicked(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    auto id = static_cast<WORD>(GetDlgCtrlID(hwnd));
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

void fill(HDC hdc, RECT r, int color)
{
    FillRect(hdc, &r, GetSysColorBrush(color));
}

RECT inset(RECT r, LONG by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// One ring of a frame: the top and left lines in one colour, the bottom and right lines (corners
// included) in the other, as a lit raised edge is drawn.
void drawRing(HDC hdc, RECT r, int topLeft, int bottomRight)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    fill(hdc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fill(hdc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fill(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// A dotted rectangle one pixel wide, every other pixel set; only the dots inside `within` are drawn,
// so a huge button costs no more than the part of it that shows.
void drawFocusRect(HDC hdc, RECT r, RECT within)
{
    if (r.right - r.left < 2 || r.bottom - r.top < 2)
        return;
    HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
    auto dot = [&](LONG x, LONG y) {
        if (((static_cast<long long>(x - r.left) + (y - r.top)) & 1) == 0) {
            RECT p {x, y, x + 1, y + 1};
            FillRect(hdc, &p, brush);
        }
    };
    RECT span;
    if (!IntersectRect(&span, &r, &within))
        return;
    for (LONG x = span.left; x < span.right; ++x) {
        if (span.top == r.top)
            dot(x, r.top);
        if (span.bottom == r.bottom)
            dot(x, r.bottom - 1);
    }
    for (LONG y = std::max(span.top, r.top + 1); y < std::min(span.bottom, r.bottom - 1); ++y) {
        if (span.left == r.left)
            dot(r.left, y);
        if (span.right == r.right)
            dot(r.right - 1, y);
    }
}

void paintButton(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    ButtonState* s = stateOf(hwnd);
    if (!hdc || !s) {
        EndPaint(hwnd, &ps);
        return;
    }
    RECT r;
    GetClientRect(hwnd, &r);
    const RECT client = r;
    const bool isDefault = isDefaultButton(hwnd);
    if (isDefault && !s->pushed) {
        drawRing(hdc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        r = inset(r, 1);
    }
    if (s->pushed) {
        // Pushed in: a flat dark outline and the shadow inside it.
        drawRing(hdc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        drawRing(hdc, inset(r, 1), COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else {
        drawRing(hdc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        drawRing(hdc, inset(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    RECT face = inset(r, 2);
    fill(hdc, face, COLOR_BTNFACE);

    if (s->pushed)
        OffsetRect(&face, 1, 1);
    HGDIOBJ oldFont = s->font ? SelectObject(hdc, s->font) : nullptr;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::u16string text = windowText(hwnd);
    DrawTextW(
        hdc, text.c_str(), static_cast<int>(text.size()), &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont)
        SelectObject(hdc, oldFont);

    if (GetFocus() == hwnd) {
        // Only the dots that can show are drawn: what of the paint's rectangle the context can reach.
        RECT reachable {0, 0, 0, 0};
        GetClipBox(hdc, &reachable);
        IntersectRect(&reachable, &reachable, &ps.rcPaint);
        drawFocusRect(hdc, inset(client, isDefault ? 4 : 3), reachable);
    }
    EndPaint(hwnd, &ps);
}

void beginMousePress(HWND hwnd)
{
    SetFocus(hwnd);
    if (!IsWindow(hwnd))
        return;
    SetCapture(hwnd);
    ButtonState* s = stateOf(hwnd);
    if (!s || GetCapture() != hwnd)
        return;
    s->press = Press::Mouse;
    setPushed(hwnd, true);
}

void endMousePress(HWND hwnd, LPARAM point)
{
    ButtonState* s = stateOf(hwnd);
    if (!s || s->press != Press::Mouse)
        return;
    s->press = Press::None;
    bool inside = inClientArea(hwnd, point);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    setPushed(hwnd, false);
    if (inside && IsWindow(hwnd))
        notifyClicked(hwnd);
}

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        attachState(hwnd, std::make_unique<ButtonState>());
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        freeState<ButtonState>(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // The paint covers every pixel; erasing first would only flicker.
        return 1;
    case WM_PAINT:
        paintButton(hwnd);
        return 0;
    case WM_SETFONT:
        if (ButtonState* s = stateOf(hwnd))
            s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            redraw(hwnd);
        return 0;
    case WM_GETFONT: {
        ButtonState* s = stateOf(hwnd);
        return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    }
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        redraw(hwnd);
        return result;
    }
    case WM_ENABLE:
    case WM_SETFOCUS:
        redraw(hwnd);
        return 0;
    case WM_KILLFOCUS:
        if (ButtonState* s = stateOf(hwnd)) {
            // Losing the focus lets go of a press, whatever holds it.
            if (s->press == Press::Key) {
                s->press = Press::None;
                setPushed(hwnd, false);
            } else if (s->press == Press::Mouse && GetCapture() == hwnd) {
                ReleaseCapture();
            }
        }
        redraw(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON | (isDefaultButton(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        beginMousePress(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (ButtonState* s = stateOf(hwnd); s && s->press == Press::Mouse && GetCapture() == hwnd)
            setPushed(hwnd, inClientArea(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        endMousePress(hwnd, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        if (ButtonState* s = stateOf(hwnd); s && s->press == Press::Mouse) {
            s->press = Press::None;
            setPushed(hwnd, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            ButtonState* s = stateOf(hwnd);
            if (s && s->press == Press::None) {
                s->press = Press::Key;
                setPushed(hwnd, true);
                if (GetFocus() != hwnd)
                    SetFocus(hwnd);
            }
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            ButtonState* s = stateOf(hwnd);
            if (s && s->press == Press::Key) {
                s->press = Press::None;
                setPushed(hwnd, false);
                notifyClicked(hwnd);
            }
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case BM_CLICK:
        // A click as the mouse would make it, through the window's own procedure.
        if (IsWindowEnabled(hwnd)) {
            SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            if (IsWindow(hwnd))
                SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
        }
        return 0;
    case BM_GETSTATE: {
        ButtonState* s = stateOf(hwnd);
        return (s && s->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        setPushed(hwnd, wParam != 0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerButtonClass()
{
    registerSystemClass(u"BUTTON", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, &buttonProc);
}

} // namespace controls
