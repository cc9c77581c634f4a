#pragma once

#include <cstddef>
#include <ft2build.h>
#include <memory>
#include FT_FREETYPE_H

namespace gdi {

// The FreeType library and one of the program's embedded faces, DejaVu Sans or its bold cut, opened once
// on first use. Every font holds a reference, so the face outlives the last font even during static
// destruction at exit.
class FontFace {
public:
    // Null only if FreeType cannot open the embedded face, which is a broken build.
    static std::shared_ptr<FontFace> regular();
    static std::shared_ptr<FontFace> bold();

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    FT_Face face() const { return m_face; }
    int unitsPerEm() const { return m_face->units_per_EM; }
    // The platform takes a TrueType font's line from the OS/2 table's Windows ascent and descent.
    int lineAscent() const { return m_lineAscent; }
    int lineDescent() const { return m_lineDescent; }

private:
    FontFace() = default;
    static std::shared_ptr<FontFace> opened(const unsigned char* data, std::size_t size);
    bool open(const unsigned char* data, std::size_t size);

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    int m_lineAscent = 0;
    int m_lineDescent = 0;
};

} // namespace gdi
