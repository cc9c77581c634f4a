#pragma once

#include "PlatformTypes.h"

#include <cstdint>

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

} // namespace gdi
