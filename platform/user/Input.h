#pragma once

#include "Display.h"
#include "User.h"

namespace user {

// Turns one display event into the platform's messages: input is posted to the window it is for,
// window events (resize, expose, close, focus) are carried out at once.
void handleDisplayEvent(const display::Event& event);

// Notes a button press on a window; true if it makes a double click with the press before it.
bool notePress(HWND target, display::MouseButton button, DWORD time, POINT screen);

// Milliseconds until the window system next needs to run without input (the caret's blink); -1 if never.
int msUntilNextTimer();
void runDueTimers();

} // namespace user
