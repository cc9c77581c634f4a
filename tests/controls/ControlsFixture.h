#pragma once

// The window system on the memory display with the system's controls registered, as a program finds
// them.

#include "Controls.h"
#include "WindowSystemFixture.h"

class ControlsTest : public WindowSystemTest {
protected:
    void registerSystemClasses() override { controls::registerSystemClasses(); }
};
