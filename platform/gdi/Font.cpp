#include "Font.h"

#include "GlyphCache.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace gdi {

namespace {

constexpr int maxPixelSize = 1024;
constexpr int defaultWeight = 400;
constexpr int boldWeight = 600;

long long roundedDivide(long long numerator, long long denominator)
{
    return (numerator + denominator / 2) / denominator;
}

// Reads one code point; a lone surrogate stands for itself and so draws as the missing-glyph box.
char32_t nextCodePoint(std::u16string_view text, std::size_t& i)
{
    char32_t unit = text[i++];
    if (unit >= 0xD800 && unit < 0xDC00 && i < text.size()) {
        char32_t low = text[i];
        if (low >= 0xDC00 && low < 0xE000) {
            ++i;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

// Blends one channel so that coverage 0 keeps the pixel, 255 gives the colour, rounding to nearest.
constexpr std::uint32_t blendChannel(std::uint32_t dst, std::uint32_t src, std::uint32_t coverage)
{
    return (dst * (255 - coverage) + src * coverage + 127) / 255;
}

class FaceFont final : public Font {
public:
    FaceFont(std::shared_ptr<FontFace> face, int pixelSize, int ascent, int descent, int weight)
        : m_glyphs(face, pixelSize)
        , m_ascent(ascent)
        , m_descent(descent)
        , m_internalLeading(std::max(ascent + descent - pixelSize, 0))
        , m_weight(weight)
    {
        FT_Face ftFace = face->face();
        long long units = face->unitsPerEm();
        auto scale = [&](long long fontUnits) {
            return static_cast<int>(roundedDivide(fontUnits * pixelSize, units));
        };
        // The platform documents the average width of a TrueType font as the width of 'x'.
        m_averageCharWidth = m_glyphs.glyph(U'x').advance;
        m_maxCharWidth = scale(ftFace->max_advance_width);
        m_underlineThickness = std::max(1, scale(ftFace->underline_thickness));
        // The face gives the stroke's centre; keep at least one clear row under the letters, as a
        // mnemonic underline touching the baseline reads as part of the glyph at small sizes.
        int depth = scale(-ftFace->underline_position - ftFace->underline_thickness / 2);
        m_underlineOffset = std::max(0, std::min(std::max(depth, 1), descent - m_underlineThickness));
    }

    bool valid() const { return m_glyphs.valid(); }

    int height() const override { return m_ascent + m_descent; }
    int ascent() const override { return m_ascent; }
    int descent() const override { return m_descent; }
    int internalLeading() const override { return m_internalLeading; }
    int averageCharWidth() const override { return m_averageCharWidth; }
    int maxCharWidth() const override { return m_maxCharWidth; }
    int weight() const override { return m_weight; }
    int underlineOffset() const override { return m_underlineOffset; }
    int underlineThickness() const override { return m_underlineThickness; }

    int measure(std::u16string_view text) const override
    {
        long long width = 0;
        for (std::size_t i = 0; i < text.size() && width < INT_MAX;)
            width += m_glyphs.glyph(nextCodePoint(text, i)).advance;
        return static_cast<int>(std::min<long long>(width, INT_MAX));
    }

    void draw(Surface& surface, int x, int y, std::u16string_view text, Pixel color,
        const Region& clip) const override
    {
        RECT whole {0, 0, surface.width(), surface.height()};
        long long right = 0;
        for (const RECT& r : clip.rects()) {
            RECT visible = intersect(r, whole);
            if (!isEmpty(visible))
                right = std::max<long long>(right, visible.right);
        }
        if (right == 0)
            return;
        // Marks and odd glyphs may reach back before the pen, but never by more than a couple of ems.
        long long reach = 2LL * (m_ascent + m_descent) + 2;
        long long baseline = static_cast<long long>(y) + m_ascent;
        // Calls f(glyph, left, top) for each glyph with pixels, in the order they are drawn.
        auto forEachGlyph = [&](auto&& f) {
            long long pen = x;
            for (std::size_t i = 0; i < text.size() && pen - reach < right;) {
                const Glyph& glyph = m_glyphs.glyph(nextCodePoint(text, i));
                if (glyph.width > 0)
                    f(glyph, pen + glyph.left, baseline - glyph.top);
                pen += glyph.advance;
            }
        };
        // The surface is told of the glyphs' whole extent first, then they are drawn within it.
        long long inkLeft = LLONG_MAX;
        long long inkTop = LLONG_MAX;
        long long inkRight = LLONG_MIN;
        long long inkBottom = LLONG_MIN;
        forEachGlyph([&](const Glyph& glyph, long long left, long long top) {
            inkLeft = std::min(inkLeft, left);
            inkTop = std::min(inkTop, top);
            inkRight = std::max(inkRight, left + glyph.width);
            inkBottom = std::max(inkBottom, top + glyph.height);
        });
        if (inkLeft >= inkRight)
            return;
        for (const RECT& r : clip.rects()) {
            RECT visible = intersect(r, whole);
            RECT part {static_cast<LONG>(std::clamp<long long>(inkLeft, visible.left, visible.right)),
                static_cast<LONG>(std::clamp<long long>(inkTop, visible.top, visible.bottom)),
                static_cast<LONG>(std::clamp<long long>(inkRight, visible.left, visible.right)),
                static_cast<LONG>(std::clamp<long long>(inkBottom, visible.top, visible.bottom))};
            if (isEmpty(part))
                continue;
            PixelRows rows = surface.write(part);
            forEachGlyph([&](const Glyph& glyph, long long left, long long top) {
                blit(rows, glyph, left, top, color);
            });
        }
    }

private:
    // Blends the glyph's coverage into the part of the surface that rows may write.
    static void blit(const PixelRows& rows, const Glyph& glyph, long long left, long long top, Pixel color)
    {
        std::uint32_t red = (color >> 16) & 0xFF;
        std::uint32_t green = (color >> 8) & 0xFF;
        std::uint32_t blue = color & 0xFF;
        const RECT& r = rows.rect();
        long long x0 = std::max<long long>(left, r.left);
        long long x1 = std::min<long long>(left + glyph.width, r.right);
        long long y0 = std::max<long long>(top, r.top);
        long long y1 = std::min<long long>(top + glyph.height, r.bottom);
        if (x0 >= x1 || y0 >= y1)
            return;
        // Inside a surface rectangle every coordinate fits an int again.
        for (auto row = static_cast<int>(y0); row < y1; ++row) {
            const std::uint8_t* coverage = glyph.coverage.data() + (row - top) * glyph.width + (x0 - left);
            Pixel* dst = rows.row(row);
            for (auto column = static_cast<int>(x0); column < x1; ++column) {
                std::uint32_t a = *coverage++;
                if (a == 0)
                    continue;
                if (a == 255) {
                    dst[column] = color;
                    continue;
                }
                Pixel d = dst[column];
                dst[column] = (blendChannel((d >> 16) & 0xFF, red, a) << 16)
                    | (blendChannel((d >> 8) & 0xFF, green, a) << 8) | blendChannel(d & 0xFF, blue, a);
            }
        }
    }

    mutable GlyphCache m_glyphs;
    int m_ascent;
    int m_descent;
    int m_internalLeading;
    int m_averageCharWidth = 0;
    int m_maxCharWidth = 0;
    int m_weight;
    int m_underlineOffset = 1;
    int m_underlineThickness = 1;
};

int normalWeight(int weight)
{
    return weight <= 0 ? defaultWeight : std::min(weight, 1000);
}

// As the platform does with a family that has a bold cut: semibold and heavier are drawn with it.
std::shared_ptr<FontFace> faceFor(int weight)
{
    return weight >= boldWeight ? FontFace::bold() : FontFace::regular();
}

std::unique_ptr<Font> makeFont(
    std::shared_ptr<FontFace> face, int pixelSize, int ascent, int descent, int weight)
{
    auto font = std::make_unique<FaceFont>(std::move(face), pixelSize, ascent, descent, weight);
    if (!font->valid())
        return nullptr;
    return font;
}

} // namespace

std::unique_ptr<Font> Font::create(int cellHeight, int weight)
{
    weight = normalWeight(weight);
    std::shared_ptr<FontFace> face = faceFor(weight);
    if (!face)
        return nullptr;
    long long line = face->lineAscent() + face->lineDescent();
    long long cell
        = std::clamp<long long>(cellHeight, 1, roundedDivide(maxPixelSize * line, face->unitsPerEm()));
    int pixelSize = static_cast<int>(std::max(1LL, roundedDivide(cell * face->unitsPerEm(), line)));
    int ascent = static_cast<int>(roundedDivide(cell * face->lineAscent(), line));
    return makeFont(std::move(face), pixelSize, ascent, static_cast<int>(cell) - ascent, weight);
}

std::unique_ptr<Font> Font::createForCharacterHeight(int emHeight, int weight)
{
    return createInCell(emHeight, 0, weight);
}

std::unique_ptr<Font> Font::createInCell(int emHeight, int cellHeight, int weight)
{
    weight = normalWeight(weight);
    std::shared_ptr<FontFace> face = faceFor(weight);
    if (!face)
        return nullptr;
    int pixelSize = std::clamp(emHeight, 1, maxPixelSize);
    int ascent = static_cast<int>(roundedDivide(1LL * face->lineAscent() * pixelSize, face->unitsPerEm()));
    int descent = static_cast<int>(roundedDivide(1LL * face->lineDescent() * pixelSize, face->unitsPerEm()));
    ascent = std::max(ascent, std::min(cellHeight, 2 * maxPixelSize) - descent);
    return makeFont(std::move(face), pixelSize, ascent, descent, weight);
}

} // namespace gdi
