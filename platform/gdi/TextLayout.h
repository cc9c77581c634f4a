#pragma once

#include "Font.h"
#include "PlatformTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

// One line of DrawText's output as it will be drawn.
struct TextLine {
    std::u16string text;
    int width = 0;
    // Positions in text of the characters a '&' marked, which are underlined.
    std::vector<std::size_t> underlined;
};

// Breaks DrawText's text into lines as the format asks (none for empty text): '&' prefixes unless
// DT_NOPREFIX, line breaks at '\n', '\r' and "\r\n" unless DT_SINGLELINE, and with DT_WORDBREAK wrapping at
// spaces so that each line fits maxWidth where its words allow (a word wider than that stands alone on its
// line).
std::vector<TextLine> layoutText(const Font& font, std::u16string_view text, UINT format, long long maxWidth);

} // namespace gdi
