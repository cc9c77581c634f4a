#pragma once

namespace display {

// Under X, SDL may still send its wake-up message to a window the program has just destroyed; the X
// server answers with BadWindow, which Xlib's default handling turns into exit(1). Called before SDL
// starts, this lets that one error pass and leaves every other to Xlib's default. Nothing without Xlib.
void tolerateDestroyedWindows();

// When the connection to the X server breaks, Xlib's default handling calls exit(), and the program's
// destructors then wait forever on the dead connection. Called before SDL starts, this ends the
// program at once instead, with a message (see endForDisplay). Nothing without Xlib.
void endWhenTheXServerIsLost();

} // namespace display
