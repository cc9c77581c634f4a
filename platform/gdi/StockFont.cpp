#include "StockFont.h"

#include "GdiObjects.h"
#include "ObjectTable.h"
#include "StockObjects.h"

#include <cassert>

namespace gdi {

namespace {

// DejaVu Sans Bold is wider than the platform's System font: its glyphs are drawn 12 pixels high, which
// gives the System font's letter widths, in the System font's 16-pixel line.
constexpr int systemGlyphHeight = 12;
constexpr int systemCellHeight = 16;
constexpr int messageCharacterHeight = 12;

const Font& systemFontObject()
{
    // Destroyed at exit with everything else, so LeakSanitizer has nothing to report.
    static const std::unique_ptr<Font> font
        = Font::createInCell(systemGlyphHeight, systemCellHeight, FW_BOLD);
    assert(font && "the embedded font face did not open");
    return *font;
}

} // namespace

HFONT defaultFont()
{
    return stockSystemFont();
}

HFONT messageFont()
{
    static HFONT font = [] {
        std::unique_ptr<Font> made = Font::createForCharacterHeight(messageCharacterHeight, FW_NORMAL);
        assert(made && "the embedded font face did not open");
        return static_cast<HFONT>(ObjectTable::instance().add(FontObject {std::move(made)}, true));
    }();
    return font;
}

const Font& fontFor(HFONT font)
{
    const Font* selected = lookupFont(font);
    return selected ? *selected : systemFontObject();
}

} // namespace gdi

HGDIOBJ GetStockObject(int object)
{
    switch (object) {
    case SYSTEM_FONT:
        return gdi::defaultFont();
    case DEFAULT_GUI_FONT:
        return gdi::messageFont();
    default:
        return nullptr;
    }
}
