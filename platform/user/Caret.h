#pragma once

// The caret: one per process, owned by one window, drawn by inverting its rectangle on the window's
// client area and blinking on the display's clock.

#include "User.h"

// The bitmap is not used: every caret is a solid block. A width or height of 0 or less is one pixel.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// Hiding is counted: the caret shows again after as many ShowCaret calls. A null window means the
// caret's owner.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
// In the owner's client coordinates.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);

namespace user {

inline constexpr DWORD kCaretBlinkMs = 530;

// Painting hides the caret inside the window being painted, or inside a child of it that its drawing
// may cover, and shows it again afterwards.
void hideCaretFor(HWND hwnd);
void showCaretFor(HWND hwnd);

// A window being destroyed takes its caret with it.
void destroyCaretOf(HWND hwnd);

} // namespace user
