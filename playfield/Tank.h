#pragma once

#include "Afx.h"
#include "Direction.h"

// The game's only moving object: its picture, where it stands and the move waiting for the painter.
class Tank {
public:
    Tank(CPoint position, int direction);
    ~Tank();

    int m_direction; // of the pending move; DirNone once the painter has carried it out
    int m_movePending; // 1 while a move waits for the painter
    CBitmap m_image; // the picture shown now
    CPoint m_position; // top-left corner of the picture, client coordinates
    CDC m_memDC; // memory surface the picture is selected into and copied from
};

// The picture resource of each direction.
UINT PictureOf(int direction);

// Where a new game's tank stands, from the client rectangle's right and bottom edges.
CPoint StartPosition(const CRect& clientRect);

// The position after one step in direction d of a picture w × h at position, inside clientRect.
CPoint Step(int d, CPoint position, int w, int h, const CRect& clientRect);

// Releases the tank's picture and loads the one of the direction. The picture is the content of the tank's
// memory surface, which the drawing services will not delete, so the new one takes its place there first.
void ReplacePicture(Tank& tank, int direction);

// Makes the tank of a new game: the up picture loaded and selected into a surface compatible with dc.
Tank* MakeTank(const CRect& clientRect, CDC& dc);
