#pragma once

// The direction of a move, shared by the bindings, the panel's buttons, the tank and the painter.
// Binding i belongs to direction i + 1.
enum Direction {
    DirNone = -1,
    DirLeft = 1,
    DirDown = 2,
    DirRight = 3,
    DirUp = 4,
};
