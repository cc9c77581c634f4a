#pragma once

#include "User.h"

#include <string>

namespace user {

// The next message for hwnd (or any) within the filter; with wait, blocks on the display until one comes.
bool nextMessage(MSG& out, HWND hwnd, UINT filterMin, UINT filterMax, bool wait, bool remove);
// The characters typed with the key-down message most recently taken from the queue.
const std::u16string& lastKeyText();

} // namespace user
