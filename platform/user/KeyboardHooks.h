#pragma once

#include "Display.h"
#include "User.h"

namespace user {

// Offers a key press or release to the low-level keyboard hooks; true if one took it.
bool keyTakenByHooks(const display::Event& event);
// The window system shut down: its hooks go with it.
void forgetKeyboardHooks();

} // namespace user
