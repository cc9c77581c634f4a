#include "FatalDisplayError.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace display {

void endForDisplay(std::string_view reason)
{
    std::string line = program_invocation_short_name;
    line.append(": ").append(reason).append("\n");
    // One write straight to the descriptor: this may run inside Xlib, where stdio may be in any state.
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(1);
}

} // namespace display
