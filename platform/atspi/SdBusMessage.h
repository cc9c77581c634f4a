#pragma once

// Reading calls from and writing values into sd-bus messages.

#include "Message.h"

#include <optional>
#include <systemd/sd-bus.h>

namespace atspi {

// No method takes a longer string: one is refused before it is copied.
inline constexpr std::size_t kLongestArgument = 64 * 1024;

// The call in a message; none (with *why) for arguments of a form no method takes, or too long.
std::optional<Call> readCall(sd_bus_message* message, std::string* why);
// Appends values; a negative errno when sd-bus refuses one.
int appendValues(sd_bus_message* message, const std::vector<Value>& values);

} // namespace atspi
