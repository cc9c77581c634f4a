/*
 * Table tests of toUtf8 and fromUtf8: well-formed text must convert exactly, and malformed pieces
 * must become U+FFFD replacements rather than being dropped or passed through.
 */
#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Test, Utf16ToUtf8)
{
    struct Case {
        std::u16string in;
        std::string out;
    };
    // The last cases cover a lone high surrogate at the end, a lone low surrogate and a high
    // surrogate before a valid pair; each unpaired unit gives one replacement, and an embedded NUL
    // is kept.
    const Case cases[] = {
        {u"", ""},
        {u"Brantor", "Brantor"},
        {u"Новая игра", "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F3AF", "\xF0\x9F\x8E\xAF"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {std::u16string {u'a', char16_t(0xD83C)}, "a\xEF\xBF\xBD"},
        {std::u16string {char16_t(0xDC00), u'b'},
            "\xEF\xBF\xBD"
            "b"},
        {std::u16string {char16_t(0xD83C), char16_t(0xD83C), char16_t(0xDFAF)},
            "\xEF\xBF\xBD\xF0\x9F\x8E\xAF"},
        {std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display::toUtf8(c.in), c.out) << c.out;
}

TEST(Utf8Test, Utf8ToUtf16)
{
    struct Case {
        std::string in;
        std::u16string out;
    };
    const std::u16string bad(1, u'\uFFFD');
    // A sequence cut short gives one replacement for the whole piece, while a sequence that goes
    // wrong at its second byte gives one replacement per byte.
    const Case cases[] = {
        {"", u""},
        {"\xD0\x96", u"Ж"},
        {"\xF0\x9F\x8E\xAF!", u"\U0001F3AF!"},
        {"\xC0\xAF", bad + bad}, // overlong slash
        {"\xE2\x82", bad}, // cut short
        {"\xE2\x82z", bad + u"z"}, // cut short by another character
        {"\xED\xA0\x80", bad + bad + bad}, // an encoded surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad}, // past U+10FFFF
        {"\x80x", bad + u"x"}, // a stray continuation byte
        {"\xFF", bad},
    };
    // The failure message gives the byte count, since the malformed input may not print.
    for (const Case& c : cases)
        EXPECT_EQ(display::fromUtf8(c.in), c.out) << "input of " << c.in.size() << " bytes";
}

} // namespace
