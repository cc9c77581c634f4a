/*
 * Keeps, for up to eight colours, a region known to hold that colour, the most recently filled
 * first. record first forgets r everywhere, so areas stay disjoint, then adds r to its colour's
 * area and moves that area to the front, dropping the last colour when all eight are taken. forget
 * subtracts and clip intersects. simplify keeps the 16 largest rectangles once an area exceeds 32;
 * dropping knowledge only makes fills look at more pixels.
 */
#include "PlainAreas.h"

#include <algorithm>

namespace gdi {

namespace {

// Beyond these the knowledge costs more to keep than it saves: a fill looks at the pixels instead.
constexpr std::size_t kMaxColors = 8;
constexpr std::size_t kMaxRects = 32;
constexpr std::size_t kKeptRects = 16;

long long pixelCount(const RECT& r)
{
    return (static_cast<long long>(r.right) - r.left) * (static_cast<long long>(r.bottom) - r.top);
}

} // namespace

bool PlainAreas::subtractFrom(Area& area, const RECT& r)
{
    // The bounds test rejects most areas without walking their rectangles.
    if (!overlaps(area.bounds, r))
        return false;
    const std::vector<RECT>& rects = area.region.rects();
    // Region::subtract would still coalesce on a miss; skipping it saves that pass.
    if (std::none_of(rects.begin(), rects.end(), [&](const RECT& k) { return overlaps(k, r); }))
        return false;
    area.region.subtract(r);
    area.bounds = area.region.bounds();
    return true;
}

// Keeps the largest rectangles of an area that has split into too many: they save the most.
void PlainAreas::simplify(Area& area)
{
    if (area.region.rects().size() <= kMaxRects)
        return;
    std::vector<RECT> rects = area.region.rects();
    std::partial_sort(rects.begin(), rects.begin() + kKeptRects, rects.end(),
        [](const RECT& a, const RECT& b) { return pixelCount(a) > pixelCount(b); });
    Region kept;
    for (std::size_t i = 0; i < kKeptRects; ++i)
        kept.add(rects[i]);
    area.region = std::move(kept);
    area.bounds = area.region.bounds();
}

void PlainAreas::forget(const RECT& r)
{
    if (isEmpty(r))
        return;
    bool emptied = false;
    for (Area& area : m_areas) {
        if (subtractFrom(area, r)) {
            simplify(area);
            emptied = emptied || area.region.empty();
        }
    }
    // Empty areas are swept out only when a subtraction left one.
    if (emptied)
        std::erase_if(m_areas, [](const Area& a) { return a.region.empty(); });
}

void PlainAreas::record(const RECT& r, Pixel c)
{
    if (isEmpty(r))
        return;
    // A pixel can be only one colour, so r leaves every other area first.
    forget(r);
    auto found = std::find_if(m_areas.begin(), m_areas.end(), [c](const Area& a) { return a.color == c; });
    if (found != m_areas.end()) {
        // Moves the found area to the front, keeping the others in order.
        std::rotate(m_areas.begin(), found, found + 1);
    } else {
        // Dropping the least recently filled colour only loses knowledge.
        if (m_areas.size() == kMaxColors)
            m_areas.pop_back();
        // The r given as bounds is replaced once r joins the region below.
        m_areas.insert(m_areas.begin(), Area {c, Region {}, r});
    }
    Area& area = m_areas.front();
    area.region.add(r);
    area.bounds = area.region.bounds();
    simplify(area);
}

void PlainAreas::clip(const RECT& bounds)
{
    for (Area& area : m_areas) {
        area.region.intersect(bounds);
        area.bounds = area.region.bounds();
    }
    // Areas wholly outside the new size are dropped.
    std::erase_if(m_areas, [](const Area& a) { return a.region.empty(); });
}

} // namespace gdi
