#pragma once

// SDL connects to the session bus while its video system starts (for input methods and the screen
// saver), through libdbus, waiting for the bus's hello with no time limit: a bus that accepts the
// connection and never answers would hold the program's start for ever. The program asks the bus first,
// with a time limit, and where it does not answer in time, hides it from SDL and from the rest of the
// program, which then runs as where there is no bus.

#include <chrono>

namespace display {

// Whether the session bus (where DBUS_SESSION_BUS_ADDRESS or the user's runtime folder says it is)
// answered within the time, or there is none to ask. Where one is there but silent, the program's
// environment names a bus that cannot be reached, so that nothing of the process waits for it.
bool keepSessionBusIfItAnswers(std::chrono::milliseconds within);

} // namespace display
