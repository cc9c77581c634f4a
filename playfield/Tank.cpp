/*
 * Creates the tank and carries out its moves. A new tank stands at a start position taken from the
 * client rectangle, with the up picture selected into a memory surface compatible with the window.
 * For each move, the painter swaps in that direction's picture and then takes one 10-pixel step,
 * clamped at the rectangle's edges.
 */
#include "Tank.h"

#include "ResourceIds.h"

Tank::Tank(CPoint position, int direction)
    : m_direction(direction)
    , m_movePending(1)
    , m_image()
    , m_position(position)
    , m_memDC()
{ }

// Members go in reverse order: the surface before the picture, so the picture is no longer its content.
Tank::~Tank() = default;

UINT PictureOf(int direction)
{
    switch (direction) {
    case DirLeft:
        return IDB_TANK_LEFT;
    case DirDown:
        return IDB_TANK_DOWN;
    case DirRight:
        return IDB_TANK_RIGHT;
    default:
        return IDB_TANK_UP;
    }
}

CPoint StartPosition(const CRect& clientRect)
{
    // With an 800 × 600 client rectangle, the tank starts at (340, 420).
    int x = clientRect.right / 2 - 60;
    int y = static_cast<int>(clientRect.bottom * 0.8 - 60.0);
    return CPoint(x, y);
}

CPoint Step(int d, CPoint position, int w, int h, const CRect& clientRect)
{
    // Sums are widened so that no position, however far off, overflows.
    long long x = position.x;
    long long y = position.y;
    switch (d) {
    case DirLeft:
        x = (x - 10 > clientRect.left) ? x - 10 : 0;
        break;
    case DirDown:
        y = (y + h + 10 < clientRect.bottom) ? y + 10 : clientRect.bottom - h;
        break;
    case DirRight:
        // With right 800 and w 60, x 735 gives 805, which is not below 800, so x becomes 740 and
        // the picture touches the edge.
        x = (x + w + 10 < clientRect.right) ? x + 10 : clientRect.right - w;
        break;
    case DirUp:
        y = (y - 10 > clientRect.top) ? y - 10 : 0;
        break;
    default:
        break;
    }
    return CPoint(static_cast<int>(x), static_cast<int>(y));
}

void ReplacePicture(Tank& tank, int direction)
{
    CBitmap next;
    next.LoadBitmap(PictureOf(direction));
    if (tank.m_memDC.GetSafeHdc())
        tank.m_memDC.SelectObject(&next);
    tank.m_image.DeleteObject();
    // Detaching hands the handle to m_image, so next's destructor does not delete the picture now
    // in use.
    tank.m_image.Attach(next.Detach());
}

Tank* MakeTank(const CRect& clientRect, CDC& dc)
{
    Tank* tank = new Tank(StartPosition(clientRect), DirUp);
    tank->m_image.DeleteObject();
    tank->m_image.LoadBitmap(IDB_TANK_UP);
    tank->m_memDC.CreateCompatibleDC(&dc);
    tank->m_memDC.SelectObject(&tank->m_image);
    return tank;
}
