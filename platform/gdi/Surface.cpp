#include "Surface.h"

#include <algorithm>

namespace gdi {

Surface::Surface(int width, int height, Pixel fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill)
{ }

void Surface::resize(int width, int height, Pixel fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;
    std::vector<Pixel> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    int keepWidth = std::min(width, m_width);
    int keepHeight = std::min(height, m_height);
    for (int y = 0; y < keepHeight; ++y)
        std::copy_n(
            row(y), keepWidth, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
}

} // namespace gdi
