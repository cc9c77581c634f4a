#pragma once

#include "Region.h"
#include "Surface.h"

#include <memory>
#include <string_view>

namespace gdi {

// One size of the program's embedded sans-serif face, rendered with grayscale antialiasing.
class Font {
public:
    // cellHeight: the height of a line (ascent + descent) in pixels; weight as in LOGFONTW.
    static std::unique_ptr<Font> create(int cellHeight, int weight);
    // The size whose character height (cell height less internal leading) is emHeight pixels.
    static std::unique_ptr<Font> createForCharacterHeight(int emHeight, int weight);
    // Glyphs of that size in a taller line of cellHeight pixels: the extra rows are leading above the
    // letters, counted in the ascent as the platform counts internal leading.
    static std::unique_ptr<Font> createInCell(int emHeight, int cellHeight, int weight);
    virtual ~Font() = default;

    virtual int height() const = 0; // ascent + descent
    virtual int ascent() const = 0;
    virtual int descent() const = 0;
    virtual int internalLeading() const = 0;
    virtual int averageCharWidth() const = 0;
    virtual int maxCharWidth() const = 0;
    virtual int weight() const = 0;
    // The underline under a mnemonic character: its first row counted from the baseline down (row 0 is
    // the first below the baseline) and its thickness in rows.
    virtual int underlineOffset() const = 0;
    virtual int underlineThickness() const = 0;

    // Advance width of the text in whole pixels; the sum of the widths of its prefixes is consistent:
    // measure(a + b) == measure(a) + measure(b) (no kerning), so a caret can be placed by measuring.
    virtual int measure(std::u16string_view text) const = 0;

    // Draws the text with the top of its line at (x, y) in surface coordinates, blending the colour by
    // coverage over what is there, only inside clip (surface coordinates) and the surface.
    virtual void draw(
        Surface& surface, int x, int y, std::u16string_view text, Pixel color, const Region& clip) const = 0;
};

} // namespace gdi
