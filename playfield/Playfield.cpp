// The main window's painting, which also carries out the tank's moves.

#include "MainWnd.h"
#include "Tank.h"

void CMainWnd::OnPaint()
{
    CPaintDC PaintDc(this);
    if (m_gameRunning == 0)
        return;
    CRect clientRect;
    GetClientRect(&clientRect);
    Tank* tank = m_tank;
    BITMAP bmp;
    if (tank->m_movePending == 1) {
        tank->m_image.GetBitmap(&bmp);
        Invalidate(TRUE);
        PaintDc.PatBlt(tank->m_position.x, tank->m_position.y, bmp.bmWidth, bmp.bmHeight, WHITENESS);
        switch (tank->m_direction) {
        case DirLeft:
        case DirDown:
        case DirRight:
        case DirUp:
            tank->m_movePending = 0;
            ReplacePicture(*tank, tank->m_direction);
            tank->m_position
                = Step(tank->m_direction, tank->m_position, bmp.bmWidth, bmp.bmHeight, clientRect);
            PaintDc.BitBlt(tank->m_position.x, tank->m_position.y, bmp.bmWidth, bmp.bmHeight, &tank->m_memDC,
                0, 0, SRCCOPY);
            tank->m_direction = DirNone;
            // Everything is invalid again: the nested paint erases it and draws the tank where it now is.
            UpdateWindow();
            break;
        default:
            break;
        }
    } else {
        tank->m_image.GetBitmap(&bmp);
        tank->m_memDC.SelectObject(&tank->m_image);
        PaintDc.BitBlt(
            tank->m_position.x, tank->m_position.y, bmp.bmWidth, bmp.bmHeight, &tank->m_memDC, 0, 0, SRCCOPY);
    }
}
