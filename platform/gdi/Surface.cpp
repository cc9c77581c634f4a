#include "Surface.h"

#include <algorithm>

namespace gdi {

namespace {

// Damage in more pieces than this becomes its bounds: presenting a little more costs less than
// keeping a region that grows with every write nobody takes.
constexpr std::size_t kMaxDamageRects = 64;

RECT unite(const RECT& a, const RECT& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom)};
}

// The first pixel in [0, n) that is not p, or n. Blocks are tested whole, which the compiler vectorises.
std::size_t firstOther(const Pixel* row, std::size_t n, Pixel p)
{
    constexpr std::size_t kBlock = 16;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        Pixel differs = 0;
        for (std::size_t k = 0; k < kBlock; ++k)
            differs |= row[i + k] ^ p;
        if (differs)
            break;
    }
    for (; i < n; ++i) {
        if (row[i] != p)
            return i;
    }
    return n;
}

// The last pixel in [0, n) that is not p; only called when there is one.
std::size_t lastOther(const Pixel* row, std::size_t n, Pixel p)
{
    std::size_t i = n;
    while (i > 0 && row[i - 1] == p)
        --i;
    return i - 1;
}

// width × height pixels of one colour. Only the first row is written pixel by pixel and the others are
// copies of it: in the sanitizer builds a loop of stores is checked store by store, which made filling
// a new window's buffers (this and the display's) up to a fifth of the fuzzer's time, while a copy is
// checked once as a whole.
std::vector<Pixel> plainPixels(int width, int height, Pixel color)
{
    std::vector<Pixel> row(static_cast<std::size_t>(width), color);
    std::vector<Pixel> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        pixels.insert(pixels.end(), row.begin(), row.end());
    return pixels;
}

} // namespace

Surface::Surface(int width, int height, Pixel fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(plainPixels(m_width, m_height, fill))
{
    m_plain.record(RECT {0, 0, m_width, m_height}, fill);
}

void Surface::fill(const RECT& rect, Pixel color)
{
    RECT r = intersect(rect, RECT {0, 0, m_width, m_height});
    if (isEmpty(r))
        return;
    RECT changed {0, 0, 0, 0};
    if (m_plain.empty()) {
        changed = scanFill(r, color);
    } else {
        // Known to be another colour: every pixel changes, so no need to look. Not known: look.
        m_plain.split(
            r, color,
            [&](const RECT& part) {
                plainFill(part, color);
                changed = unite(changed, part);
            },
            [&](const RECT& part) { changed = unite(changed, scanFill(part, color)); });
    }
    m_plain.record(r, color);
    addDamage(changed);
}

PixelRows Surface::write(const RECT& rect)
{
    assert(rect.left >= 0 && rect.top >= 0 && rect.right <= m_width && rect.bottom <= m_height
        && "a write beyond the surface");
    RECT r = rect;
    if (!covers(RECT {0, 0, m_width, m_height}, r))
        r = intersect(r, RECT {0, 0, m_width, m_height});
    m_plain.forget(r);
    addDamage(r);
    return PixelRows(m_pixels.data(), static_cast<std::size_t>(m_width), r);
}

void Surface::resize(int width, int height, Pixel fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;
    std::vector<Pixel> pixels = plainPixels(width, height, fill);
    int keepWidth = std::min(width, m_width);
    int keepHeight = std::min(height, m_height);
    for (int y = 0; y < keepHeight; ++y)
        std::copy_n(
            row(y), keepWidth, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);

    RECT kept {0, 0, keepWidth, keepHeight};
    m_plain.clip(kept);
    m_damage.intersect(kept);
    Region added(RECT {0, 0, width, height});
    added.subtract(kept);
    for (const RECT& r : added.rects()) {
        m_plain.record(r, fill);
        addDamage(r);
    }
}

Region Surface::takeDamage()
{
    Region damage = std::move(m_damage);
    m_damage.clear();
    return damage;
}

void Surface::addDamage(const RECT& rect)
{
    if (isEmpty(rect))
        return;
    // Drawing the same place again, as a program does, adds nothing: say so without building pieces.
    const std::vector<RECT>& rects = m_damage.rects();
    if (std::any_of(rects.begin(), rects.end(), [&](const RECT& d) { return covers(d, rect); }))
        return;
    m_damage.add(rect);
    if (m_damage.rects().size() > kMaxDamageRects)
        m_damage = Region(m_damage.bounds());
}

void Surface::plainFill(const RECT& r, Pixel color)
{
    auto width = static_cast<std::size_t>(r.right - r.left);
    if (r.left == 0 && r.right == m_width) {
        // Whole rows are contiguous: one fill for the lot.
        std::fill_n(mutableRow(r.top), width * static_cast<std::size_t>(r.bottom - r.top), color);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y)
        std::fill_n(mutableRow(y) + r.left, width, color);
}

RECT Surface::scanFill(const RECT& r, Pixel color)
{
    auto width = static_cast<std::size_t>(r.right - r.left);
    long long changedLeft = r.right;
    long long changedRight = r.left;
    long long changedTop = r.bottom;
    long long changedBottom = r.top;
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* row = mutableRow(y) + r.left;
        std::size_t first = firstOther(row, width, color);
        if (first == width)
            continue;
        std::size_t last = lastOther(row, width, color);
        std::fill(row + first, row + last + 1, color);
        changedLeft = std::min<long long>(changedLeft, r.left + static_cast<long long>(first));
        changedRight = std::max<long long>(changedRight, r.left + static_cast<long long>(last) + 1);
        changedTop = std::min<long long>(changedTop, y);
        changedBottom = y + 1;
    }
    if (changedTop >= changedBottom)
        return {0, 0, 0, 0};
    return {static_cast<LONG>(changedLeft), static_cast<LONG>(changedTop), static_cast<LONG>(changedRight),
        static_cast<LONG>(changedBottom)};
}

} // namespace gdi
