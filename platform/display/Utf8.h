#pragma once

// Conversions at the display edge, where the desktop speaks UTF-8 and the window system UTF-16.

#include <string>
#include <string_view>

namespace display {

// Lone surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Each malformed sequence becomes one U+FFFD.
std::u16string fromUtf8(std::string_view text);

} // namespace display
