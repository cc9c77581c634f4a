#include "StockFont.h"

#include "GdiObjects.h"
#include "StockObjects.h"

#include <cassert>

namespace gdi {

namespace {

constexpr int defaultCharacterHeight = 12;

const Font& defaultFontObject()
{
    // Destroyed at exit with everything else, so LeakSanitizer has nothing to report.
    static const std::unique_ptr<Font> font
        = Font::createForCharacterHeight(defaultCharacterHeight, FW_NORMAL);
    assert(font && "the embedded font face did not open");
    return *font;
}

} // namespace

HFONT defaultFont()
{
    return stockSystemFont();
}

const Font& fontFor(HFONT font)
{
    const Font* selected = lookupFont(font);
    return selected ? *selected : defaultFontObject();
}

} // namespace gdi
