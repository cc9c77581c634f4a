#include "GlyphCache.h"

#include <algorithm>
#include <utility>

#include FT_SIZES_H

namespace gdi {

GlyphCache::GlyphCache(std::shared_ptr<FontFace> face, int pixelSize)
    : m_face(std::move(face))
{
    if (!m_face)
        return;
    FT_Face ftFace = m_face->face();
    if (FT_New_Size(ftFace, &m_size) != 0) {
        m_size = nullptr;
        return;
    }
    if (FT_Activate_Size(m_size) != 0
        || FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Size(m_size);
        m_size = nullptr;
    }
}

GlyphCache::~GlyphCache()
{
    if (m_size)
        FT_Done_Size(m_size);
}

const Glyph& GlyphCache::glyph(char32_t codePoint)
{
    if (codePoint < tableSize) {
        std::unique_ptr<Glyph>& slot = m_table[codePoint];
        if (!slot)
            slot = std::make_unique<Glyph>(render(glyphIndex(codePoint)));
        return *slot;
    }
    // Keyed by glyph, so any text, however odd, adds at most one entry per glyph of the face.
    FT_UInt index = glyphIndex(codePoint);
    auto found = m_byGlyph.find(index);
    if (found == m_byGlyph.end())
        found = m_byGlyph.emplace(index, render(index)).first;
    return found->second;
}

FT_UInt GlyphCache::glyphIndex(char32_t codePoint) const
{
    // Index 0 is the face's .notdef box, which is what a missing character shows.
    return m_size ? FT_Get_Char_Index(m_face->face(), codePoint) : 0;
}

Glyph GlyphCache::render(FT_UInt index) const
{
    Glyph glyph;
    if (!m_size)
        return glyph;
    FT_Face face = m_face->face();
    if (FT_Activate_Size(m_size) != 0)
        return glyph;
    // Light hinting snaps only vertically: crisp baselines and x-heights at 11-13 px, shapes kept.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) {
        if (index == 0 || FT_Load_Glyph(face, 0, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
            return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    // Whole-pixel advances per glyph make a string's width the sum of its parts.
    glyph.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer)
        return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    // A negative pitch stores the rows bottom-up from the buffer; adding the pitch always goes one row down.
    const unsigned char* source = bitmap.buffer;
    if (bitmap.pitch < 0)
        source += static_cast<std::ptrdiff_t>(-bitmap.pitch) * (glyph.height - 1);
    for (int row = 0; row < glyph.height; ++row) {
        const unsigned char* line = source + static_cast<std::ptrdiff_t>(bitmap.pitch) * row;
        std::copy_n(
            line, glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

} // namespace gdi
