#pragma once

#include "Pixel.h"
#include "Region.h"

#include <vector>

namespace gdi {

// What a surface knows of where its pixels are one plain colour: for a few colours, a region whose
// every pixel has that colour. It may know less than is true (it lets go of detail that grows too
// fine), never more, since a fill trusts it to leave pixels alone.
class PlainAreas {
public:
    bool empty() const { return m_areas.empty(); }

    // Calls other(part) for each part of r known to be a colour other than c and unknown(part) for each
    // part not known; parts known to be c are left out. The parts are disjoint and cover the rest of r.
    template <typename Other, typename Unknown>
    void split(const RECT& r, Pixel c, Other&& other, Unknown&& unknown) const;

    // The pixels of r were written with anything: nothing is known of them any more.
    void forget(const RECT& r);
    // Every pixel of r is now c.
    void record(const RECT& r, Pixel c);
    // The surface shrank to bounds.
    void clip(const RECT& bounds);

private:
    struct Area {
        Pixel color = 0;
        Region region;
        RECT bounds {0, 0, 0, 0};
    };

    // Subtracts r from the area, returning false when the area did not meet r.
    static bool subtractFrom(Area& area, const RECT& r);
    static void simplify(Area& area);

    std::vector<Area> m_areas; // the most recently filled colour first
};

template <typename Other, typename Unknown>
void PlainAreas::split(const RECT& r, Pixel c, Other&& other, Unknown&& unknown) const
{
    Region rest(r);
    for (const Area& area : m_areas) {
        if (rest.empty())
            break;
        if (!overlaps(area.bounds, r))
            continue;
        for (const RECT& known : area.region.rects()) {
            RECT part = intersect(known, r);
            if (isEmpty(part))
                continue;
            if (area.color != c)
                other(part);
            rest.subtract(part);
        }
    }
    for (const RECT& part : rest.rects())
        unknown(part);
}

} // namespace gdi
