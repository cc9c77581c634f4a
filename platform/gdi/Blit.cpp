// Fills and bit-block copies. Coordinates are logical; they are moved by the context's origin and
// clipped in 64-bit arithmetic, so any 32-bit input is safe.

#include "GdiObjects.h"
#include "StockObjects.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gdi {

namespace {

// A rectangle in surface coordinates before clipping, wide enough for any sum of two 32-bit values.
struct WideRect {
    long long left;
    long long top;
    long long right;
    long long bottom;
};

long long clampTo(long long v, long long low, long long high)
{
    return std::clamp(v, low, high);
}

// Clamping to the surface loses nothing: everything outside it is clipped away anyway.
RECT clampToSurface(const WideRect& r, const Surface& s)
{
    return {static_cast<LONG>(clampTo(r.left, 0, s.width())),
        static_cast<LONG>(clampTo(r.top, 0, s.height())), static_cast<LONG>(clampTo(r.right, 0, s.width())),
        static_cast<LONG>(clampTo(r.bottom, 0, s.height()))};
}

// Calls f with each part of area (in surface coordinates, inside the surface) the context may draw.
template <typename F> void forEachClipRect(const DeviceContext& dc, const RECT& area, F&& f)
{
    if (isEmpty(area))
        return;
    if (dc.kind == DeviceContext::Kind::Memory) {
        f(area);
        return;
    }
    for (const RECT& c : dc.clip.rects()) {
        RECT r = intersect(c, area);
        if (!isEmpty(r))
            f(r);
    }
}

constexpr Pixel kMonoWhite = 0xFFFFFF;
constexpr Pixel kMonoBlack = 0;

// A monochrome bitmap holds only black and white; a colour filled into one becomes the nearer.
Pixel toMonochrome(Pixel p)
{
    int sum
        = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) + static_cast<int>(p & 0xFF);
    return sum >= 3 * 128 ? kMonoWhite : kMonoBlack;
}

bool isMonochrome(const DeviceContext& dc)
{
    if (dc.kind != DeviceContext::Kind::Memory)
        return false;
    const Bitmap* b = lookupBitmap(dc.bitmap);
    return b && b->bitsPerPixel == 1;
}

void fillWide(DeviceContext& dc, const WideRect& logical, Pixel p)
{
    if (isMonochrome(dc))
        p = toMonochrome(p);
    Surface& s = *dc.target();
    WideRect onSurface {logical.left + dc.origin.x, logical.top + dc.origin.y, logical.right + dc.origin.x,
        logical.bottom + dc.origin.y};
    forEachClipRect(dc, clampToSurface(onSurface, s), [&](const RECT& r) { s.fill(r, p); });
}

// How a copy between formats changes its pixels, by the platform's documented rules: from colour to
// monochrome, the source context's background colour becomes white and every other colour black; from
// monochrome to colour, white becomes the destination's background colour and black its text colour.
struct Conversion {
    enum class Kind { None, ToMonochrome, FromMonochrome } kind = Kind::None;
    Pixel background = 0; // ToMonochrome: the source's; FromMonochrome: the destination's
    Pixel text = 0; // FromMonochrome: the destination's
};

Conversion conversionBetween(const DeviceContext& from, const DeviceContext& to)
{
    bool fromMono = isMonochrome(from);
    bool toMono = isMonochrome(to);
    if (fromMono == toMono)
        return {};
    if (toMono)
        return {Conversion::Kind::ToMonochrome, toPixel(from.bkColor), 0};
    return {Conversion::Kind::FromMonochrome, toPixel(to.bkColor), toPixel(to.textColor)};
}

// Rows of count pixels, strides in pixels; the format test stays outside the loops.
void copyRows(const Pixel* from, std::size_t fromStride, Pixel* to, std::size_t toStride, std::size_t count,
    int rows, const Conversion& conversion)
{
    switch (conversion.kind) {
    case Conversion::Kind::ToMonochrome:
        for (int y = 0; y < rows; ++y, from += fromStride, to += toStride)
            std::transform(from, from + count, to,
                [&](Pixel p) { return p == conversion.background ? kMonoWhite : kMonoBlack; });
        return;
    case Conversion::Kind::FromMonochrome:
        for (int y = 0; y < rows; ++y, from += fromStride, to += toStride)
            std::transform(from, from + count, to,
                [&](Pixel p) { return p == kMonoWhite ? conversion.background : conversion.text; });
        return;
    case Conversion::Kind::None:
        break;
    }
    for (int y = 0; y < rows; ++y, from += fromStride, to += toStride)
        std::copy_n(from, count, to);
}

} // namespace

Region takeDamage(HDC hdc)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || dc->kind != DeviceContext::Kind::Surface)
        return {};
    return dc->target()->takeDamage();
}

void fillRect(DeviceContext& dc, const RECT& rect, COLORREF color)
{
    fillWide(dc, {rect.left, rect.top, rect.right, rect.bottom}, toPixel(color));
}

} // namespace gdi

// A negative width or height gives the rectangle between (x, y) and (x + width, y + height), as the
// platform documents for its block transfers: the rectangle is normalised, never mirrored.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc)
        return FALSE;
    COLORREF color;
    switch (rop) {
    case WHITENESS:
        color = RGB(255, 255, 255);
        break;
    case BLACKNESS:
        color = RGB(0, 0, 0);
        break;
    case PATCOPY:
        color = gdi::brushColor(*dc);
        break;
    default:
        return FALSE;
    }
    long long left = x;
    long long top = y;
    long long right = left + width;
    long long bottom = top + height;
    gdi::fillWide(*dc,
        {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)},
        gdi::toPixel(color));
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc || !rect)
        return 0;
    COLORREF color;
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value >= 1 && value <= 64) {
        // A system colour passed as COLOR_x + 1.
        int index = static_cast<int>(value) - 1;
        if (!gdi::isSystemColor(index))
            return 0;
        color = GetSysColor(index);
    } else if (const gdi::Brush* b = gdi::lookupBrush(brush)) {
        color = b->color;
    } else {
        return 0;
    }
    gdi::fillRect(*dc, *rect, color);
    return 1;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    if (rop == WHITENESS || rop == BLACKNESS || rop == PATCOPY)
        return PatBlt(dst, x, y, width, height, rop);
    gdi::DeviceContext* to = gdi::lookupDC(dst);
    gdi::DeviceContext* from = gdi::lookupDC(src);
    if (!to || !from || rop != SRCCOPY)
        return FALSE;

    long long w = width;
    long long h = height;
    long long dx = x;
    long long dy = y;
    long long sx = srcX;
    long long sy = srcY;
    if (w < 0) {
        dx += w;
        sx += w;
        w = -w;
    }
    if (h < 0) {
        dy += h;
        sy += h;
        h = -h;
    }
    gdi::Surface& target = *to->target();
    const gdi::Surface& source = *from->target();
    dx += to->origin.x;
    dy += to->origin.y;
    sx += from->origin.x;
    sy += from->origin.y;
    // Source coordinates are destination coordinates plus this shift.
    long long shiftX = sx - dx;
    long long shiftY = sy - dy;
    // Only destination pixels whose source lies on the source surface change.
    gdi::WideRect area {std::max(dx, -shiftX), std::max(dy, -shiftY),
        std::min(dx + w, source.width() - shiftX), std::min(dy + h, source.height() - shiftY)};
    RECT clipped = gdi::clampToSurface(area, target);
    if (gdi::isEmpty(clipped))
        return TRUE;

    gdi::Conversion conversion = gdi::conversionBetween(*from, *to);
    if (&target == &source) {
        // Copy the source out first: clip rectangles of the destination may overlap the source.
        auto areaWidth = static_cast<std::size_t>(clipped.right - clipped.left);
        std::vector<gdi::Pixel> saved(areaWidth * static_cast<std::size_t>(clipped.bottom - clipped.top));
        gdi::copyRows(source.row(static_cast<int>(clipped.top + shiftY)) + (clipped.left + shiftX),
            static_cast<std::size_t>(source.width()), saved.data(), areaWidth, areaWidth,
            clipped.bottom - clipped.top, gdi::Conversion {});
        gdi::forEachClipRect(*to, clipped, [&](const RECT& r) {
            const gdi::Pixel* first = saved.data() + static_cast<std::size_t>(r.top - clipped.top) * areaWidth
                + static_cast<std::size_t>(r.left - clipped.left);
            gdi::copyRows(first, areaWidth, target.write(r).row(r.top) + r.left,
                static_cast<std::size_t>(target.width()), static_cast<std::size_t>(r.right - r.left),
                r.bottom - r.top, conversion);
        });
        return TRUE;
    }
    gdi::forEachClipRect(*to, clipped, [&](const RECT& r) {
        const gdi::Pixel* first = source.row(static_cast<int>(r.top + shiftY)) + (r.left + shiftX);
        gdi::copyRows(first, static_cast<std::size_t>(source.width()), target.write(r).row(r.top) + r.left,
            static_cast<std::size_t>(target.width()), static_cast<std::size_t>(r.right - r.left),
            r.bottom - r.top, conversion);
    });
    return TRUE;
}
