/*
 * Tests how layoutText splits text into lines: & marks the next character as underlined and && is
 * a literal ampersand, unless DT_NOPREFIX; line breaks split lines unless DT_SINGLELINE; and
 * DT_WORDBREAK fills each line greedily up to a pixel width measured by the font. show turns the
 * lines into narrow strings with underlined characters in brackets, so expected results can be
 * written as plain strings.
 */
#include "TextLayout.h"

#include "GdiInternal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using gdi::Font;
using gdi::layoutText;
using gdi::TextLine;

namespace {

std::string narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Lines as "text" with each underlined character in brackets, for readable failures.
std::vector<std::string> show(const std::vector<TextLine>& lines)
{
    std::vector<std::string> out;
    for (const TextLine& line : lines) {
        std::string shown;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            // underlined holds indexes into line.text.
            bool marked
                = std::find(line.underlined.begin(), line.underlined.end(), i) != line.underlined.end();
            std::string c = narrow(std::u16string_view(line.text).substr(i, 1));
            shown += marked ? "[" + c + "]" : c;
        }
        out.push_back(shown);
    }
    return out;
}

} // namespace

TEST(TextLayoutTest, PrefixesAndLineBreaks)
{
    struct Case {
        std::u16string text;
        UINT format;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {u"&File", DT_SINGLELINE, {"[F]ile"}},
        {u"Save &As", DT_SINGLELINE, {"Save [A]s"}},
        {u"Fish && Chips", DT_SINGLELINE, {"Fish & Chips"}},
        {u"&&&x&", DT_SINGLELINE, {"&[x]"}},
        {u"&File", DT_SINGLELINE | DT_NOPREFIX, {"&File"}},
        {u"one\ntwo\r\nthree\rfour", DT_LEFT, {"one", "two", "three", "four"}},
        {u"one\n\ntwo\n", DT_LEFT, {"one", "", "two"}},
        {u"\n", DT_LEFT, {""}},
        {u"one\ntwo", DT_SINGLELINE | DT_NOPREFIX, {"one\ntwo"}},
        {u"&a\n&b", DT_LEFT, {"[a]", "[b]"}},
        {u"", DT_LEFT, {}},
        {u"&", DT_SINGLELINE, {}},
    };
    auto font = Font::createForCharacterHeight(12, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        // A width of 1000 is wide enough that none of these lines wraps.
        EXPECT_EQ(show(layoutText(*font, c.text, c.format, 1000)), c.lines);
    }
}

TEST(TextLayoutTest, WordBreakFillsEachLineAsFarAsItFits)
{
    auto font = Font::createForCharacterHeight(12, 400);
    const std::u16string text = u"Игра окончена: вы победили за 12 ходов.  Начать новую игру?\nДа &или нет";
    // From 1, where no two words can share a line, to 10000, where only the newline breaks.
    for (int width : {1, 40, 60, 90, 120, 200, 400, 10000}) {
        SCOPED_TRACE(width);
        auto lines = layoutText(*font, text, DT_WORDBREAK, width);
        ASSERT_FALSE(lines.empty());
        std::u16string rejoined;
        std::size_t underlined = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TextLine& line = lines[i];
            EXPECT_EQ(line.width, font->measure(line.text));
            bool singleWord = line.text.find(u' ') == std::u16string::npos;
            // A line may be wider than the limit only if it is a single word.
            EXPECT_TRUE(line.width <= width || singleWord) << "line " << i;
            EXPECT_FALSE(!line.text.empty() && line.text.back() == u' ') << "line " << i;
            // Greedy: the next line's first word would not have fitted on this one.
            if (i + 1 < lines.size() && !lines[i + 1].text.starts_with(u"Да")) {
                std::u16string_view next(lines[i + 1].text);
                std::u16string_view firstWord = next.substr(0, next.find(u' '));
                EXPECT_GT(line.width + font->measure(u" ") + font->measure(firstWord), width) << "line " << i;
            }
            rejoined += line.text + u" ";
            underlined += line.underlined.size();
            if (!line.underlined.empty()) {
                // The only prefix in the text is the & before "или".
                EXPECT_EQ(line.text[line.underlined.front()], u'и');
            }
        }
        // Only the spaces at the breaks go.
        std::u16string expected = u"Игра окончена: вы победили за 12 ходов. Начать новую игру? Да или нет ";
        std::u16string squeezed;
        // Rejoining adds a space after each line and the text has a double space after "ходов.",
        // so runs of spaces are squeezed to one before comparing.
        for (char16_t c : rejoined) {
            if (!(c == u' ' && !squeezed.empty() && squeezed.back() == u' '))
                squeezed += c;
        }
        EXPECT_EQ(squeezed, expected);
        EXPECT_EQ(underlined, 1u);
    }
    // At 10000 only the newline breaks, giving exactly two lines.
    EXPECT_EQ(layoutText(*font, text, DT_WORDBREAK, 10000).size(), 2u);
}
