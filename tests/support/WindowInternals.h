#pragma once

// What tests look at inside the window system, which keeps it to itself: the native window a top-level
// window is shown in, its surface as drawn so far (shown or not), where a window's client area lies on
// that surface, and when the caret next blinks. Everything else a test reads through the platform's
// API, as a program would.

#include "Display.h"
#include "Surface.h"
#include "User.h"

namespace test {

// Of the top-level window the window belongs to; 0, or null, for a handle that is no window.
display::WindowId nativeWindowOf(HWND hwnd);
const gdi::Surface* surfaceOf(HWND hwnd);
POINT clientOriginOnSurface(HWND hwnd);

// Milliseconds until the caret next blinks; -1 when nothing is timed.
int msUntilNextTimer();

} // namespace test
