#pragma once

// The window system started on a display as the program finds it: its core with the system's controls.

#include "Controls.h"
#include "Display.h"
#include "User.h"

namespace test {

inline void startWindowSystem(display::Display& display)
{
    user::initialize(display);
    controls::registerSystemClasses();
}

} // namespace test
