#pragma once

#include "Display.h"
#include "User.h"

#include <string>

namespace user {

// Puts a message at the end of the queue, with the characters typed with it for TranslateMessage.
void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, std::u16string text);

// Messages posted from other threads wait in an inbox of their own until the window system's thread
// takes them, as it looks for the next message; the inbox is open while the window system runs.
void openInbox(display::Display& display);
void closeInbox();
void takeInbox();
// The windows that exist, as other threads posting to them see it.
void windowCreated(HWND hwnd);
void windowDestroyed(HWND hwnd);

} // namespace user
