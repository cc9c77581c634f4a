#pragma once

#include "User.h"

namespace user {

// Activates a top-level window (WM_NCACTIVATE and WM_ACTIVATE to the old and the new one).
void activateWindow(HWND hwnd, WORD how);
// The window going away was active: activate its owner, or the next visible enabled top-level window.
void activateNext(HWND leaving);
// hwnd is being hidden or destroyed: if the focus is inside it, hand it to hwnd's parent.
void loseFocusFrom(HWND hwnd);

} // namespace user
