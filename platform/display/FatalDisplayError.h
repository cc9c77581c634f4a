#pragma once

#include <string_view>

namespace display {

// Ends the program at once with a one-line message on stderr and exit code 1: the display connection
// is gone, or a window cannot be shown. Nothing is cleaned up, because cleaning up would ask the lost
// connection to destroy windows, and a program without a window only looks as if it still runs.
[[noreturn]] void endForDisplay(std::string_view reason);

} // namespace display
