#pragma once

// The program on the desktop's accessibility bus (AT-SPI 2 over sd-bus): it asks the session bus for
// the accessibility bus's address, connects, embeds the application in the registry's desktop, answers
// calls from the window system's accessible tree and sends its events as signals. All of it runs on the
// user-interface thread, woken through the display when the bus has something; nothing of it blocks.
// Without a session bus, an accessibility bus or a registry it does nothing, says nothing and costs
// nothing; a bus that goes away is let go of quietly.

#include "Accessibility.h"
#include "Display.h"

#include <memory>

namespace atspi {

// Null when there is no session bus to ask.
std::unique_ptr<user::AccessibilityListener> makeBridge(display::Display& display);

} // namespace atspi
