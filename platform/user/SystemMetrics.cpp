// The system's measures and the rectangle helpers: sizes of its parts, the work area, and the
// arithmetic of RECT that controls and programs share.

#include "Desktop.h"
#include "StockFont.h"

#include <cstdint>

namespace user {

// Controls given no font draw in the System font, the one every context starts with.
HFONT systemFont()
{
    return gdi::defaultFont();
}

HFONT messageFont()
{
    return gdi::messageFont();
}

} // namespace user

using user::desktop;

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return user::initialized() ? desktop().display().workArea().width : 0;
    case SM_CYSCREEN:
        return user::initialized() ? desktop().display().workArea().height : 0;
    case SM_CYMENU:
        return user::menuBarHeight();
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    default:
        return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT)
{
    if (action != SPI_GETWORKAREA || !data || !user::initialized())
        return FALSE;
    display::Rect work = desktop().display().workArea();
    *static_cast<RECT*>(data) = {work.x, work.y, work.x + work.width, work.y + work.height};
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && gdi::contains(*rect, point) ? TRUE : FALSE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    RECT r = gdi::intersect(*a, *b);
    *out = gdi::isEmpty(r) ? RECT {0, 0, 0, 0} : r;
    return gdi::isEmpty(r) ? FALSE : TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // The platform adds as 32-bit integers do, going round past the end of their range.
    auto moved = [](LONG v, int d) {
        return static_cast<LONG>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
    };
    *rect = {moved(rect->left, dx), moved(rect->top, dy), moved(rect->right, dx), moved(rect->bottom, dy)};
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || gdi::isEmpty(*rect) ? TRUE : FALSE;
}
