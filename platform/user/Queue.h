#pragma once

#include "Display.h"
#include "User.h"

#include <string>

namespace user {

// The next message for hwnd (or any) within the filter; with wait, blocks on the display until one comes.
bool nextMessage(MSG& out, HWND hwnd, UINT filterMin, UINT filterMax, bool wait, bool remove);
void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, std::u16string text);
// The characters typed with the key-down message most recently taken from the queue.
const std::u16string& lastKeyText();

// Messages posted from other threads wait in an inbox of their own until the window system's thread
// takes them; the inbox is open while the window system runs on a display.
void openInbox(display::Display& display);
void closeInbox();

} // namespace user
