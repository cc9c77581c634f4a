#pragma once

#include "User.h"

namespace user {

// Hands the events raised since the last time to the hooks; the message retrieval calls it.
void deliverWinEvents();
// Whether any hook listens: the window system raises nothing for nobody.
bool winEventsHooked();
// The window system shut down: its hooks and what they had not been given go with it.
void forgetWinEvents();

} // namespace user
