#pragma once

#include "User.h"

namespace user {

// The window system shut down: the clipboard is closed and has no owner; what is on it stays the desktop's.
void forgetClipboard();

} // namespace user
