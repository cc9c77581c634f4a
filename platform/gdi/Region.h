#pragma once

#include "PlatformTypes.h"

#include <vector>

namespace gdi {

// Rectangle arithmetic on the platform's RECT: right and bottom are exclusive.
inline bool isEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}
RECT intersect(const RECT& a, const RECT& b);
RECT offset(const RECT& r, int dx, int dy); // pins coordinates at the 32-bit range's edge
bool contains(const RECT& r, POINT p);
bool operator==(const RECT& a, const RECT& b);
// Inline for the drawing calls' quick tests: whether two rectangles share a pixel, whether outer holds
// every pixel of a non-empty inner.
inline bool overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom && a.left < a.right
        && a.top < a.bottom && b.left < b.right && b.top < b.bottom;
}
inline bool covers(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// A set of pixels held as disjoint, non-empty rectangles. Used for clip regions and update regions.
class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);

    bool empty() const { return m_rects.empty(); }
    const std::vector<RECT>& rects() const { return m_rects; }
    RECT bounds() const;
    bool contains(POINT p) const;
    long long area() const; // saturates at the largest long long

    void clear() { m_rects.clear(); }
    void add(const RECT& r);
    void add(const Region& other);
    void subtract(const RECT& r);
    void subtract(const Region& other);
    void intersect(const RECT& r);
    void intersect(const Region& other);
    // Coordinates moved past the 32-bit range are pinned to its edge.
    void offset(int dx, int dy);

    // Same set of pixels, whatever the rectangles.
    bool sameArea(const Region& other) const;

private:
    void coalesce();

    std::vector<RECT> m_rects;
};

} // namespace gdi
