#pragma once

struct SDL_Window;

namespace display {

// Whether SDL's connection to the Wayland compositor, the one the window is on, has broken (the
// compositor went away). SDL reports that only as a request to quit, the same as SIGTERM. False off
// Wayland.
bool waylandConnectionLost(SDL_Window* window);

} // namespace display
