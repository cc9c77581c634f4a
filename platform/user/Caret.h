#pragma once

#include "User.h"

namespace user {

// Painting hides the caret inside the window being painted and shows it again afterwards.
void hideCaretFor(HWND hwnd);
void showCaretFor(HWND hwnd);

} // namespace user
