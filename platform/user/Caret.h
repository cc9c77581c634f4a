#pragma once

// The caret's side for painting and for windows that go (its calls are in User.h).

#include "User.h"

namespace user {

inline constexpr DWORD kCaretBlinkMs = 530;

// Painting hides the caret inside the window being painted, or inside a child of it that its drawing
// may cover, and shows it again afterwards.
void hideCaretFor(HWND hwnd);
void showCaretFor(HWND hwnd);

// A window being destroyed takes its caret with it.
void destroyCaretOf(HWND hwnd);

// The caret's owner (null without one), its rectangle in the owner's client coordinates, and whether
// it shows now.
HWND caretOwner(RECT* rect, bool* showing);

} // namespace user
