/*
 * Reads a message box's icon from a picture of the box's client area, as colour, shape and sign.
 * iconIn marks pixels whose channels lie far apart as coloured and takes the largest touching
 * group of them as the icon's body. A fill from the edge of the body's bounds then splits the
 * remaining pixels into those around the body and those enclosed by it, which form the sign. The
 * share of the bounds that is enclosed gives the shape, the body's mean hue gives the colour, and
 * the sizes of the sign's parts give its letter. A known combination of all three names the kind,
 * and words() puts the result in a sentence.
 */
#include "BoxIcon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sidebyside {

namespace {

// A pixel is coloured when its channels are this far apart: no grey of a box, a button or a shadow is.
constexpr int kColoured = 60;
// The sign's parts are at least this many pixels: fewer are the smoothing of its edge.
constexpr int kSmallestPart = 3;

int spread(std::uint32_t p)
{
    // For 0x2060C0, r is 32, g is 96 and b is 192, so the spread is 160 and the pixel counts as
    // coloured; any grey such as 0x808080 spreads 0.
    int r = static_cast<int>((p >> 16) & 0xFF);
    int g = static_cast<int>((p >> 8) & 0xFF);
    int b = static_cast<int>(p & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b});
}

// The parts of a set of pixels that touch, each as its pixels' indices, in a w by h grid.
std::vector<std::vector<int>> partsOf(const std::vector<bool>& in, int w, int h)
{
    std::vector<std::vector<int>> parts;
    std::vector<bool> seen(in.size(), false);
    // Parts come out in the row order of their first pixel; a pixel is marked seen as soon as it
    // is queued, so it belongs to one part only.
    for (int start = 0; start < w * h; ++start) {
        if (!in[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)])
            continue;
        std::vector<int> part {start};
        seen[static_cast<std::size_t>(start)] = true;
        // The part itself serves as the queue: k walks it while new neighbours are appended,
        // giving a breadth-first fill.
        for (std::size_t k = 0; k < part.size(); ++k) {
            int x = part[k] % w;
            int y = part[k] / w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx;
                    int ny = y + dy;
                    int n = ny * w + nx;
                    // The eight neighbours, diagonals included, count as touching; the grid test
                    // comes first in the ||, so in is only read at indices inside the grid.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || !in[static_cast<std::size_t>(n)]
                        || seen[static_cast<std::size_t>(n)])
                        continue;
                    seen[static_cast<std::size_t>(n)] = true;
                    part.push_back(n);
                }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// The part must not be empty, since the box is dereferenced; partsOf never makes an empty part.
Box boundsOf(const std::vector<int>& part, int w)
{
    std::optional<Box> box;
    for (int i : part)
        extend(box, i % w, i / w);
    return *box;
}

std::string colourOf(const display::Image& img, const std::vector<int>& body)
{
    // The mean of the body's colours, as a hue.
    double r = 0;
    double g = 0;
    double b = 0;
    int n = 0;
    for (int i : body) {
        std::uint32_t p = img.pixels[static_cast<std::size_t>(i)];
        r += (p >> 16) & 0xFF;
        g += (p >> 8) & 0xFF;
        b += p & 0xFF;
        ++n;
    }
    // n is never zero here, because iconIn only passes the largest part, and that part has at
    // least one pixel.
    r /= n;
    g /= n;
    b /= n;
    // The hue is the angle of the colour in the chromatic plane: red (255, 0, 0) gives 0°, yellow
    // (255, 255, 0) atan2(441.7, 255), which is 60°, and blue (0, 0, 255) gives −120°, raised to
    // 240° below.
    double hue = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / std::numbers::pi;
    if (hue < 0)
        hue += 360;
    // Hues outside the three bands, such as 25° or 120°, are returned as "hue N" and so never
    // match a kind.
    if (hue >= 180 && hue < 260)
        return "blue";
    if (hue >= 30 && hue < 70)
        return "yellow";
    if (hue < 20 || hue >= 330)
        return "red";
    return "hue " + std::to_string(static_cast<int>(hue));
}

std::string signOf(std::vector<Box> parts)
{
    // Sorted by top, so with two parts parts[0] is the upper one.
    std::sort(parts.begin(), parts.end(), [](const Box& a, const Box& b) { return a.top < b.top; });
    // A single part at least 0.7 times as wide as it is tall is a cross; a narrower single part
    // falls through to "1 parts".
    if (parts.size() == 1 && parts[0].width() * 10 >= parts[0].height() * 7)
        return "x";
    if (parts.size() == 2) {
        const Box& upper = parts[0];
        const Box& lower = parts[1];
        // A dot above a taller stem makes an i; otherwise the upper part is the stem of ! or the
        // hook of ?, which is wider: a hook 6 wide and 10 high gives 60 ≥ 60, so "?".
        if (upper.height() < lower.height())
            return "i";
        return upper.width() * 10 >= upper.height() * 6 ? "?" : "!";
    }
    return std::to_string(parts.size()) + " parts";
}

} // namespace

std::string IconSeen::words() const
{
    std::string look = "a " + colour + " " + shape + " with " + sign;
    // For example "warning (a yellow triangle with !)", or "an icon of no kind: a hue 120 disc
    // with 1 parts".
    return kind.empty() ? "an icon of no kind: " + look : kind + " (" + look + ")";
}

std::optional<IconSeen> iconIn(const display::Image& box)
{
    int w = box.width;
    int h = box.height;
    std::vector<bool> coloured(box.pixels.size());
    for (std::size_t i = 0; i < box.pixels.size(); ++i)
        coloured[i] = spread(box.pixels[i]) >= kColoured;
    std::vector<std::vector<int>> parts = partsOf(coloured, w, h);
    // A picture with no coloured pixel at all has no icon.
    if (parts.empty())
        return std::nullopt;
    // Among parts of equal size, max_element keeps the first, which is the one that starts
    // highest.
    const std::vector<int>& body = *std::max_element(
        parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    IconSeen seen;
    seen.place = boundsOf(body, w);
    const Box& p = seen.place;

    // Within the body's bounds: what is reached from the edge without crossing the body lies around
    // it; what is not, and is not the body, is the sign on it.
    int bw = p.width();
    int bh = p.height();
    std::vector<bool> isBody(static_cast<std::size_t>(bw * bh), false);
    for (int i : body)
        isBody[static_cast<std::size_t>((i / w - p.top) * bw + i % w - p.left)] = true;
    std::vector<bool> around(isBody.size(), false);
    std::vector<int> next;
    // The fill starts from every pixel on the border of the bounds that is not body.
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if ((x == 0 || y == 0 || x == bw - 1 || y == bh - 1)
                && !isBody[static_cast<std::size_t>(y * bw + x)]) {
                around[static_cast<std::size_t>(y * bw + x)] = true;
                next.push_back(y * bw + x);
            }
    while (!next.empty()) {
        int i = next.back();
        next.pop_back();
        int x = i % bw;
        int y = i / bw;
        // The outside spreads to four neighbours only, while the body's pixels touch on eight; a
        // diagonal step between two body pixels therefore still walls the inside off.
        for (auto [dx, dy] : {std::pair {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nx = x + dx;
            int ny = y + dy;
            int n = ny * bw + nx;
            if (nx < 0 || ny < 0 || nx >= bw || ny >= bh || isBody[static_cast<std::size_t>(n)]
                || around[static_cast<std::size_t>(n)])
                continue;
            around[static_cast<std::size_t>(n)] = true;
            next.push_back(n);
        }
    }
    std::vector<bool> sign(isBody.size(), false);
    int covered = 0;
    for (std::size_t i = 0; i < isBody.size(); ++i) {
        sign[i] = !isBody[i] && !around[i];
        // covered counts the body and the sign together: all that lies within the body's outline.
        covered += !around[i];
    }
    std::vector<Box> signParts;
    // Parts below kSmallestPart pixels are dropped as smoothing along the edge, so they add
    // nothing to the sign's part count.
    for (const std::vector<int>& part : partsOf(sign, bw, bh))
        if (static_cast<int>(part.size()) >= kSmallestPart)
            signParts.push_back(boundsOf(part, bw));

    // A filled square covers close to all of its bounds, a disc about π/4 (0.785), and a triangle
    // about half, which places them on either side of 0.9 and 0.65.
    double filled = static_cast<double>(covered) / (bw * bh);
    seen.shape = filled > 0.9 ? "square" : filled > 0.65 ? "disc" : "triangle";
    seen.colour = colourOf(box, body);
    seen.sign = signOf(signParts);
    struct Kind {
        const char* colour;
        const char* shape;
        const char* sign;
        const char* kind;
    };
    // kind stays empty unless all three values match one row; no two rows share a colour, shape
    // and sign.
    for (Kind k : {Kind {"blue", "disc", "i", "information"}, Kind {"blue", "disc", "?", "question"},
             Kind {"yellow", "triangle", "!", "warning"}, Kind {"red", "disc", "x", "error"}})
        if (seen.colour == k.colour && seen.shape == k.shape && seen.sign == k.sign)
            seen.kind = k.kind;
    return seen;
}

} // namespace sidebyside
