#pragma once

#include "Image.h"

namespace e2e {

// The whole screen of $DISPLAY, as `import -window root` takes it, read straight from the X server
// (many times faster); empty when there is no X server.
display::Image screen();

} // namespace e2e
