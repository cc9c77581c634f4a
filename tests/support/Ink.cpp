/*
 * Finds the rectangle around every pixel that differs from the background. The area overload clips
 * the area to the image and grows a rectangle from inverted extremes; the other overloads pass the
 * whole image, with a surface first converted through toImage.
 */
#include "Ink.h"

#include "GdiInternal.h"
#include "PixelAssert.h"

#include <algorithm>
#include <climits>

namespace test {

RECT inkBounds(const display::Image& image, std::uint32_t background, RECT area)
{
    RECT ink {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, image.height); ++y) {
        for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, image.width); ++x) {
            if (image.pixel(x, y) == background)
                continue;
            // Right and bottom are exclusive: a single ink pixel at (3, 5) gives {3, 5, 4, 6}.
            ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                std::max<LONG>(ink.bottom, y + 1)};
        }
    }
    // If left is still INT_MAX, no ink pixel was found.
    return ink.left == INT_MAX ? RECT {0, 0, 0, 0} : ink;
}

RECT inkBounds(const display::Image& image, std::uint32_t background)
{
    return inkBounds(image, background, RECT {0, 0, image.width, image.height});
}

RECT inkBounds(const gdi::Surface& surface, gdi::Pixel background)
{
    return inkBounds(toImage(surface), background);
}

} // namespace test
