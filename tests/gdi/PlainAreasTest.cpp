// A surface remembers where it is one plain colour so that a fill can leave those pixels alone. These
// tests hold it to a plain reference that knows nothing: fills done naively, pixel by pixel, and every
// other drawing replayed by the same call on a surface that has been told nothing of its pixels.
#include "GdiInternal.h"
#include "PixelAssert.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace gdi {
namespace {

using test::sameSurface;

constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kBlack = 0x000000;
constexpr Pixel kFace = 0xF0F0F0; // COLOR_BTNFACE
// The first three come up most, as on a real window; the rest are more than a surface remembers.
constexpr Pixel kColors[]
    = {kWhite, kFace, kBlack, 0x336699, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0xFFFF00, 0x00FFFF, 0xC0C0C0};
// colorIndex draws from only these first entries of kColors 60% of the time, so each of them comes
// up with chance 0.6/3 + 0.4/11, about 0.24, against about 0.036 for each of the rest; it must not
// exceed the array's length.
constexpr std::size_t kCommonColors = 3;

// Prints each rectangle as (left,top)-(right,bottom) inside braces, for failure messages; a region
// with no rectangles prints "{ }".
std::string describe(const Region& r)
{
    std::ostringstream out;
    out << "{";
    for (const RECT& rect : r.rects())
        out << " (" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
    out << " }";
    return out.str();
}

// Pixels and damage with no knowledge of plain areas at all.
struct Plain {
    // w * h is multiplied in int before the cast; every pixel starts as fill.
    Plain(int w, int h, Pixel fill)
        : width(w)
        , height(h)
        , pixels(static_cast<std::size_t>(w * h), fill)
    { }

    // Row-major, with no bounds check: callers must keep x in [0, width) and y in [0, height).
    Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }

    // A surface with these pixels that knows nothing of them: each was written, none filled.
    Surface surface() const
    {
        Surface s(width, height);
        PixelRows rows = s.write(RECT {0, 0, width, height});
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels.begin() + y * width, width, rows.row(y));
        // Throws away the damage the write caused, so whatever damage is taken later from this
        // surface comes only from drawing done on it afterwards.
        s.takeDamage();
        return s;
    }

    // Adopts the pixels a replay produced and adds the damage it reported to what has built up
    // since verify last cleared the reference's damage.
    void takeFrom(Surface& s)
    {
        pixels = s.pixels();
        damage.add(s.takeDamage());
    }

    // Looks at every pixel of each part of the area the clip lets through (all of it without a clip);
    // the damage grows by the bounds of the pixels that changed in each part.
    void fill(const Region* clip, const RECT& area, Pixel color)
    {
        // Clipping to the surface first keeps at() in range for areas that hang off the edges.
        RECT onSurface = intersect(area, RECT {0, 0, width, height});
        auto fillPart = [&](const RECT& part) {
            // Rows are scanned top to bottom, so top stays at the first changed row while left and
            // right widen and bottom follows the current row; changes at (3,1) then (1,2) give
            // {1,1,4,3}.
            RECT changed {0, 0, 0, 0};
            for (int y = part.top; y < part.bottom; ++y) {
                for (int x = part.left; x < part.right; ++x) {
                    // A pixel that already has the colour is neither written nor counted as
                    // damage.
                    if (at(x, y) == color)
                        continue;
                    at(x, y) = color;
                    changed = isEmpty(changed) ? RECT {x, y, x + 1, y + 1}
                                               : RECT {std::min<LONG>(changed.left, x), changed.top,
                                                   std::max<LONG>(changed.right, x + 1), y + 1};
                }
            }
            // One bounding box per part, which may include unchanged pixels between changed ones;
            // a part where nothing changed adds no damage.
            if (!isEmpty(changed))
                damage.add(changed);
        };
        if (!clip) {
            fillPart(onSurface);
            return;
        }
        // Each clip rectangle is cut against the area on its own, so a clip with no rectangles
        // fills nothing.
        for (const RECT& c : clip->rects())
            fillPart(intersect(c, onSurface));
    }

    void resize(int w, int h, Pixel fill)
    {
        // Pixels where old and new sizes overlap keep their place; the rest take the fill colour.
        std::vector<Pixel> resized(static_cast<std::size_t>(w * h), fill);
        for (int y = 0; y < std::min(h, height); ++y)
            for (int x = 0; x < std::min(w, width); ++x)
                resized[static_cast<std::size_t>(y * w + x)] = at(x, y);
        // Only the part outside the old size is new: 24x18 resized to 30x10 adds {24,0,30,10}.
        Region added(RECT {0, 0, w, h});
        added.subtract(RECT {0, 0, std::min(w, width), std::min(h, height)});
        // Damage that lay outside the new size is dropped, because those pixels are gone.
        damage.intersect(RECT {0, 0, w, h});
        damage.add(added);
        // width is assigned only after the copy above, because at() indexes with the old width.
        width = w;
        height = h;
        pixels = std::move(resized);
    }

    int width;
    int height;
    std::vector<Pixel> pixels;
    // What the window surface is expected to report as damage since the last verify, which clears
    // it.
    Region damage;
};

// Random drawing on a small window surface and a bitmap, checked against the reference after every call.
class PlainAreasTest : public testing::Test {
protected:
    // randomRect reaches a few pixels past these sizes, so many shapes cross the edges.
    static constexpr int kWindowWidth = 24;
    static constexpr int kWindowHeight = 18;
    static constexpr int kBitmapWidth = 14;
    static constexpr int kBitmapHeight = 10;

    void SetUp() override
    {
        // Recorded so that TearDown can check that every object created during the test has been
        // deleted.
        m_live = liveObjectCount();
        for (Pixel c : kColors)
            m_brushes.push_back(CreateSolidBrush(toColorRef(c)));
        LOGFONTW big {};
        // A negative lfHeight asks GDI for that character height rather than cell height.
        big.lfHeight = -17;
        big.lfWeight = FW_BOLD;
        m_font = CreateFontIndirectW(&big);
        ASSERT_NE(m_font, nullptr);
    }
    void TearDown() override
    {
        for (HBRUSH b : m_brushes)
            EXPECT_TRUE(DeleteObject(b));
        EXPECT_TRUE(DeleteObject(m_font));
        EXPECT_EQ(liveObjectCount(), m_live);
    }

    // Both ends are included.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    std::size_t colorIndex()
    {
        std::size_t end = chance(0.6) ? kCommonColors : std::size(kColors);
        return static_cast<std::size_t>(between(0, static_cast<int>(end) - 1));
    }
    RECT randomRect(int width, int height)
    {
        // Pieces 1 to 4 pixels on a side, starting up to 2 pixels before the edge.
        if (chance(0.4)) {
            // Small pieces leave many colours side by side and split what is known into many parts.
            int x = between(-2, width);
            int y = between(-2, height);
            return {x, y, x + between(1, 4), y + between(1, 4)};
        }
        // Otherwise corners anywhere from 6 pixels before to 6 pixels past the surface.
        int a = between(-6, width + 6);
        int b = between(-6, width + 6);
        int c = between(-6, height + 6);
        int d = between(-6, height + 6);
        if (chance(0.1))
            return {std::max(a, b), c, std::min(a, b), d}; // maybe inverted: nothing to fill
        return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    }
    Region randomClip(int width, int height)
    {
        // 30% of the time the whole surface; otherwise zero to three random rectangles, so a clip
        // can let nothing through.
        if (chance(0.3))
            return Region(RECT {0, 0, width, height});
        Region clip;
        for (int n = between(0, 3); n > 0; --n)
            clip.add(randomRect(width, height));
        return clip;
    }

    // One sequence of calls from a seed; stops at the first difference, which it reports.
    void runSequence(unsigned seed, int steps);

    // Reseeded by runSequence, so a failing seed replays the same calls.
    std::mt19937 m_random;
    std::vector<HBRUSH> m_brushes;
    HFONT m_font = nullptr;
    std::size_t m_live = 0;
};

// Step kinds come from 0..99: 25% FillRect, 5% cells, 10% PatBlt, 22% BitBlt, 20% text, 6%
// setPixel, 3% resize and 9% a new origin and clip.
void PlainAreasTest::runSequence(unsigned seed, int steps)
{
    m_random.seed(seed);
    // The first colour comes from the seeded generator too, so a seed also fixes the starting
    // surface.
    Pixel first = kColors[colorIndex()];
    Surface window(kWindowWidth, kWindowHeight, first);
    Plain windowPlain(kWindowWidth, kWindowHeight, first);
    POINT origin {0, 0};
    Region clip(RECT {0, 0, kWindowWidth, kWindowHeight});
    // The replay copies get a DC with this same origin and clip, so both sides of a replay draw
    // alike.
    HDC windowDC = createSurfaceDC(&window, origin, clip);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, kBitmapWidth, kBitmapHeight);
    HGDIOBJ oldBitmap = SelectObject(memoryDC, bitmap);
    // The bitmap is taken to start black; the writers test below relies on that as well.
    Plain bitmapPlain(kBitmapWidth, kBitmapHeight, kBlack);
    // One line per step, shown only when a difference is found.
    std::vector<std::string> log;

    // Runs draw(window context, bitmap context) on the real surfaces, then on copies of the reference
    // that know nothing, whose result becomes the reference.
    auto replay = [&](const std::function<void(HDC, HDC)>& draw) {
        // The real surfaces draw first; the copies are then built from the reference, which at
        // this point still holds the state before the draw.
        draw(windowDC, memoryDC);
        Surface windowCopy = windowPlain.surface();
        Surface bitmapCopy = bitmapPlain.surface();
        HDC windowCopyDC = createSurfaceDC(&windowCopy, origin, clip);
        // The memory DC has neither origin nor clip set, so the bitmap's copy gets a zero origin
        // and a clip of the whole bitmap.
        HDC bitmapCopyDC
            = createSurfaceDC(&bitmapCopy, {0, 0}, Region(RECT {0, 0, kBitmapWidth, kBitmapHeight}));
        draw(windowCopyDC, bitmapCopyDC);
        DeleteDC(windowCopyDC);
        DeleteDC(bitmapCopyDC);
        windowPlain.takeFrom(windowCopy);
        bitmapPlain.takeFrom(bitmapCopy);
    };
    // Both DCs get the brush, so a PatBlt on either uses the chosen colour.
    auto selectBrush = [&](std::size_t color) {
        SelectObject(windowDC, m_brushes[color]);
        SelectObject(memoryDC, m_brushes[color]);
    };

    // Every pixel of both surfaces and the window's damage, after each drawing call; the story so far
    // and pictures of both are made only when something differs.
    auto verify = [&](int step) {
        // Taking the damage also clears it on the surface, so each verify sees only what has
        // happened since the last one; only the window's damage is compared.
        Region damage = takeDamage(windowDC);
        const std::vector<Pixel>& bitmapPixels = bitmapSurface(bitmap)->pixels();
        // Width is compared as well, because a 24x18 and an 18x24 surface hold pixel vectors of
        // the same length.
        bool same = window.width() == windowPlain.width && window.pixels() == windowPlain.pixels
            && damage.sameArea(windowPlain.damage) && bitmapPixels == bitmapPlain.pixels;
        // The history and pictures are built only on a mismatch.
        if (!same) {
            std::ostringstream history;
            history << "seed " << seed << ", step " << step << ":";
            for (const std::string& line : log)
                history << "\n  " << line;
            SCOPED_TRACE(history.str());
            EXPECT_TRUE(sameSurface(window, windowPlain.surface()));
            EXPECT_TRUE(damage.sameArea(windowPlain.damage))
                << "damage " << describe(damage) << ", expected " << describe(windowPlain.damage);
            EXPECT_TRUE(sameSurface(*bitmapSurface(bitmap), bitmapPlain.surface()));
        }
        // Cleared on a mismatch as well, to match the window's damage taken above.
        windowPlain.damage.clear();
    };

    // Stops at the first failure, so the report shows the first difference and how it came about.
    for (int step = 0; step < steps && !HasFailure(); ++step) {
        std::ostringstream what;
        int kind = between(0, 99);
        bool onBitmap = false;
        if (kind < 25) {
            // FillRect with a brush or a system colour, on the window or the bitmap.
            onBitmap = chance(0.2);
            RECT r = onBitmap ? randomRect(kBitmapWidth, kBitmapHeight)
                              : randomRect(window.width(), window.height());
            std::size_t color = colorIndex();
            HBRUSH brush = m_brushes[color];
            Pixel pixel = kColors[color];
            if (chance(0.3)) {
                // A brush handle of a system colour index plus one is the GDI form for a system
                // colour brush; the expected pixel comes from GetSysColor.
                int system = chance(0.5) ? COLOR_WINDOW : COLOR_BTNFACE;
                brush = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(system + 1));
                pixel = toPixel(GetSysColor(system));
            }
            what << "FillRect " << (onBitmap ? "bitmap" : "window") << " (" << r.left << "," << r.top << ")-("
                 << r.right << "," << r.bottom << ") colour " << std::hex << pixel;
            FillRect(onBitmap ? memoryDC : windowDC, &r, brush);
            if (onBitmap) {
                // The memory DC has no clip or origin, so the bitmap is filled plainly; the window
                // fill is moved by the origin into surface coordinates and cut by the clip.
                bitmapPlain.fill(nullptr, r, pixel);
            } else {
                windowPlain.fill(&clip, offset(r, origin.x, origin.y), pixel);
            }
        } else if (kind < 30) {
            // Cells of up to all the colours over part of the window: more colours and more pieces than
            // the surface keeps in mind.
            RECT area = randomRect(window.width(), window.height());
            int cell = between(1, 3);
            int colors = between(2, static_cast<int>(std::size(kColors)));
            what << "cells of " << cell << " in " << colors << " colours over (" << area.left << ","
                 << area.top << ")-(" << area.right << "," << area.bottom << ")";
            log.push_back(what.str());
            for (int y = area.top; y < area.bottom && !HasFailure(); y += cell) {
                for (int x = area.left; x < area.right; x += cell) {
                    // Colour index is (column + row) modulo colors, giving diagonal stripes: with
                    // cell 2 and 3 colours, the cell 4 right and 2 down from the area's corner
                    // gets (2 + 1) % 3 = 0.
                    auto color
                        = static_cast<std::size_t>(((x - area.left) / cell + (y - area.top) / cell) % colors);
                    RECT r {x, y, x + cell, y + cell};
                    FillRect(windowDC, &r, m_brushes[color]);
                    windowPlain.fill(&clip, offset(r, origin.x, origin.y), kColors[color]);
                    // The log's last line names the cell just drawn, so a failure points at it.
                    log.back() = what.str() + ", the cell at " + std::to_string(x) + "," + std::to_string(y);
                    verify(step);
                }
            }
            // Each cell has been logged and verified already, so the log and verify after the
            // branches are skipped.
            continue;
        } else if (kind < 40) {
            // PatBlt with each raster operation, negative extents included.
            onBitmap = chance(0.2);
            int x = between(-6, kWindowWidth + 2);
            int y = between(-6, kWindowHeight + 2);
            // Width and height may be negative; the rectangle below covers x+w..x in that case, so
            // x 5 and w -3 give columns 2 to 4.
            int w = between(-14, kWindowWidth + 4);
            int h = between(-14, kWindowHeight + 4);
            std::size_t color = colorIndex();
            selectBrush(color);
            const DWORD rops[] = {WHITENESS, BLACKNESS, PATCOPY};
            DWORD rop = rops[between(0, 2)];
            // WHITENESS and BLACKNESS ignore the brush, so only PATCOPY takes the brush's colour.
            Pixel pixel = rop == WHITENESS ? kWhite : rop == BLACKNESS ? kBlack : kColors[color];
            what << "PatBlt " << (onBitmap ? "bitmap " : "window ") << x << "," << y << " " << w << "x" << h
                 << " colour " << std::hex << pixel;
            PatBlt(onBitmap ? memoryDC : windowDC, x, y, w, h, rop);
            RECT r {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
            if (onBitmap) {
                bitmapPlain.fill(nullptr, r, pixel);
            } else {
                windowPlain.fill(&clip, offset(r, origin.x, origin.y), pixel);
            }
        } else if (kind < 62) {
            // Copies: bitmap to window, window to itself, window to bitmap.
            int direction = between(0, 2);
            int x = between(-8, kWindowWidth + 2);
            int y = between(-8, kWindowHeight + 2);
            int w = between(-12, 16);
            int h = between(-12, 16);
            int sx = between(-6, kWindowWidth);
            int sy = between(-6, kWindowHeight);
            const char* names[] = {"bitmap to window", "window to window", "window to bitmap"};
            what << "BitBlt " << names[direction] << " to " << x << "," << y << " " << w << "x" << h
                 << " from " << sx << "," << sy;
            // The result of a copy is not modelled; the replay on surfaces that know nothing
            // supplies it, including overlapping copies from window to window and sources partly
            // off the surface.
            replay([&](HDC windowContext, HDC bitmapContext) {
                HDC to = direction == 2 ? bitmapContext : windowContext;
                HDC from = direction == 0 ? bitmapContext : windowContext;
                BitBlt(to, x, y, w, h, from, sx, sy, SRCCOPY);
            });
        } else if (kind < 82) {
            // Text in either mode and colour, with the default font or a big bold one.
            onBitmap = chance(0.2);
            const char16_t* texts[] = {u"Ok", u"Начать игру", u"&Файл", u"Й jq", u"W&W", u"Выход"};
            const char16_t* text = texts[between(0, 5)];
            COLORREF textColor = toColorRef(kColors[colorIndex()]);
            COLORREF bkColor = toColorRef(kColors[colorIndex()]);
            int mode = chance(0.5) ? OPAQUE : TRANSPARENT;
            bool big = chance(0.3);
            bool drawText = chance(0.5);
            int x = between(-10, kWindowWidth);
            int y = between(-10, kWindowHeight);
            RECT box = randomRect(kWindowWidth, kWindowHeight);
            const UINT formats[] = {DT_SINGLELINE | DT_CENTER | DT_VCENTER, DT_LEFT | DT_WORDBREAK,
                DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, DT_NOCLIP | DT_CENTER};
            UINT format = formats[between(0, 3)];
            what << (drawText ? "DrawTextW " : "TextOutW ") << (onBitmap ? "bitmap" : "window")
                 << (big ? " big" : "") << (mode == OPAQUE ? " opaque" : " transparent") << " at " << x << ","
                 << y << " box (" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom
                 << ") format " << format;
            replay([&](HDC windowContext, HDC bitmapContext) {
                HDC dc = onBitmap ? bitmapContext : windowContext;
                // The big font is selected only for this call and put back, so later steps on the
                // real DC start from its default font.
                HGDIOBJ oldFont = big ? SelectObject(dc, m_font) : nullptr;
                // Every text step sets colour, background and mode, so what an earlier step left
                // on the real DC cannot differ from the fresh copy's.
                SetTextColor(dc, textColor);
                SetBkColor(dc, bkColor);
                SetBkMode(dc, mode);
                if (drawText) {
                    // Each run gets its own copy of the box, so both runs start from the same
                    // rectangle.
                    RECT r = box;
                    DrawTextW(dc, text, -1, &r, format);
                } else {
                    // The length leaves out the terminator; TextOutW draws & as a literal
                    // character, while DrawTextW treats it as a prefix.
                    TextOutW(dc, x, y, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
                }
                if (oldFont)
                    SelectObject(dc, oldFont);
            });
        } else if (kind < 88) {
            // A pixel written straight onto the surface.
            int x = between(0, window.width() - 1);
            int y = between(0, window.height() - 1);
            Pixel pixel = kColors[colorIndex()];
            what << "setPixel " << x << "," << y << " colour " << std::hex << pixel;
            // Written without going through a DC, so no origin or clip applies; the reference
            // records it as a one-pixel change.
            window.setPixel(x, y, pixel);
            windowPlain.at(x, y) = pixel;
            windowPlain.damage.add(RECT {x, y, x + 1, y + 1});
        } else if (kind < 91) {
            int w = between(4, kWindowWidth + 6);
            int h = between(4, kWindowHeight + 6);
            Pixel pixel = kColors[colorIndex()];
            what << "resize to " << w << "x" << h << " filling " << std::hex << pixel;
            // The reference's resize drops damage outside the new size and adds the area that was
            // not there before.
            window.resize(w, h, pixel);
            windowPlain.resize(w, h, pixel);
        } else {
            origin = chance(0.5) ? POINT {0, 0} : POINT {between(-4, 4), between(-4, 4)};
            // The clip is cut to the current size; setSurfaceDC points the existing window DC at
            // the surface again with the new origin and clip.
            clip = randomClip(window.width(), window.height());
            what << "origin " << origin.x << "," << origin.y << " clip " << describe(clip);
            setSurfaceDC(windowDC, &window, origin, clip);
        }
        log.push_back(what.str());
        verify(step);
    }

    // The old bitmap is selected back before the bitmap is deleted, as GDI needs.
    SelectObject(memoryDC, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memoryDC);
    DeleteDC(windowDC);
}

TEST_F(PlainAreasTest, RandomDrawingMatchesAPlainReference)
{
    // 400 seeds of 150 steps each, stopping after the first seed that fails.
    for (unsigned seed = 1; seed <= 400 && !HasFailure(); ++seed)
        runSequence(seed, 150);
}

// Each way of writing pixels, once, on a surface known to be white: a white fill afterwards must find
// all of what it wrote.
TEST(PlainAreasWritersTest, AWhiteFillAfterAnyWriterLeavesTheSurfaceWhite)
{
    constexpr int kWidth = 30;
    constexpr int kHeight = 16;
    struct Case {
        const char* what;
        std::function<void(HDC, Surface&)> write;
    };
    // Each case must change some pixel away from white; the full WHITENESS fill afterwards must
    // restore every pixel and report damage, so any pixel a writer changed but the surface still
    // takes for white shows up.
    const Case cases[] = {
        {"a copy from a black bitmap",
            [](HDC dc, Surface&) {
                HDC memory = CreateCompatibleDC(dc);
                // A new compatible bitmap is taken to be black, which is what gives this case
                // pixels to find.
                HBITMAP black = CreateCompatibleBitmap(dc, 5, 5);
                HGDIOBJ old = SelectObject(memory, black);
                BitBlt(dc, 3, 3, 5, 5, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteObject(black);
                DeleteDC(memory);
            }},
        {"a copy within the surface",
            [](HDC dc, Surface&) {
                // A black square is drawn first so that the copy inside the surface moves pixels
                // that are not white.
                PatBlt(dc, 0, 0, 4, 4, BLACKNESS);
                BitBlt(dc, 10, 2, 4, 4, dc, 0, 0, SRCCOPY);
            }},
        {"text", [](HDC dc, Surface&) { TextOutW(dc, 2, 2, u"Ok", 2); }},
        {"a letter whose accent reaches above its line",
            [](HDC dc, Surface&) { TextOutW(dc, 5, 3, u"Й", 1); }},
        {"the background cell of text in spaces",
            [](HDC dc, Surface&) {
                SetBkMode(dc, OPAQUE);
                // The spaces draw no glyph pixels, so only the grey background cell is written.
                SetBkColor(dc, RGB(128, 128, 128));
                TextOutW(dc, 2, 2, u"   ", 3);
            }},
        {"an underlined mnemonic",
            [](HDC dc, Surface&) {
                RECT r {0, 0, kWidth, kHeight};
                // The prefix makes the underscore an underlined mnemonic, so both the glyph and
                // its underline are written.
                DrawTextW(dc, u"&_", -1, &r, DT_SINGLELINE);
            }},
        {"a pixel set directly", [](HDC, Surface& s) { s.setPixel(7, 9, 0x123456); }},
        {"shrinking and growing again with black",
            [](HDC, Surface& s) {
                s.resize(10, 8, kWhite);
                // Shrinking keeps only a white 10x8 corner; growing back fills the new area with
                // black.
                s.resize(kWidth, kHeight, kBlack);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface surface(kWidth, kHeight, kWhite);
        HDC dc = createSurfaceDC(&surface, {0, 0}, Region(RECT {0, 0, kWidth, kHeight}));
        // Transparent by default so text writes only its glyphs; the case for spaces sets OPAQUE
        // itself.
        SetBkMode(dc, TRANSPARENT);
        c.write(dc, surface);
        ASSERT_TRUE(std::any_of(surface.pixels().begin(), surface.pixels().end(), [](Pixel p) {
            return p != kWhite;
        })) << "the writer wrote nothing to find";
        // Discards the writer's damage so the check below sees only the fill's.
        takeDamage(dc);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        EXPECT_TRUE(std::all_of(
            surface.pixels().begin(), surface.pixels().end(), [](Pixel p) { return p == kWhite; }));
        EXPECT_FALSE(takeDamage(dc).empty()) << "the fill changed pixels";
        DeleteDC(dc);
    }
}

} // namespace
} // namespace gdi
