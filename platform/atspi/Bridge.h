#pragma once

// The program on the desktop's accessibility bus (AT-SPI 2 over sd-bus): it asks the session bus for
// the accessibility bus's address, connects, embeds the application in the registry's desktop, answers
// calls from the accessible tree and sends its events as signals. All of it runs on the user-interface
// thread, in its message loop, to which a thread of its own posts when the bus has something; nothing
// of it blocks.
// Without a session bus, an accessibility bus or a registry it does nothing, says nothing and costs
// nothing; a bus that goes away is let go of quietly.

#include "Accessibility.h"

#include <memory>

namespace atspi {

// Null when there is no session bus to ask. The window system must be running; the caller attaches it
// as the accessible tree's listener, and detaches it before destroying it.
std::unique_ptr<a11y::AccessibilityListener> makeBridge();

} // namespace atspi
