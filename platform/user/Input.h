#pragma once

#include "Display.h"

namespace user {

// Turns one display event into the platform's messages: input is posted to the window it is for,
// window events (resize, expose, close, focus) are carried out at once.
void handleDisplayEvent(const display::Event& event);

// Milliseconds until the window system next needs to run without input (the caret's blink); -1 if never.
int msUntilNextTimer();
void runDueTimers();

} // namespace user
