/*
 * CPoint and CRect wrap the window system's POINT and RECT, so each passes wherever the plain
 * struct is expected; both start at all zeros.
 */
#pragma once

#include "AfxDefs.h"

class CPoint : public POINT {
public:
    CPoint()
        : POINT {0, 0}
    { }
    CPoint(int x0, int y0)
        : POINT {x0, y0}
    { }
    CPoint(POINT p)
        : POINT(p)
    { }
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CRect : public RECT {
public:
    CRect()
        : RECT {0, 0, 0, 0}
    { }
    CRect(int l, int t, int r, int b)
        : RECT {l, t, r, b}
    { }
    CRect(const RECT& r)
        : RECT(r)
    { }
    /* Width and Height are right minus left and bottom minus top: a rect with right 10 and left 30
       is -20 wide. */
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CPoint TopLeft() const { return {left, top}; }
    friend bool operator==(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
