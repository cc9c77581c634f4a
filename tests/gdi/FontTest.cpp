/*
 * Tests `Font` on bare surfaces, with no context in between: its metrics at the sizes in use,
 * widths that add up at every split, the embedded regular and bold faces, the missing-glyph box,
 * blending by coverage, clipping to a region, and odd sizes and positions. Fonts come from
 * `createForCharacterHeight`, which takes an em height, or from `create`, which takes a cell
 * height. Each test draws onto a `Surface` through a clip `Region` and judges the result by
 * `measure`, the metric getters and the ink that `test::inkBounds` finds against the background.
 */
#include "Font.h"

#include "FontFace.h"
#include "Ink.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

using gdi::Font;
using gdi::Pixel;
using gdi::Region;
using gdi::Surface;

namespace {

constexpr Pixel white = 0xFFFFFF;
constexpr Pixel black = 0x000000;

// A clip that lets a draw reach every pixel of the surface.
Region whole(const Surface& surface)
{
    return Region(RECT {0, 0, surface.width(), surface.height()});
}

} // namespace

TEST(FontTest, MetricsOfTheSizesTheProgramUses)
{
    struct Case {
        int emHeight;
        int height;
        int ascent;
    };
    // The line is the face's Windows ascent and descent (1901 + 483 of 2048 units), each rounded.
    for (Case c : {Case {11, 13, 10}, Case {12, 14, 11}, Case {13, 15, 12}, Case {24, 28, 22}}) {
        SCOPED_TRACE(c.emHeight);
        auto font = Font::createForCharacterHeight(c.emHeight, 400);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->height(), c.height);
        EXPECT_EQ(font->ascent(), c.ascent);
        EXPECT_EQ(font->ascent() + font->descent(), font->height());
        EXPECT_EQ(font->internalLeading(), font->height() - c.emHeight);
        EXPECT_EQ(font->averageCharWidth(), font->measure(u"x"));
        EXPECT_GE(font->maxCharWidth(), font->measure(u"Ж"));
        EXPECT_EQ(font->weight(), 400);

        // Asking for the cell height gives back the same size.
        auto byCell = Font::create(c.height, 400);
        ASSERT_TRUE(byCell);
        EXPECT_EQ(byCell->height(), font->height());
        EXPECT_EQ(byCell->ascent(), font->ascent());
        EXPECT_EQ(byCell->internalLeading(), font->internalLeading());
        EXPECT_EQ(byCell->measure(u"Начать игру"), font->measure(u"Начать игру"));
    }
}

TEST(FontTest, OddSizesAndWeightsStillGiveAFont)
{
    // The sizes take both signs and both ends of the int range, and weight −1 is tried with each.
    // Every font must still have a height from 1 to 2000 and draw onto an 8 × 8 surface without
    // going past it.
    for (int size : {INT_MIN, -5, 0, 1, 2, 5000, INT_MAX}) {
        SCOPED_TRACE(size);
        std::unique_ptr<Font> fonts[] = {Font::create(size, 400), Font::createForCharacterHeight(size, -1)};
        for (const auto& font : fonts) {
            ASSERT_TRUE(font);
            EXPECT_GE(font->height(), 1);
            EXPECT_LE(font->height(), 2000);
            Surface surface(8, 8, white);
            font->draw(surface, 0, 0, u"Aж", black, whole(surface));
        }
    }
}

TEST(FontTest, WidthOfAStringIsTheSumOfItsParts)
{
    auto font = Font::createForCharacterHeight(12, 400);
    auto bold = Font::createForCharacterHeight(12, 700);
    for (std::u16string text :
        {u"Новая игра", u"Начать игру", u"Выход", u"The quick brown fox, 0123!", u"AVAWATo\U0001F600ff"}) {
        for (const Font* f : {font.get(), bold.get()}) {
            EXPECT_GT(f->measure(text), 0);
            // The split runs from 0 to the full length, both ends included, so an empty side is
            // measured too. The sum can match at every split only if no width depends on the
            // character before it.
            for (std::size_t split = 0; split <= text.size(); ++split) {
                // Splitting inside a surrogate pair measures two lone halves, which is not the same text.
                if (split > 0 && split < text.size() && text[split - 1] >= 0xD800 && text[split - 1] < 0xDC00)
                    continue;
                std::u16string_view view(text);
                EXPECT_EQ(
                    f->measure(view.substr(0, split)) + f->measure(view.substr(split)), f->measure(view))
                    << "split at " << split;
            }
        }
    }
    // The empty string has no width at all.
    EXPECT_EQ(font->measure(u""), 0);
}

TEST(FontTest, TheEmbeddedFacesAreDejaVuSansAndItsBoldCut)
{
    for (auto [face, style] :
        {std::pair {gdi::FontFace::regular(), "Book"}, {gdi::FontFace::bold(), "Bold"}}) {
        ASSERT_TRUE(face);
        EXPECT_STREQ(face->face()->family_name, "DejaVu Sans");
        EXPECT_STREQ(face->face()->style_name, style);
    }
}

TEST(FontTest, BoldIsTheFacesBoldCutFromSemiboldUpAndKeepsTheLine)
{
    auto regular = Font::createForCharacterHeight(12, 400);
    auto bold = Font::createForCharacterHeight(12, 700);
    EXPECT_EQ(bold->weight(), 700);
    EXPECT_EQ(bold->height(), regular->height());
    std::u16string text = u"Выход";
    EXPECT_GT(bold->measure(text), regular->measure(text));
    // Widening the regular face by a pixel per letter would give exactly this sum, so a match here
    // would show the bold cut was not used.
    EXPECT_NE(bold->measure(text), regular->measure(text) + static_cast<int>(text.size()))
        << "the bold cut's own widths, not the regular face widened by a pixel per letter";
    EXPECT_EQ(bold->averageCharWidth(), bold->measure(u"x")) << "the width of x, as for any TrueType font";
    // The bold cut starts at weight 600; at 599 and below the regular face is used.
    for (int weight : {600, 800, 1000, 5000})
        EXPECT_EQ(Font::createForCharacterHeight(12, weight)->measure(text), bold->measure(text)) << weight;
    for (int weight : {0, 100, 500, 599})
        EXPECT_EQ(Font::createForCharacterHeight(12, weight)->measure(text), regular->measure(text))
            << weight;

    Surface thin(60, 20, white);
    Surface thick(60, 20, white);
    regular->draw(thin, 2, 2, text, black, whole(thin));
    bold->draw(thick, 2, 2, text, black, whole(thick));
    long long thinInk = 0;
    long long thickInk = 0;
    // Darkness is summed as 255 minus the low channel of each pixel. For black ink on white this
    // is zero where nothing was drawn, and the bold text must come to more than 5/4 of the regular
    // text.
    for (std::size_t i = 0; i < thin.pixels().size(); ++i) {
        thinInk += 255 - (thin.pixels()[i] & 0xFF);
        thickInk += 255 - (thick.pixels()[i] & 0xFF);
    }
    EXPECT_GT(thickInk, thinInk * 5 / 4);
}

TEST(FontTest, MissingCharactersAndSurrogatesDrawTheMissingGlyphBox)
{
    auto font = Font::createForCharacterHeight(12, 400);
    int box = font->measure(u"\u4E00"); // DejaVu Sans has no CJK ideographs
    ASSERT_GT(box, 0);
    // One surrogate pair is one character, so it measures one box, not two.
    EXPECT_EQ(font->measure(u"\U0010FFFD"), box); // one pair, one box
    EXPECT_EQ(font->measure(u"\xD800"), box); // a lone high surrogate
    // A lone low surrogate takes one box and leaves the following x to be measured on its own.
    EXPECT_EQ(font->measure(u"\xDC00x"), box + font->measure(u"x")); // a lone low one

    Surface surface(20, 20, white);
    font->draw(surface, 2, 2, u"\U0010FFFD", black, whole(surface));
    RECT ink = test::inkBounds(surface, white);
    // Even a character with no glyph leaves visible ink.
    EXPECT_FALSE(gdi::isEmpty(ink));
}

TEST(FontTest, InkStaysInTheLineCell)
{
    for (int em : {11, 12, 13}) {
        auto font = Font::createForCharacterHeight(em, 400);
        for (std::u16string_view text : {u"Новая игра", u"Начать игру", u"Выход", u"Quit (gjpqy)", u"OK"}) {
            SCOPED_TRACE(em);
            Surface surface(200, 40, white);
            font->draw(surface, 10, 10, text, black, whole(surface));
            RECT ink = test::inkBounds(surface, white);
            // Antialiasing may spill one pixel beyond the advance at either end.
            EXPECT_GE(ink.left, 9);
            EXPECT_LE(ink.right, 10 + font->measure(text) + 1);
            EXPECT_GE(ink.top, 10);
            EXPECT_LE(ink.bottom, 10 + font->height());
            // More than half the em tall, so the text really was drawn, not only kept inside the
            // bounds.
            EXPECT_GT(ink.bottom - ink.top, em / 2);
        }
    }
}

TEST(FontTest, BlendsByCoverageWithRounding)
{
    auto font = Font::createForCharacterHeight(13, 400);
    std::u16string_view text = u"Жаб";
    // Drawing white over black writes the coverage itself into every channel.
    Surface coverage(40, 20, black);
    font->draw(coverage, 1, 1, text, white, whole(coverage));
    // Each channel of this background blends with a different channel of the colour, so a swapped
    // channel would show.
    Surface blended(40, 20, 0x20C8FF);
    const Pixel color = 0xF06400;
    font->draw(blended, 1, 1, text, color, whole(blended));

    bool sawPartial = false;
    for (int y = 0; y < coverage.height(); ++y) {
        for (int x = 0; x < coverage.width(); ++x) {
            unsigned a = coverage.pixel(x, y) & 0xFF;
            // Every pixel of the coverage surface must be grey, with all three channels equal to
            // the coverage.
            ASSERT_EQ(coverage.pixel(x, y), a * 0x010101u);
            sawPartial |= a > 0 && a < 255;
            auto channel
                = [a](unsigned dst, unsigned src) { return (dst * (255 - a) + src * a + 127) / 255; };
            Pixel expected = channel(0x20, 0xF0) << 16 | channel(0xC8, 0x64) << 8 | channel(0xFF, 0x00);
            ASSERT_EQ(blended.pixel(x, y), expected) << x << "," << y << " coverage " << a;
        }
    }
    // At least one partly covered pixel is needed, or the rounding above was never exercised.
    EXPECT_TRUE(sawPartial);
}

TEST(FontTest, DrawsOnlyInsideTheClipRectangles)
{
    auto font = Font::createForCharacterHeight(13, 700);
    Surface full(120, 24, white);
    font->draw(full, 2, 4, u"Новая игра", black, whole(full));

    // The clip has four parts: a tall strip, a box, a one-row band running past the right edge,
    // and a column reaching off the surface on three sides. Inside them the result must match the
    // unclipped draw, and outside them it must stay white.
    Region clip;
    clip.add(RECT {0, 0, 20, 24});
    clip.add(RECT {30, 8, 45, 14});
    clip.add(RECT {60, 10, 200, 11});
    clip.add(RECT {-50, -50, 1, 100});
    Surface clipped(120, 24, white);
    font->draw(clipped, 2, 4, u"Новая игра", black, clip);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            ASSERT_EQ(clipped.pixel(x, y), clip.contains({x, y}) ? full.pixel(x, y) : white) << x << "," << y;
}

TEST(FontTest, ExtremePositionsNeitherCrashNorDraw)
{
    auto font = Font::createForCharacterHeight(12, 400);
    Surface surface(30, 30, white);
    // The clip spans the whole int range, so only the position keeps the text off the surface.
    Region clip(RECT {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    // Adding a glyph's advance to these positions would leave the range of int, and none of them
    // may put a pixel on the 30 × 30 surface.
    for (int x : {INT_MIN, INT_MIN + 1, -100000, 100000, INT_MAX - 1, INT_MAX}) {
        for (int y : {INT_MIN, -1000000, 1000000, INT_MAX}) {
            font->draw(surface, x, y, u"Выход Exit", black, clip);
        }
    }
    EXPECT_TRUE(gdi::isEmpty(test::inkBounds(surface, white)));

    // Text starting far to the left still shows the part that reaches the surface.
    std::u16string longText(2000, u'W');
    int width = font->measure(longText);
    // The text starts at 20 − width, so its last letters end at x 20, inside the surface.
    font->draw(surface, 20 - width, 5, longText, black, clip);
    EXPECT_FALSE(gdi::isEmpty(test::inkBounds(surface, white)));
}
