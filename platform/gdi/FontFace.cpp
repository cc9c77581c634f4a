/*
 * Opens each of the two embedded faces lazily, once per process, through a function-local static
 * that calls opened. opened builds the face and returns null if open fails. open starts a FreeType
 * library and a memory face, and takes the line metrics from the OS/2 table's Windows ascent and
 * descent, or from the face's own ascender and descender when that table is absent or both are
 * zero. The destructor frees whichever of the face and library were created.
 */
#include "FontFace.h"

#include FT_TRUETYPE_TABLES_H

extern const unsigned char brantor_font_sans[];
extern const std::size_t brantor_font_sans_size;
extern const unsigned char brantor_font_sans_bold[];
extern const std::size_t brantor_font_sans_bold_size;

namespace gdi {

// Function-local statics are destroyed at exit, so LeakSanitizer sees nothing left behind.
std::shared_ptr<FontFace> FontFace::regular()
{
    static const std::shared_ptr<FontFace> instance = opened(brantor_font_sans, brantor_font_sans_size);
    return instance;
}

std::shared_ptr<FontFace> FontFace::bold()
{
    static const std::shared_ptr<FontFace> instance
        = opened(brantor_font_sans_bold, brantor_font_sans_bold_size);
    return instance;
}

std::shared_ptr<FontFace> FontFace::opened(const unsigned char* data, std::size_t size)
{
    // The constructor is private, so std::make_shared cannot reach it and the object is built with
    // new.
    std::shared_ptr<FontFace> face(new FontFace);
    if (!face->open(data, size))
        face.reset();
    return face;
}

FontFace::~FontFace()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool FontFace::open(const unsigned char* data, std::size_t size)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        return false;
    }
    // FreeType reads the font from this memory in place, so data must outlive the face; the
    // embedded arrays are static. On failure m_face is cleared so the destructor frees only the
    // library.
    if (FT_New_Memory_Face(m_library, data, static_cast<FT_Long>(size), 0, &m_face) != 0) {
        m_face = nullptr;
        return false;
    }
    // On this early return m_face stays set, and the destructor frees it once opened drops the
    // face.
    if (!FT_IS_SCALABLE(m_face) || m_face->units_per_EM == 0)
        return false;
    FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        m_lineAscent = os2->usWinAscent;
        m_lineDescent = os2->usWinDescent;
    } else {
        m_lineAscent = m_face->ascender;
        // FreeType gives the descender as a negative number, so it is negated to a downward
        // distance.
        m_lineDescent = -m_face->descender;
    }
    return m_lineAscent + m_lineDescent > 0;
}

} // namespace gdi
