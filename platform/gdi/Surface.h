#pragma once

#include "PlatformTypes.h"

#include <cstdint>
#include <vector>

namespace gdi {

// Pixels are 0x00RRGGBB, rows top-down, no padding.
using Pixel = std::uint32_t;

constexpr Pixel toPixel(COLORREF c)
{
    return (static_cast<Pixel>(GetRValue(c)) << 16) | (static_cast<Pixel>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF toColorRef(Pixel p)
{
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// A 32-bit drawing surface: the pixels of a bitmap or of a top-level window.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Pixel fill = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    Pixel* row(int y)
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    const Pixel* row(int y) const
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    Pixel pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, Pixel p) { row(y)[x] = p; }
    const std::vector<Pixel>& pixels() const { return m_pixels; }

    // Resizing keeps the pixels that still fit and fills the new area.
    void resize(int width, int height, Pixel fill = 0);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
};

} // namespace gdi
