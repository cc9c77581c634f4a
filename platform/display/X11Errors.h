#pragma once

namespace display {

// Under X, SDL may still send its wake-up message to a window the program has just destroyed; the X
// server answers with BadWindow, which Xlib's default handling turns into exit(1). Called before SDL
// starts, this lets that one error pass and leaves every other to Xlib's default. Nothing without Xlib.
void tolerateDestroyedWindows();

} // namespace display
