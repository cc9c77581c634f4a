#pragma once

// The window manager's frame around an X window, as it states it in _NET_FRAME_EXTENTS, and where the
// window's content is on the screen, asked of the X server. Nothing off X11.

#include "Display.h"

#include <optional>

struct SDL_Window;

namespace display {

// Asks the window manager what frame it will draw around a window not yet shown
// (_NET_REQUEST_FRAME_EXTENTS) and waits a moment for its answer. None where no window manager that
// answers such a request runs, or off X11.
std::optional<Insets> requestFrameExtents(SDL_Window* window);
// The frame the window manager says it draws around the window now; none where it says nothing.
std::optional<Insets> frameExtents(SDL_Window* window);
// The top-left corner of the window's content on the screen; none off X11.
std::optional<Point> contentOnScreen(SDL_Window* window);

} // namespace display
