#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace display {

// A picture in memory, pixels 0x00RRGGBB in rows top-down without padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Throws std::out_of_range outside the picture, so a test reading a wrong pixel fails loudly.
    std::uint32_t pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            throw std::out_of_range("pixel outside the image");
        return pixels.at(
            static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    }
};

} // namespace display
