/*
 * Tests a text layer that offers the Win32 text calls (DrawTextW, TextOutW, GetTextExtentPoint32W,
 * GetTextMetricsW, CreateFontIndirectW) and draws them onto in-memory Surfaces. A fixture binds
 * one device context to a white 240×100 surface. Its reset replaces that surface and points the
 * context at it with a new origin and clip, and ink() lists the pixels that are no longer white.
 * The tests compare where ink lands against the drawing rectangle, the clip region and the origin.
 * They also check that measurements, return values and metrics agree, and cover prefix underlines,
 * word breaking, font lifetime and stock fonts, extreme coordinates, bad handles and drawing into
 * a memory context's bitmap.
 */
#include "Font.h"
#include "GdiInternal.h"
#include "Ink.h"
#include "Region.h"
#include "StockFont.h"
#include "Surface.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using gdi::operator==;
using gdi::Pixel;
using gdi::Region;
using gdi::Surface;

namespace {

// Background every test starts from; any pixel of another value counts as ink.
constexpr Pixel white = 0xFFFFFF;

// Pixels that differ between two surfaces of one size, as a list of points.
std::vector<POINT> differences(const Surface& a, const Surface& b)
{
    // Only a's size is walked, so both surfaces must share it.
    std::vector<POINT> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out.push_back({x, y});
    return out;
}

RECT boundsOf(const std::vector<POINT>& points)
{
    // An empty list yields an empty rectangle at the origin, not the inverted start rectangle.
    if (points.empty())
        return {0, 0, 0, 0};
    // Starts inverted so the first point sets all four edges; right and bottom are exclusive,
    // hence the +1 below.
    RECT r {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (POINT p : points)
        r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x + 1),
            std::max(r.bottom, p.y + 1)};
    return r;
}

// Only height and weight are set; every other LOGFONTW field stays zero.
LOGFONTW logFont(LONG height, LONG weight = FW_NORMAL)
{
    LOGFONTW lf {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    return lf;
}

// A context drawing on a white surface; the clip is the whole surface unless a test sets another.
class TextTest : public testing::Test {
protected:
    static constexpr int width = 240;
    static constexpr int height = 100;

    void SetUp() override
    {
        // The context keeps a pointer to m_surface, so the fixture member must outlive it until
        // TearDown deletes the context.
        m_dc = gdi::createSurfaceDC(&m_surface, {0, 0}, Region(RECT {0, 0, width, height}));
    }
    void TearDown() override { DeleteDC(m_dc); }

    void reset(POINT origin, const Region& clip)
    {
        // Assigning into the same member keeps its address, and setSurfaceDC then re-targets the
        // context with the new origin and clip.
        m_surface = Surface(width, height, white);
        gdi::setSurfaceDC(m_dc, &m_surface, origin, clip);
    }

    // What changed on the surface since it was last reset to white.
    std::vector<POINT> ink() const { return differences(m_surface, Surface(width, height, white)); }

    Surface m_surface {width, height, white};
    HDC m_dc = nullptr;
};

// Cyrillic and Latin texts; the descenders in "gjpqy" make the ink reach below the baseline.
const std::u16string menuTexts[] = {u"Новая игра", u"Начать игру", u"Выход", u"Exit", u"Quit (gjpqy)"};

} // namespace

TEST_F(TextTest, DrawTextStaysInsideItsRectangleInEveryAlignment)
{
    // Mixes single-line alignments with multi-line formats, where DT_VCENTER and DT_BOTTOM do not
    // apply.
    const UINT formats[] = {DT_SINGLELINE | DT_VCENTER, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
        DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, DT_LEFT, DT_CENTER | DT_WORDBREAK};
    // Includes a rectangle smaller than any of the texts and one reaching past the surface's right
    // edge at 250, so the rectangle itself must clip.
    const RECT rects[] = {{20, 20, 140, 60}, {50, 30, 90, 40}, {0, 0, 30, 8}, {180, 70, 250, 100}};
    // Opaque mode must keep its background fill inside the rectangle too.
    for (int mode : {TRANSPARENT, OPAQUE}) {
        for (const std::u16string& text : menuTexts) {
            for (UINT format : formats) {
                for (RECT rect : rects) {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " format " << format << " rect "
                                                    << rect.left << "," << rect.top);
                    reset({0, 0}, Region(RECT {0, 0, width, height}));
                    SetBkMode(m_dc, mode);
                    SetBkColor(m_dc, RGB(0, 80, 160));
                    RECT r = rect;
                    EXPECT_GT(DrawTextW(m_dc, text.c_str(), -1, &r, format), 0);
                    // DrawTextW takes the rectangle by pointer but must leave it as given when
                    // DT_CALCRECT is absent.
                    EXPECT_TRUE(r == rect) << "only DT_CALCRECT changes the rectangle";
                    std::vector<POINT> changed = ink();
                    // Guards against the containment loop passing vacuously when nothing is drawn.
                    EXPECT_FALSE(changed.empty());
                    for (POINT p : changed)
                        ASSERT_TRUE(gdi::contains(rect, p)) << p.x << "," << p.y;
                }
            }
        }
    }
}

// Centring centres the line: a font with no leading beyond its glyphs' room shows its ink in the middle,
// the System font, with its leading above the letters, a little below it and inside the centred line.
TEST_F(TextTest, CentringPutsTheInkInTheMiddle)
{
    // Transparent mode keeps the ink to the glyphs, so its bounds measure the letters and not the
    // line cell.
    SetBkMode(m_dc, TRANSPARENT);
    const RECT rect {30, 20, 130, 80};
    LOGFONTW lf = logFont(-12);
    HFONT plain = CreateFontIndirectW(&lf);
    for (HFONT font : {plain, gdi::defaultFont()}) {
        SelectObject(m_dc, font);
        TEXTMETRICW tm {};
        GetTextMetricsW(m_dc, &tm);
        // Top of the centred line cell. With the System font's 16-pixel height in this 60-pixel
        // rectangle: 20 + (60 − 16) / 2 = 42.
        LONG lineTop = rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2;
        for (const std::u16string& text : menuTexts) {
            SCOPED_TRACE(std::string(text.begin(), text.end()));
            reset({0, 0}, Region(RECT {0, 0, width, height}));
            RECT r = rect;
            DrawTextW(m_dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            RECT inkRect = test::inkBounds(m_surface, white);
            // Twice the centres, to stay in whole numbers.
            EXPECT_NEAR(inkRect.left + inkRect.right, rect.left + rect.right, 2);
            // The letters start below the internal leading, with 2 pixels of slack. For the System
            // font that is 42 + 4 − 2 = 44.
            EXPECT_GE(inkRect.top, lineTop + tm.tmInternalLeading - 2);
            EXPECT_LE(inkRect.bottom, lineTop + tm.tmHeight);
            if (font == plain) {
                // Only the plain font has no leading above its letters, so only its ink is centred
                // vertically as well.
                EXPECT_NEAR(inkRect.top + inkRect.bottom, rect.top + rect.bottom, 2);
            }
        }
    }
    // The plain font is still selected here; the deletion is expected to succeed anyway.
    EXPECT_TRUE(DeleteObject(plain));
}

TEST_F(TextTest, ReturnValueAndVerticalPlacement)
{
    // The fixture's context still holds the default font, so tm is the System font's metrics.
    TEXTMETRICW tm {};
    ASSERT_TRUE(GetTextMetricsW(m_dc, &tm));
    RECT r {10, 20, 110, 70};
    // A plain single line returns one line height.
    EXPECT_EQ(DrawTextW(m_dc, u"Выход", -1, &r, DT_SINGLELINE), tm.tmHeight);
    // With DT_BOTTOM the result is the distance from the rectangle's top to the text's bottom,
    // which is the full 70 − 20 = 50.
    EXPECT_EQ(DrawTextW(m_dc, u"Выход", -1, &r, DT_SINGLELINE | DT_BOTTOM), 50);
    // With DT_VCENTER the result is the offset from the top to the bottom of the text.
    EXPECT_EQ(
        DrawTextW(m_dc, u"Выход", -1, &r, DT_SINGLELINE | DT_VCENTER), (50 - tm.tmHeight) / 2 + tm.tmHeight);
    // A text without DT_SINGLELINE is split at each '\n', so three lines give three line heights.
    EXPECT_EQ(DrawTextW(m_dc, u"a\nb\nc", -1, &r, DT_LEFT), 3 * tm.tmHeight);
    // A count of zero draws nothing and returns zero, while −1 means the text ends at its null.
    EXPECT_EQ(DrawTextW(m_dc, u"Выход", 0, &r, DT_SINGLELINE), 0);
}

TEST_F(TextTest, MeasuringAgreesEverywhere)
{
    LOGFONTW dialog = logFont(-11);
    HFONT font = CreateFontIndirectW(&dialog);
    // The null entry keeps the context's current default font for the first pass.
    for (HFONT selected : {HFONT(nullptr), font}) {
        if (selected)
            SelectObject(m_dc, selected);
        TEXTMETRICW tm {};
        ASSERT_TRUE(GetTextMetricsW(m_dc, &tm));
        for (const std::u16string& text : menuTexts) {
            SIZE whole {};
            ASSERT_TRUE(GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &whole));
            EXPECT_EQ(whole.cy, tm.tmHeight);
            // Each prefix's extent is the last one's plus that of the character added.
            SIZE previous {0, 0};
            for (int n = 1; n <= static_cast<int>(text.size()); ++n) {
                SIZE prefix {};
                SIZE last {};
                GetTextExtentPoint32W(m_dc, text.c_str(), n, &prefix);
                GetTextExtentPoint32W(m_dc, text.c_str() + n - 1, 1, &last);
                // Extents add up with no kerning: every prefix grows by exactly the width of its
                // last character.
                EXPECT_EQ(prefix.cx, previous.cx + last.cx);
                previous = prefix;
            }
            EXPECT_EQ(previous.cx, whole.cx);

            // A 1×1 start rectangle: DT_CALCRECT keeps the left and top and sets the right and
            // bottom from the measured text.
            RECT calc {5, 7, 6, 8};
            EXPECT_EQ(DrawTextW(m_dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX),
                tm.tmHeight);
            EXPECT_TRUE(calc == (RECT {5, 7, 5 + whole.cx, 7 + tm.tmHeight}));
        }
        // Starts at −1 so the check shows the call wrote both fields.
        SIZE empty {-1, -1};
        ASSERT_TRUE(GetTextExtentPoint32W(m_dc, u"", 0, &empty));
        EXPECT_EQ(empty.cx, 0);
        // An empty text still has one line of height.
        EXPECT_EQ(empty.cy, tm.tmHeight);
    }
    // None of the calls above may touch the surface.
    EXPECT_TRUE(ink().empty()) << "measuring draws nothing";
    SelectObject(m_dc, gdi::defaultFont());
    EXPECT_TRUE(DeleteObject(font));
}

// A new context holds the System font: bold, a 16-pixel line of which the 12-pixel letters take the
// lower part, the baseline 13 pixels down, and Latin letters averaging 8 pixels.
TEST_F(TextTest, DefaultAndDialogFontMetrics)
{
    TEXTMETRICW tm {};
    ASSERT_TRUE(GetTextMetricsW(m_dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmInternalLeading, 4);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SIZE systemLetters {};
    GetTextExtentPoint32W(m_dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &systemLetters);
    // Adding half of 52 before dividing rounds the average width to the nearest pixel.
    EXPECT_EQ((systemLetters.cx + 26) / 52, 8);

    struct Case {
        LONG lfHeight;
        LONG weight;
        LONG tmHeight;
        LONG internalLeading;
        LONG tmWeight;
    };
    // A negative lfHeight asks for that character height plus leading: −11 gives 11 + 2 = 13. A
    // positive value is the whole cell, and 0 picks a 14-pixel default. A weight of 0 comes out as
    // FW_NORMAL.
    for (Case c : {Case {-11, FW_NORMAL, 13, 2, FW_NORMAL}, Case {-12, FW_BOLD, 14, 2, FW_BOLD},
             Case {13, 0, 13, 2, FW_NORMAL}, Case {0, FW_NORMAL, 14, 2, FW_NORMAL},
             Case {INT_MIN, FW_NORMAL, 0, 0, FW_NORMAL}, Case {INT_MAX, FW_BOLD, 0, 0, FW_BOLD}}) {
        SCOPED_TRACE(c.lfHeight);
        LOGFONTW lf = logFont(c.lfHeight, c.weight);
        HFONT font = CreateFontIndirectW(&lf);
        ASSERT_NE(font, nullptr);
        HGDIOBJ previous = SelectObject(m_dc, font);
        // The previous font is put back at the end of each pass, so the default font is what every
        // selection replaces.
        EXPECT_EQ(previous, gdi::defaultFont());
        ASSERT_TRUE(GetTextMetricsW(m_dc, &tm));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        if (c.tmHeight) {
            EXPECT_EQ(tm.tmHeight, c.tmHeight);
            EXPECT_EQ(tm.tmInternalLeading, c.internalLeading);
        }
        EXPECT_EQ(tm.tmWeight, c.tmWeight);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        RECT r {0, 0, 50, 50};
        // Draws with each font, including the extreme sizes, so rendering runs on them as well as
        // measuring.
        DrawTextW(m_dc, u"Ж", -1, &r, DT_SINGLELINE);
        // A font still selected into a context cannot be deleted; it can once it is deselected.
        EXPECT_FALSE(DeleteObject(font)) << "a selected font stays";
        EXPECT_EQ(SelectObject(m_dc, previous), font);
        EXPECT_TRUE(DeleteObject(font));
    }

    // Dialog units come from the dialog font: the average width of the Latin letters, rounded.
    LOGFONTW dialog = logFont(-11);
    HFONT font = CreateFontIndirectW(&dialog);
    SelectObject(m_dc, font);
    SIZE letters {};
    GetTextExtentPoint32W(m_dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    EXPECT_EQ((letters.cx + 26) / 52, 7);
    SelectObject(m_dc, gdi::defaultFont());
    DeleteObject(font);
}

TEST_F(TextTest, FontsAreCountedAndTheDefaultIsNot)
{
    // Measured relative to the count before, so objects left alive by other tests don't matter.
    std::size_t before = gdi::liveObjectCount();
    LOGFONTW lf = logFont(-13);
    HFONT a = CreateFontIndirectW(&lf);
    HFONT b = CreateFontIndirectW(&lf);
    EXPECT_EQ(gdi::liveObjectCount(), before + 2);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    // A second delete of the same handle fails and does not lower the count again.
    EXPECT_FALSE(DeleteObject(a));
    EXPECT_EQ(gdi::liveObjectCount(), before);
    // Deleting a stock font reports success but changes nothing: the count stays put and the font
    // still works below.
    EXPECT_TRUE(DeleteObject(gdi::defaultFont()));
    EXPECT_EQ(gdi::liveObjectCount(), before);
    TEXTMETRICW tm {};
    SelectObject(m_dc, gdi::defaultFont());
    EXPECT_TRUE(GetTextMetricsW(m_dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_TRUE(DeleteObject(gdi::messageFont()));
    EXPECT_EQ(gdi::liveObjectCount(), before);
    SelectObject(m_dc, gdi::messageFont());
    EXPECT_TRUE(GetTextMetricsW(m_dc, &tm)) << "the message font is a stock object too";
    // The message font is 14 pixels high and normal weight, unlike the bold 16-pixel System font.
    EXPECT_EQ(tm.tmHeight, 14);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    SelectObject(m_dc, gdi::defaultFont());
}

TEST_F(TextTest, ClipsToEveryRectangleOfTheRegion)
{
    SetBkMode(m_dc, TRANSPARENT);
    LOGFONTW lf = logFont(-13, FW_BOLD);
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(m_dc, font);
    const RECT rect {4, 4, 236, 96};
    const std::u16string text = u"Начать игру\nНовая игра\nВыход\nExit";

    // The reference drawing, made with the whole surface as clip.
    reset({0, 0}, Region(RECT {0, 0, width, height}));
    RECT r = rect;
    DrawTextW(m_dc, text.c_str(), -1, &r, DT_CENTER);
    Surface full = m_surface;

    Region clip;
    clip.add(RECT {0, 0, 90, 12});
    clip.add(RECT {100, 10, 140, 40});
    clip.add(RECT {60, 30, 200, 33});
    // A one-pixel-wide column, and above it a three-pixel-high band overlapping the rectangle
    // beside it.
    clip.add(RECT {110, 50, 111, 100});
    reset({0, 0}, clip);
    r = rect;
    DrawTextW(m_dc, text.c_str(), -1, &r, DT_CENTER);
    bool inkInside = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool inside = clip.contains({x, y});
            // Inside the region each pixel must match the unclipped drawing exactly; outside it
            // must stay white.
            ASSERT_EQ(m_surface.pixel(x, y), inside ? full.pixel(x, y) : white) << x << "," << y;
            inkInside |= inside && full.pixel(x, y) != white;
        }
    }
    // Proves that some ink actually fell inside the region, so the comparison tests clipping
    // rather than an empty drawing.
    EXPECT_TRUE(inkInside);
    SelectObject(m_dc, gdi::defaultFont());
    DeleteObject(font);
}

TEST_F(TextTest, TheRectangleClipsUnlessNoClip)
{
    SetBkMode(m_dc, TRANSPARENT);
    // A 20×6 rectangle, narrower and lower than the line of text centred in it.
    const RECT small {50, 40, 70, 46};
    RECT r = small;
    DrawTextW(m_dc, u"Начать игру", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    for (POINT p : ink())
        ASSERT_TRUE(gdi::contains(small, p));
    EXPECT_FALSE(ink().empty());

    reset({0, 0}, Region(RECT {0, 0, width, height}));
    // r still equals small, since the first call had no DT_CALCRECT.
    DrawTextW(m_dc, u"Начать игру", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
    RECT spread = test::inkBounds(m_surface, white);
    EXPECT_LT(spread.left, small.left);
    EXPECT_GT(spread.right, small.right);
    // Centring text taller than the rectangle pushes it above the top, which DT_NOCLIP lets show.
    EXPECT_LT(spread.top, small.top);
}

TEST_F(TextTest, OriginShiftsEverything)
{
    // Opaque mode is used so the background fill is shifted along with the glyphs.
    SetBkMode(m_dc, OPAQUE);
    SetBkColor(m_dc, RGB(255, 255, 0));
    auto draw = [this] {
        RECT r {0, 0, 100, 40};
        DrawTextW(m_dc, u"&Выход", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        TextOutW(m_dc, 3, 50, u"Exit", 4);
    };
    draw();
    Surface atZero = m_surface;
    // The second run draws with origin (37, 5); the same calls must then land 37 pixels right and
    // 5 pixels down.
    reset({37, 5}, Region(RECT {0, 0, width, height}));
    draw();
    // The bounds skip the right and bottom strips that the shift pushes off the surface.
    for (int y = 0; y + 5 < height; ++y)
        for (int x = 0; x + 37 < width; ++x)
            ASSERT_EQ(m_surface.pixel(x + 37, y + 5), atZero.pixel(x, y)) << x << "," << y;
}

TEST_F(TextTest, TextOutFillsTheCellInOpaqueModeAndUsesTheTextColour)
{
    SetTextColor(m_dc, RGB(255, 0, 0));
    SetBkColor(m_dc, RGB(0, 0, 255));
    // The returned previous mode shows that a new context starts opaque.
    EXPECT_EQ(SetBkMode(m_dc, OPAQUE), OPAQUE);
    const std::u16string text = u"Новая игра";
    SIZE size {};
    GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
    ASSERT_TRUE(TextOutW(m_dc, 20, 30, text.c_str(), static_cast<int>(text.size())));
    const RECT cell {20, 30, 20 + size.cx, 30 + size.cy};
    // Opaque TextOutW fills exactly the cell that GetTextExtentPoint32W reports, starting at the
    // given point.
    EXPECT_TRUE(test::inkBounds(m_surface, white) == cell);
    bool sawText = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Pixel p = m_surface.pixel(x, y);
            if (!gdi::contains(cell, {x, y})) {
                ASSERT_EQ(p, white);
                continue;
            }
            // Every pixel of the cell is a mix of the background and the text colour, nothing else.
            ASSERT_EQ(p & 0x00FF00, 0u) << x << "," << y;
            // Red plus blue adding to 255 with no green means each pixel blends between pure text
            // red and pure background blue.
            ASSERT_EQ(((p >> 16) & 0xFF) + (p & 0xFF), 255u) << x << "," << y;
            sawText |= p == 0xFF0000;
        }
    }
    EXPECT_TRUE(sawText);

    EXPECT_EQ(SetBkMode(m_dc, TRANSPARENT), OPAQUE);
    reset({0, 0}, Region(RECT {0, 0, width, height}));
    TextOutW(m_dc, 20, 30, text.c_str(), static_cast<int>(text.size()));
    for (POINT p : ink())
        ASSERT_EQ(m_surface.pixel(p.x, p.y) & 0xFF, m_surface.pixel(p.x, p.y) >> 8 & 0xFF)
            << "white shows through";
}

TEST_F(TextTest, ExtremeCoordinatesDoNotCrash)
{
    // Values at and beyond the ends of the int range, so any sum of a coordinate and a size can
    // overflow.
    const int values[] = {INT_MIN, INT_MIN + 1, -70000, -1, 0, 50, 70000, INT_MAX - 1, INT_MAX};
    SetBkMode(m_dc, OPAQUE);
    // One word is one line whatever the rectangle's width: measured, it keeps its corner and bounds the
    // word, pinned at the end of the range.
    RECT word {0, 0, 1000, 1000};
    // Measures one word once; the height of 1000 and DT_WORDBREAK do not change its one-line
    // extent.
    DrawTextW(m_dc, u"Выход", -1, &word, DT_CALCRECT | DT_WORDBREAK);
    ASSERT_GT(word.right, 0);
    ASSERT_GT(word.bottom, 0);
    // The sum is done in 64 bits and then capped at INT_MAX. For example, INT_MAX − 1 plus a width
    // of 40 gives INT_MAX.
    auto pinned = [](int from, int length) {
        return static_cast<int>(std::min<long long>(static_cast<long long>(from) + length, INT_MAX));
    };
    // Origins at opposite ends of the range make each device coordinate overflow in one direction
    // or the other.
    for (POINT origin : {POINT {0, 0}, POINT {INT_MIN, INT_MAX}, POINT {INT_MAX, INT_MIN}}) {
        // A clip covering the whole int range, so nothing is rejected before the drawing code.
        reset(origin, Region(RECT {INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
        for (int x : values) {
            for (int y : values) {
                TextOutW(m_dc, x, y, u"Выход", 5);
                for (int w : values) {
                    // The right and bottom edges may fall left of or above the top-left corner,
                    // giving inverted rectangles.
                    RECT r {x, y, w, w};
                    DrawTextW(m_dc, u"Новая &игра\nНачать игру", -1, &r, DT_CENTER | DT_WORDBREAK);
                    r = {x, y, w, w};
                    DrawTextW(m_dc, u"Выход", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOCLIP);
                    r = {x, y, w, w};
                    // The measured size must not depend on the given width, even for inverted
                    // rectangles.
                    DrawTextW(m_dc, u"Выход", -1, &r, DT_CALCRECT | DT_WORDBREAK);
                    EXPECT_EQ(r.left, x);
                    EXPECT_EQ(r.top, y);
                    EXPECT_EQ(r.right, pinned(x, word.right)) << x << ", " << y << " to " << w;
                    EXPECT_EQ(r.bottom, pinned(y, word.bottom)) << x << ", " << y << " to " << w;
                }
            }
        }
    }
    // A rectangle already at the top of the range: the measured text is wider and taller than 5,
    // so both edges pin at INT_MAX.
    RECT r {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX};
    DrawTextW(m_dc, u"Начать игру", -1, &r, DT_CALCRECT);
    EXPECT_EQ(r.right, INT_MAX);
    EXPECT_EQ(r.bottom, INT_MAX);
}

TEST_F(TextTest, WordBreakWrapsWithinTheWidth)
{
    SetBkMode(m_dc, TRANSPARENT);
    TEXTMETRICW tm {};
    GetTextMetricsW(m_dc, &tm);
    const std::u16string text = u"Танк дошёл до края поля. Начать новую игру?\nНажмите ОК.";
    // Zero height and 120 pixels wide: DT_CALCRECT sets the bottom from the wrapped lines and may
    // pull the right edge in.
    RECT calc {10, 10, 130, 10};
    int textHeight = DrawTextW(m_dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(textHeight, 4 * tm.tmHeight);
    // Wrapped text is a whole number of lines.
    EXPECT_EQ(textHeight % tm.tmHeight, 0);
    EXPECT_EQ(calc.bottom - calc.top, textHeight);
    EXPECT_LE(calc.right, 130);
    // Words are packed close to the width, not broken one per line.
    EXPECT_GT(calc.right, 100);
    EXPECT_TRUE(ink().empty());

    RECT r = calc;
    EXPECT_EQ(DrawTextW(m_dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_CENTER), textHeight);
    RECT spread = test::inkBounds(m_surface, white);
    EXPECT_GE(spread.left, calc.left);
    EXPECT_LE(spread.right, calc.right);
    // The ink reaches the last line's baseline region, so the bottom line was not cut off.
    EXPECT_GE(spread.bottom, calc.bottom - tm.tmDescent - 1) << "the last line is drawn";

    // Without DT_WORDBREAK the paragraphs stay whole.
    RECT wide {10, 10, 130, 10};
    // Only the '\n' splits the text, giving exactly two lines, and the first line then runs wider
    // than 130.
    EXPECT_EQ(DrawTextW(m_dc, text.c_str(), -1, &wide, DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_GT(wide.right, 130);
}

TEST_F(TextTest, AmpersandUnderlinesTheNextCharacter)
{
    SetBkMode(m_dc, TRANSPARENT);
    TEXTMETRICW tm {};
    GetTextMetricsW(m_dc, &tm);
    // Each call starts from a fresh white surface and returns a copy of it, so the drawings can be
    // compared.
    auto draw = [this](std::u16string_view text, UINT format) {
        reset({0, 0}, Region(RECT {0, 0, width, height}));
        RECT r {10, 10, 200, 40};
        DrawTextW(m_dc, text.data(), static_cast<int>(text.size()), &r, format);
        return m_surface;
    };
    // The same letters with no underline: the reference for the prefixed drawing.
    Surface plain = draw(u"Файл", DT_SINGLELINE | DT_NOPREFIX);
    Surface marked = draw(u"&Файл", DT_SINGLELINE);
    SIZE f {};
    GetTextExtentPoint32W(m_dc, u"Ф", 1, &f);
    // The underline sits below the baseline, in the text colour, as wide as the marked letter.
    std::vector<POINT> underline = differences(plain, marked);
    ASSERT_FALSE(underline.empty());
    RECT line = boundsOf(underline);
    // The text is left-aligned in a rectangle starting at x = 10, so the underline begins there.
    EXPECT_EQ(line.left, 10);
    EXPECT_EQ(line.right, 10 + f.cx);
    EXPECT_GT(line.top, 10 + tm.tmAscent - 1);
    EXPECT_LE(line.bottom, 10 + tm.tmHeight);
    for (POINT p : underline)
        EXPECT_EQ(marked.pixel(p.x, p.y), 0u);

    Surface secondLetter = draw(u"Ф&айл", DT_SINGLELINE);
    // Moving the '&' one letter on moves the underline to start right after 'Ф'.
    EXPECT_EQ(boundsOf(differences(plain, secondLetter)).left, 10 + f.cx);
    // "&&" draws one literal '&' with no underline, matching the unprefixed text exactly.
    EXPECT_TRUE(
        differences(draw(u"A && B", DT_SINGLELINE), draw(u"A & B", DT_SINGLELINE | DT_NOPREFIX)).empty());
    // With DT_NOPREFIX the '&' is drawn as a character, so the drawing differs from the plain
    // word.
    EXPECT_TRUE(differences(draw(u"&Файл", DT_SINGLELINE | DT_NOPREFIX), plain).size() > 0) << "'&' is shown";
}

TEST(TextHandles, BadHandlesFail)
{
    Surface surface(10, 10, white);
    HDC dc = gdi::createSurfaceDC(&surface, {0, 0}, Region(RECT {0, 0, 10, 10}));
    ASSERT_TRUE(DeleteDC(dc));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // The bad handles are null, a deleted context, a brush and a font: anything that isn't a live
    // context must fail.
    for (HDC bad :
        {HDC(nullptr), dc, reinterpret_cast<HDC>(brush), reinterpret_cast<HDC>(gdi::defaultFont())}) {
        RECT r {0, 0, 10, 10};
        SIZE size {};
        TEXTMETRICW tm {};
        // Colour setters report failure with CLR_INVALID, 0xFFFFFFFF.
        EXPECT_EQ(SetTextColor(bad, RGB(1, 1, 1)), 0xFFFFFFFFu);
        EXPECT_EQ(SetBkColor(bad, RGB(1, 1, 1)), 0xFFFFFFFFu);
        EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
        EXPECT_FALSE(TextOutW(bad, 0, 0, u"x", 1));
        EXPECT_EQ(DrawTextW(bad, u"x", 1, &r, DT_SINGLELINE), 0);
        EXPECT_FALSE(GetTextExtentPoint32W(bad, u"x", 1, &size));
        EXPECT_FALSE(GetTextMetricsW(bad, &tm));
    }
    DeleteObject(brush);
    // A null LOGFONTW creates no font.
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);

    Surface live(10, 10, white);
    HDC good = gdi::createSurfaceDC(&live, {0, 0}, Region(RECT {0, 0, 10, 10}));
    RECT r {0, 0, 10, 10};
    // Mode 3 is neither TRANSPARENT nor OPAQUE, so it returns 0 and leaves the mode as it was.
    EXPECT_EQ(SetBkMode(good, 3), 0);
    EXPECT_EQ(SetBkMode(good, TRANSPARENT), OPAQUE) << "a bad mode changes nothing";
    // A new context's text colour is black; each call returns the colour it replaced.
    EXPECT_EQ(SetTextColor(good, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(good, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(DrawTextW(good, u"x", 1, nullptr, DT_SINGLELINE), 0);
    EXPECT_EQ(DrawTextW(good, nullptr, 3, &r, DT_SINGLELINE), 0);
    // Only −1 means a null-terminated text; other negative counts fail.
    EXPECT_EQ(DrawTextW(good, u"x", -2, &r, DT_SINGLELINE), 0);
    EXPECT_FALSE(TextOutW(good, 0, 0, nullptr, 2));
    EXPECT_FALSE(TextOutW(good, 0, 0, u"x", -1));
    EXPECT_FALSE(GetTextExtentPoint32W(good, u"x", 1, nullptr));
    EXPECT_FALSE(GetTextMetricsW(good, nullptr));
    // A null text with a count of zero draws nothing and succeeds.
    EXPECT_TRUE(TextOutW(good, 0, 0, nullptr, 0));
    DeleteDC(good);
}

TEST(TextMemoryDC, DrawsIntoTheSelectedBitmap)
{
    // A colour bitmap, as a window's context makes them.
    Surface window(1, 1);
    // A 1×1 context standing for the screen, needed only as the source for the compatible calls.
    HDC screen = gdi::createSurfaceDC(&window, {0, 0}, Region(RECT {0, 0, 1, 1}));
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The new bitmap's contents are not relied on; WHITENESS paints it white so ink can be found
    // by comparing with white.
    PatBlt(dc, 0, 0, 100, 60, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    RECT r {10, 10, 90, 50};
    EXPECT_GT(DrawTextW(dc, u"Начать игру", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 0);
    // The test reads the bitmap's pixels directly instead of through a blit.
    const Surface* surface = gdi::bitmapSurface(bitmap);
    ASSERT_NE(surface, nullptr);
    std::vector<POINT> changed = differences(*surface, Surface(100, 60, white));
    EXPECT_FALSE(changed.empty());
    for (POINT p : changed)
        EXPECT_TRUE(gdi::contains(r, p));
    // The original bitmap is selected back before the deletes, so the test bitmap is no longer
    // held by the context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
}
