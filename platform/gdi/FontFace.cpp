#include "FontFace.h"

#include <cstddef>

#include FT_TRUETYPE_TABLES_H

extern const unsigned char brantor_font_sans[];
extern const std::size_t brantor_font_sans_size;

namespace gdi {

std::shared_ptr<FontFace> FontFace::shared()
{
    // A function-local static is destroyed at exit, so LeakSanitizer sees nothing left behind.
    static const std::shared_ptr<FontFace> instance = [] {
        std::shared_ptr<FontFace> face(new FontFace);
        if (!face->open())
            face.reset();
        return face;
    }();
    return instance;
}

FontFace::~FontFace()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool FontFace::open()
{
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        return false;
    }
    if (FT_New_Memory_Face(
            m_library, brantor_font_sans, static_cast<FT_Long>(brantor_font_sans_size), 0, &m_face)
        != 0) {
        m_face = nullptr;
        return false;
    }
    if (!FT_IS_SCALABLE(m_face) || m_face->units_per_EM == 0)
        return false;
    FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        m_lineAscent = os2->usWinAscent;
        m_lineDescent = os2->usWinDescent;
    } else {
        m_lineAscent = m_face->ascender;
        m_lineDescent = -m_face->descender;
    }
    return m_lineAscent + m_lineDescent > 0;
}

} // namespace gdi
