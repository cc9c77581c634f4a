/*
 * Tells which letter a key box shows by matching it against reference glyphs of lightness.
 * standInGlyphs draws each of kKeyLetters in a memory device context's font onto a white bitmap
 * and reads it back; probedGlyphs parses glyph lines of hex lightness from a probe's text. Both
 * crop each glyph to its non-white extent with cropped. letterIn strips the box's one-pixel border
 * and any caret taller than the tallest glyph, crops what is left the same way, and picks the
 * glyph of the same size that differs least, joining ties with "or".
 */
#include "DrawnLetters.h"

#include "GdiInternal.h"
#include "Surface.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace sidebyside {

namespace {

// A pixel this dark belongs to a caret where it stands in a solid upright run.
constexpr int kCaretDark = 0x80;
// The most a pixel of a match may differ on average, of 255: the same drawing gives 0.
constexpr int kLargestMeanDifference = 6;

int lightness(std::uint32_t p)
{
    // Weighted 30, 59 and 11 of 100: white gives 255 and black 0, so only a pure white pixel
    // reaches 255.
    return (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
}

// The part of a grid of lightness that is not white.
Glyph cropped(const std::string& letter, const std::vector<int>& cell, int width, int height)
{
    std::optional<Box> ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (cell[static_cast<std::size_t>(y * width + x)] < 255)
                extend(ink, x, y);
    Glyph g {letter, 0, 0, {}};
    // A cell with no ink gives a glyph of zero size and no lightness; letterIn takes that to mean
    // the box shows nothing.
    if (!ink)
        return g;
    g.width = ink->width();
    g.height = ink->height();
    for (int y = ink->top; y < ink->bottom; ++y)
        for (int x = ink->left; x < ink->right; ++x)
            g.lightness.push_back(cell[static_cast<std::size_t>(y * width + x)]);
    return g;
}

// A white bitmap of the display's format, made the way the drawing services take any picture in: from
// a packed device-independent bitmap, 24 bits a pixel.
HBITMAP whiteBitmap(int width, int height)
{
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    int stride = (width * 3 + 3) / 4 * 4;
    // The whole buffer starts at 0xFF, so every pixel is white; the header's bytes are overwritten
    // below.
    std::vector<std::byte> dib(
        40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), std::byte {0xFF});
    // Writes the value little-endian, low byte first.
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib[at + static_cast<std::size_t>(i)] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
    };
    put(0, 40, 4); // header size
    put(4, static_cast<std::uint32_t>(width), 4);
    // A positive height stores the rows bottom-up.
    put(8, static_cast<std::uint32_t>(height), 4);
    put(12, 1, 2); // planes
    put(14, 24, 2); // bits a pixel
    put(16, 0, 4); // no compression
    put(20, static_cast<std::uint32_t>(stride * height), 4);
    // The remaining header fields (resolution, colours used, important colours) are zero.
    for (std::size_t at = 24; at < 40; ++at)
        dib[at] = std::byte {0};
    return gdi::loadBitmap(dib);
}

} // namespace

std::vector<Glyph> standInGlyphs()
{
    std::vector<Glyph> glyphs;
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    for (const char* c = kKeyLetters; *c; ++c) {
        char16_t letter = static_cast<char16_t>(*c);
        SIZE size {};
        GetTextExtentPoint32W(dc, &letter, 1, &size);
        // Room on each side for what a letter draws beyond its advance (the foot of a bold A).
        int room = static_cast<int>(metrics.tmHeight);
        int width = static_cast<int>(size.cx) + 2 * room;
        int height = static_cast<int>(metrics.tmHeight);
        HBITMAP bitmap = whiteBitmap(width, height);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // Black text with a transparent background changes only the glyph's own pixels on the
        // white bitmap.
        TextOutW(dc, room, 0, &letter, 1);
        std::vector<int> cell;
        if (const gdi::Surface* s = gdi::bitmapSurface(bitmap))
            for (gdi::Pixel p : s->pixels())
                cell.push_back(lightness(p));
        // The previous bitmap is selected back before this one is deleted, since a bitmap still
        // selected into a device context should not be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        // A letter whose pixels could not be read, or came back in the wrong number, gets no
        // glyph.
        if (static_cast<int>(cell.size()) == width * height)
            glyphs.push_back(cropped(std::string(1, *c), cell, width, height));
    }
    DeleteDC(dc);
    return glyphs;
}

std::vector<Glyph> probedGlyphs(const std::string& probeOutput)
{
    std::vector<Glyph> glyphs;
    std::istringstream lines(probeOutput);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word;
        std::string letter;
        int width = 0;
        int height = 0;
        std::string hex;
        // The expected line is "glyph <letter> <width> <height> <hex>", two hex digits per cell: a
        // 2 by 1 glyph needs 4 digits; any other line is skipped.
        if (!(in >> word >> letter >> width >> height >> hex) || word != "glyph"
            || hex.size() != static_cast<std::size_t>(width * height * 2))
            continue;
        std::vector<int> cell;
        for (std::size_t i = 0; i < hex.size(); i += 2)
            cell.push_back(static_cast<int>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
        glyphs.push_back(cropped(letter, cell, width, height));
    }
    return glyphs;
}

std::string letterIn(const display::Image& keyBox, const std::vector<Glyph>& glyphs)
{
    // The tallest glyph sets the caret test below: only a dark run longer than any letter is taken
    // for a caret.
    int tallest = 0;
    for (const Glyph& g : glyphs)
        tallest = std::max(tallest, g.height);
    int w = keyBox.width - 2;
    int h = keyBox.height - 2;
    if (w <= 0 || h <= 0)
        return "";
    std::vector<int> inside(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            inside[static_cast<std::size_t>(y * w + x)] = lightness(keyBox.pixel(x + 1, y + 1));
    // The caret: a dark upright run taller than any letter.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h;) {
            int end = y;
            while (end < h && inside[static_cast<std::size_t>(end * w + x)] < kCaretDark)
                ++end;
            if (end - y > tallest)
                for (int k = y; k < end; ++k)
                    inside[static_cast<std::size_t>(k * w + x)] = 255;
            y = end + 1;
        }
    Glyph shown = cropped("", inside, w, h);
    // An empty box gives "", unlike "unknown", which means ink was found but no glyph matched it.
    if (shown.lightness.empty())
        return "";
    std::string best = "unknown";
    long bestDifference = -1;
    for (const Glyph& g : glyphs) {
        // Both are cropped to their ink, so position does not matter, but the size must match
        // exactly.
        if (g.width != shown.width || g.height != shown.height)
            continue;
        long difference = 0;
        for (std::size_t i = 0; i < g.lightness.size(); ++i)
            difference += std::abs(g.lightness[i] - shown.lightness[i]);
        // The sum may average at most kLargestMeanDifference a pixel: a glyph of 8 by 10 (80
        // cells) allows a total of 480.
        if (difference > static_cast<long>(kLargestMeanDifference) * static_cast<long>(g.lightness.size()))
            continue;
        if (bestDifference < 0 || difference < bestDifference) {
            best = g.letter;
            bestDifference = difference;
        } else if (difference == bestDifference) {
            best += " or " + g.letter;
        }
    }
    return best;
}

} // namespace sidebyside
