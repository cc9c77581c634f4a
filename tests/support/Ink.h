#pragma once

// Where something is drawn: the bounds of every pixel that is not the background.

#include "Image.h"
#include "Surface.h"

#include <cstdint>

namespace test {

// The smallest rectangle holding every pixel of the area that differs from the background, in the
// image's coordinates; all zero if there is none.
RECT inkBounds(const display::Image& image, std::uint32_t background, RECT area);
RECT inkBounds(const display::Image& image, std::uint32_t background);
RECT inkBounds(const gdi::Surface& surface, gdi::Pixel background);

} // namespace test
