#pragma once

struct SDL_Window;

namespace display {

// Tells an X desktop that the window is a dialog, before it is first shown: the dialog window type,
// and Motif hints that leave it moving and closing but offer no minimise, maximise or resizing. (SDL
// gives the fixed size and the owner itself.) Nothing off X11.
void describeAsDialog(SDL_Window* window);

} // namespace display
