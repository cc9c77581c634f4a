#pragma once

#include "Pixel.h"
#include "PlainAreas.h"
#include "Region.h"

#include <cassert>
#include <cstddef>
#include <vector>

namespace gdi {

// Write access to the rows of one rectangle of a surface, handed out by Surface::write.
class PixelRows {
public:
    // The row's first pixel (x = 0), for writing at x in the rectangle's columns.
    Pixel* row(int y) const
    {
        assert(y >= m_rect.top && y < m_rect.bottom && "a write outside the rectangle it announced");
        return m_first + static_cast<std::size_t>(y) * m_stride;
    }
    const RECT& rect() const { return m_rect; }

private:
    friend class Surface;
    PixelRows(Pixel* first, std::size_t stride, const RECT& rect)
        : m_first(first)
        , m_stride(stride)
        , m_rect(rect)
    { }

    Pixel* m_first;
    std::size_t m_stride;
    RECT m_rect;
};

// A 32-bit drawing surface: the pixels of a bitmap or of a top-level window, where they are known to be
// one plain colour, and where they changed since that was last taken (its damage).
//
// Every change to the pixels, by any writer and on any kind of surface, goes through fill, write,
// setPixel or resize here, which keep the plain-colour knowledge and the damage true together: a
// writer that went around them would make a later fill skip pixels it must change.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Pixel fill = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    const Pixel* row(int y) const
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    Pixel pixel(int x, int y) const { return row(y)[x]; }
    const std::vector<Pixel>& pixels() const { return m_pixels; }

    // Gives every pixel of rect (clipped to the surface) the colour, writing only those not known to have
    // it already. The damage grows by the bounds of the pixels that really changed.
    void fill(const RECT& rect, Pixel color);
    // Hands out the rows of rect (which must lie on the surface) for writing anything there: the surface
    // forgets what it knew of those pixels and counts all of them as damage.
    PixelRows write(const RECT& rect);
    void setPixel(int x, int y, Pixel p) { write(RECT {x, y, x + 1, y + 1}).row(y)[x] = p; }

    // Resizing keeps the pixels that still fit and fills the new area, which is damage.
    void resize(int width, int height, Pixel fill = 0);

    // Where pixels changed since the last call, emptying it; damage in very many pieces is kept as
    // their bounds.
    Region takeDamage();

private:
    Pixel* mutableRow(int y)
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    void addDamage(const RECT& rect);
    void plainFill(const RECT& r, Pixel color);
    // Writes the pixels of r that are not the colour, returning the bounds of those (empty if none).
    RECT scanFill(const RECT& r, Pixel color);

    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
    PlainAreas m_plain;
    Region m_damage;
};

} // namespace gdi
