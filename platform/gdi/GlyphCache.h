#pragma once

#include "FontFace.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace gdi {

// One rendered glyph: 8-bit coverage, rows top-down, placed relative to the pen on the baseline.
struct Glyph {
    int left = 0; // pen x to the first column
    int top = 0; // baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0; // whole pixels
    std::vector<std::uint8_t> coverage;
};

// The glyphs of one pixel size of a face, rendered on first use and kept.
class GlyphCache {
public:
    GlyphCache(std::shared_ptr<FontFace> face, int pixelSize);
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;
    ~GlyphCache();

    bool valid() const { return m_size != nullptr; }
    const Glyph& glyph(char32_t codePoint);

private:
    FT_UInt glyphIndex(char32_t codePoint) const;
    Glyph render(FT_UInt index) const;

    // Latin and Cyrillic, what the program writes, sit in a flat table by code point; the rest by glyph.
    static constexpr char32_t tableSize = 0x500;

    std::shared_ptr<FontFace> m_face;
    FT_Size m_size = nullptr;
    std::array<std::unique_ptr<Glyph>, tableSize> m_table;
    std::unordered_map<FT_UInt, Glyph> m_byGlyph;
};

} // namespace gdi
