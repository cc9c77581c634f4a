#pragma once

// The letter a key box shows, read by matching its ink against each letter as that side's own text
// calls draw it in the System font, the font of controls given none: the project's drawing services
// here, the platform's under Wine (through the probe). OCR does not tell one letter alone reliably; a
// side's own drawing of every candidate, capital and small, does, and tells a small q from a Q.

#include "ClientArea.h"

#include <string>
#include <vector>

namespace sidebyside {

// The letters a key box may show in this game: the keys' names are their capitals and digits; the
// small letters are there to be told apart from them.
inline constexpr const char* kKeyLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A letter's ink: the lightness of each pixel (0 black, 255 white) within the bounds of what is not
// white, black text on white.
struct Glyph {
    std::string letter;
    int width = 0;
    int height = 0;
    std::vector<int> lightness;
};

// Every letter of kKeyLetters as the project's drawing services draw it in a new context's font.
std::vector<Glyph> standInGlyphs();

// The same from the probe's lines: "glyph <letter> <width> <height> <two hex digits a pixel>".
std::vector<Glyph> probedGlyphs(const std::string& probeOutput);

// The letter a key box shows: the picture of the whole box, its one-pixel border included. A caret,
// a solid upright bar taller than any letter, is left out. Empty for a box that shows nothing, and
// "unknown" when no candidate matches.
std::string letterIn(const display::Image& keyBox, const std::vector<Glyph>& glyphs);

} // namespace sidebyside
