#include "Region.h"

#include <algorithm>
#include <cstdint>

namespace gdi {

RECT intersect(const RECT& a, const RECT& b)
{
    RECT r {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
    if (isEmpty(r))
        return {0, 0, 0, 0};
    return r;
}

namespace {

// Moving a coordinate past the 32-bit range pins it to the range's edge instead of wrapping.
LONG shifted(LONG v, int d)
{
    long long s = static_cast<long long>(v) + d;
    return static_cast<LONG>(std::clamp<long long>(s, INT32_MIN, INT32_MAX));
}

} // namespace

RECT offset(const RECT& r, int dx, int dy)
{
    return {shifted(r.left, dx), shifted(r.top, dy), shifted(r.right, dx), shifted(r.bottom, dy)};
}

bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// Appends the parts of r outside cut, as at most four rectangles.
void appendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out)
{
    RECT c = intersect(r, cut);
    if (isEmpty(c)) {
        out.push_back(r);
        return;
    }
    if (r.top < c.top)
        out.push_back({r.left, r.top, r.right, c.top});
    if (c.bottom < r.bottom)
        out.push_back({r.left, c.bottom, r.right, r.bottom});
    if (r.left < c.left)
        out.push_back({r.left, c.top, c.left, c.bottom});
    if (c.right < r.right)
        out.push_back({c.right, c.top, r.right, c.bottom});
}

} // namespace

Region::Region(const RECT& r)
{
    if (!isEmpty(r))
        m_rects.push_back(r);
}

RECT Region::bounds() const
{
    if (m_rects.empty())
        return {0, 0, 0, 0};
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(POINT p) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [p](const RECT& r) { return gdi::contains(r, p); });
}

long long Region::area() const
{
    // A region can span the whole 32-bit plane, which is more pixels than a long long counts: saturate.
    constexpr auto kMax = static_cast<unsigned long long>(INT64_MAX);
    unsigned long long total = 0;
    for (const RECT& r : m_rects) {
        auto w = static_cast<unsigned long long>(static_cast<long long>(r.right) - r.left);
        auto h = static_cast<unsigned long long>(static_cast<long long>(r.bottom) - r.top);
        unsigned long long piece = w * h; // below 2^64: each side is below 2^32
        total = piece > kMax - total ? kMax : total + piece;
    }
    return static_cast<long long>(total);
}

void Region::add(const RECT& r)
{
    if (isEmpty(r))
        return;
    // Keep the rectangles disjoint: add only the parts of r not already covered. Only rectangles that
    // meet r can cut it, and its pieces are rebuilt in the same two buffers: every allocation costs a
    // stack trace in the sanitizer builds, and a region of many rectangles made one for each of them.
    auto meetsR = [&r](const RECT& existing) { return overlaps(existing, r); };
    auto first = std::find_if(m_rects.begin(), m_rects.end(), meetsR);
    if (first == m_rects.end()) {
        m_rects.push_back(r);
        coalesce();
        return;
    }
    std::vector<RECT> pieces {r};
    std::vector<RECT> next;
    for (auto it = first; it != m_rects.end(); ++it) {
        if (!meetsR(*it))
            continue;
        next.clear();
        for (const RECT& p : pieces)
            appendDifference(p, *it, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
    coalesce();
}

void Region::add(const Region& other)
{
    for (const RECT& r : other.m_rects)
        add(r);
}

void Region::subtract(const RECT& r)
{
    if (isEmpty(r) || m_rects.empty())
        return;
    // Rectangles that r misses stay as they are; the region is merged all the same, as after any cut.
    if (std::none_of(
            m_rects.begin(), m_rects.end(), [&r](const RECT& existing) { return overlaps(existing, r); })) {
        coalesce();
        return;
    }
    std::vector<RECT> next;
    next.reserve(m_rects.size() + 4);
    for (const RECT& existing : m_rects)
        appendDifference(existing, r, next);
    m_rects.swap(next);
    coalesce();
}

void Region::subtract(const Region& other)
{
    for (const RECT& r : other.m_rects)
        subtract(r);
}

void Region::intersect(const RECT& r)
{
    std::vector<RECT> next;
    for (const RECT& existing : m_rects) {
        RECT c = gdi::intersect(existing, r);
        if (!isEmpty(c))
            next.push_back(c);
    }
    m_rects.swap(next);
}

void Region::intersect(const Region& other)
{
    std::vector<RECT> next;
    for (const RECT& a : m_rects) {
        for (const RECT& b : other.m_rects) {
            RECT c = gdi::intersect(a, b);
            if (!isEmpty(c))
                next.push_back(c);
        }
    }
    m_rects.swap(next);
}

void Region::offset(int dx, int dy)
{
    for (RECT& r : m_rects)
        r = gdi::offset(r, dx, dy);
    // Rectangles pinned against the edge of the coordinate range may have become empty.
    std::erase_if(m_rects, [](const RECT& r) { return isEmpty(r); });
}

bool Region::sameArea(const Region& other) const
{
    Region a = *this;
    a.subtract(other);
    Region b = other;
    b.subtract(*this);
    return a.empty() && b.empty();
}

// Merges rectangles that share a whole edge, so repeated invalidation does not fragment the region.
void Region::coalesce()
{
    bool merged = true;
    while (merged && m_rects.size() > 1) {
        merged = false;
        for (std::size_t i = 0; i < m_rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < m_rects.size(); ++j) {
                RECT& a = m_rects[i];
                const RECT& b = m_rects[j];
                bool sameColumns = a.left == b.left && a.right == b.right;
                bool sameRows = a.top == b.top && a.bottom == b.bottom;
                if (sameColumns && (a.bottom == b.top || b.bottom == a.top)) {
                    a.top = std::min(a.top, b.top);
                    a.bottom = std::max(a.bottom, b.bottom);
                } else if (sameRows && (a.right == b.left || b.right == a.left)) {
                    a.left = std::min(a.left, b.left);
                    a.right = std::max(a.right, b.right);
                } else {
                    continue;
                }
                m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
}

} // namespace gdi
