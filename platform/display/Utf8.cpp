/*
 * Converts between UTF-16 and UTF-8 one code point at a time, pairing surrogates on the way out
 * and checking every byte's range on the way in, so neither direction emits a lone surrogate or a
 * malformed sequence; whatever cannot be decoded becomes U+FFFD.
 */
#include "Utf8.h"

#include <cstdint>

namespace display {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Callers pass only scalar values up to U+10FFFF, so four bytes are the most; U+00E9 gives 0xC3
// 0xA9.
void appendUtf8(std::string& out, char32_t c)
{
    auto byte = [&](std::uint32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// U+1F600 leaves 0xF600 after the subtraction, giving 0xD83D and 0xDE00.
void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        // A high unit joins only an immediately following low one: 0xD83D 0xDE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (isHigh(u) && i + 1 < text.size() && isLow(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t {u} - 0xD800) << 10) + (char32_t {text[i + 1]} - 0xDC00));
            ++i;
        } else if (isHigh(u) || isLow(u)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    // A sequence never yields more UTF-16 units than it has bytes, so the input length is an upper
    // bound.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The length and the allowed range of the second byte exclude overlong forms, surrogates and
        // code points past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t c = 0;
        // Continuation bytes as leads, 0xC0, 0xC1 and anything from 0xF5 up fall to the
        // replacement branch, one U+FFFD per byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        // A bad continuation byte is not taken, so it is read again as a lead: E2 82 41 gives one
        // U+FFFD and then 'A'; a sequence cut off at the end also yields one U+FFFD.
        while (taken < length && i + taken < text.size()) {
            unsigned char b = static_cast<unsigned char>(text[i + taken]);
            if (taken == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
                break;
            c = (c << 6) | (b & 0x3F);
            ++taken;
        }
        if (taken == length)
            appendUtf16(out, c);
        else
            out.push_back(kReplacement);
        i += taken;
    }
    return out;
}

} // namespace display
