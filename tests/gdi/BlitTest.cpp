/*
 * Tests the drawing and copying calls of the gdi layer on plain Surface pixel buffers. The fixture
 * wraps a 6 x 4 surface, m_window, in a context through createSurfaceDC. Tests point that context
 * at other surfaces, origins and clips with setSurfaceDC before drawing. Results are compared with
 * pictures written as strings, one character per pixel mapped through kPalette. memoryWith and
 * releaseMemory manage memory contexts that hold bitmaps, and TearDown deletes the window context
 * and checks the live object count against the start. The last test checks BitBlt against
 * referenceCopy, a pixel-by-pixel statement of the copy, over many random cases.
 */
#include "GdiInternal.h"
#include "GdiObjects.h"
#include "PixelAssert.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace gdi {
namespace {

using test::picture;
using test::sameSurface;

constexpr Pixel kW = 0xFFFFFF;
constexpr Pixel kK = 0x000000;
constexpr Pixel kBg = 0x336699;
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kGreen = 0x00FF00;
constexpr Pixel kBlue = 0x0000FF;
// Characters of the picture strings; '.' is the fixture's background colour, so untouched pixels
// read as dots.
const std::map<char, Pixel> kPalette {
    {'.', kBg}, {'W', kW}, {'K', kK}, {'R', kRed}, {'G', kGreen}, {'B', kBlue}};

// A window-like surface with a context on it, and the live count checked at the end.
class BlitTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_live = liveObjectCount();
        // Origin (0, 0) makes surface coordinates equal logical ones, and the clip is the whole
        // surface, so draws land where their coordinates say.
        m_dc = createSurfaceDC(&m_window, {0, 0}, Region(RECT {0, 0, 6, 4}));
        ASSERT_NE(m_dc, nullptr);
    }
    void TearDown() override
    {
        // Deleted before counting, since SetUp took the count before this context existed.
        EXPECT_TRUE(DeleteDC(m_dc));
        EXPECT_EQ(liveObjectCount(), m_live);
    }

    // A memory context holding a bitmap with the given picture.
    HDC memoryWith(const Surface& pixels)
    {
        HDC dc = CreateCompatibleDC(m_dc);
        // Created compatible with the window context rather than the new memory context, so the
        // bitmap has the window's colour format; its pixels are then replaced outright.
        HBITMAP bitmap = CreateCompatibleBitmap(m_dc, pixels.width(), pixels.height());
        lookupBitmap(bitmap)->surface = pixels;
        SelectObject(dc, bitmap);
        m_bitmaps.push_back(bitmap);
        m_memory.push_back(dc);
        return dc;
    }
    // Contexts are deleted before bitmaps, so no bitmap is still selected into a live context when
    // it is deleted.
    void releaseMemory()
    {
        for (HDC dc : m_memory)
            EXPECT_TRUE(DeleteDC(dc));
        for (HBITMAP b : m_bitmaps)
            EXPECT_TRUE(DeleteObject(b));
        m_memory.clear();
        m_bitmaps.clear();
    }

    Surface m_window {6, 4, kBg};
    HDC m_dc = nullptr;
    std::size_t m_live = 0;
    std::vector<HDC> m_memory;
    std::vector<HBITMAP> m_bitmaps;
};

TEST_F(BlitTest, PatBltFillsWithTheRasterOperationsColour)
{
    // Columns 0 and 1 go white and the top half of columns 2 and 3 black. The default brush then
    // whitens their bottom half, and red marks (4, 1).
    EXPECT_TRUE(PatBlt(m_dc, 0, 0, 2, 4, WHITENESS));
    EXPECT_TRUE(PatBlt(m_dc, 2, 0, 2, 2, BLACKNESS));
    EXPECT_TRUE(PatBlt(m_dc, 2, 2, 2, 2, PATCOPY)) << "the default brush is white";
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(m_dc, red);
    EXPECT_TRUE(PatBlt(m_dc, 4, 1, 1, 1, PATCOPY));
    EXPECT_FALSE(PatBlt(m_dc, 0, 0, 6, 4, SRCCOPY)) << "needs a source";
    EXPECT_FALSE(PatBlt(m_dc, 0, 0, 6, 4, 0x00550009)) << "PATINVERT is not supported";
    SelectObject(m_dc, old);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(sameSurface(m_window, picture({"WWKK..", "WWKKR.", "WWWW..", "WWWW.."}, kPalette)));
}

TEST_F(BlitTest, FillsClipToTheSurfaceWhateverTheCoordinates)
{
    // Each case starts from a fresh background surface and fills black; the expected rows show
    // which surface pixels change.
    struct Case {
        const char* what;
        int x, y, width, height;
        std::initializer_list<std::string_view> expected;
    };
    // Extents are added to coordinates without 32-bit overflow. INT_MIN + INT_MAX is -1, so that
    // rectangle ends left of the surface. 5 + INT_MAX still covers column 5. INT_MAX + INT_MIN,
    // also -1, spans from -1 to INT_MAX across row 0. Negative extents flip: x 3 with width -2
    // covers columns 1 and 2.
    const Case cases[] = {
        {"left of and above the surface", -3, -2, 5, 4, {"KK....", "KK....", "......", "......"}},
        {"past the right and bottom", 4, 3, 100, 100, {"......", "......", "......", "....KK"}},
        {"negative extents are normalised", 3, 2, -2, -1, {"......", ".KK...", "......", "......"}},
        {"whole coordinate range", INT_MIN, INT_MIN, INT_MAX, INT_MAX,
            {"......", "......", "......", "......"}},
        {"from the far left over everything", INT_MIN, 0, INT_MAX, 2,
            {"......", "......", "......", "......"}},
        {"to the far right", 5, 1, INT_MAX, 1, {"......", ".....K", "......", "......"}},
        {"sum overflows 32 bits", INT_MAX, INT_MAX, INT_MAX, INT_MAX,
            {"......", "......", "......", "......"}},
        {"huge negative extent reaching back over it", INT_MAX, 0, INT_MIN, 1,
            {"KKKKKK", "......", "......", "......"}},
        {"empty", 1, 1, 0, 3, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_window = Surface(6, 4, kBg);
        EXPECT_TRUE(PatBlt(m_dc, c.x, c.y, c.width, c.height, BLACKNESS));
        EXPECT_TRUE(sameSurface(m_window, picture(c.expected, kPalette)));
    }
}

TEST_F(BlitTest, OriginAndAClipOfSeveralRectangles)
{
    // Clip rectangles are in surface coordinates and ignore the origin. With origin (1, 1) the
    // fill from logical (-1, -1) starts at surface (0, 0) and shows exactly the parts of the three
    // rectangles on the surface.
    Region clip(RECT {0, 0, 2, 2});
    clip.add(RECT {3, 1, 9, 3}); // reaches past the surface
    clip.add(RECT {-5, 3, 1, 10});
    ASSERT_TRUE(setSurfaceDC(m_dc, &m_window, {1, 1}, clip));
    EXPECT_TRUE(PatBlt(m_dc, -1, -1, 100, 100, WHITENESS));
    EXPECT_TRUE(sameSurface(m_window, picture({"WW....", "WW.WWW", "...WWW", "W....."}, kPalette)));

    // The origin moves logical (0, 0) to surface (1, 1).
    m_window = Surface(6, 4, kBg);
    // Logical (2, 0) and (0, 0) land on surface (3, 1) and (1, 1).
    EXPECT_TRUE(PatBlt(m_dc, 2, 0, 1, 1, BLACKNESS));
    EXPECT_TRUE(PatBlt(m_dc, 0, 0, 1, 1, BLACKNESS));
    EXPECT_TRUE(sameSurface(m_window, picture({"......", ".K.K..", "......", "......"}, kPalette)));

    // Retargeted at another surface, the old one is left alone.
    Surface other(2, 2, kBg);
    ASSERT_TRUE(setSurfaceDC(m_dc, &other, {0, 0}, Region(RECT {0, 0, 1, 2})));
    EXPECT_TRUE(PatBlt(m_dc, 0, 0, 2, 2, WHITENESS));
    EXPECT_TRUE(sameSurface(other, picture({"W.", "W."}, kPalette)));
    EXPECT_TRUE(sameSurface(m_window, picture({"......", ".K.K..", "......", "......"}, kPalette)));

    ASSERT_TRUE(setSurfaceDC(m_dc, &m_window, {0, 0}, Region()));
    EXPECT_TRUE(PatBlt(m_dc, 0, 0, 6, 4, WHITENESS)) << "an empty clip draws nothing but succeeds";
    // With no surface, fills still succeed and touch neither surface used before.
    ASSERT_TRUE(setSurfaceDC(m_dc, nullptr, {0, 0}, Region(RECT {0, 0, 6, 4})));
    EXPECT_TRUE(PatBlt(m_dc, 0, 0, 6, 4, WHITENESS)) << "no surface: a 0 x 0 target";
    EXPECT_TRUE(sameSurface(m_window, picture({"......", ".K.K..", "......", "......"}, kPalette)));
}

TEST_F(BlitTest, FillRectTakesBrushesSystemColourBrushesAndColourValues)
{
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT a {0, 0, 2, 1};
    RECT b {2, 0, 4, 1};
    RECT c {4, 0, 6, 1};
    RECT inverted {4, 3, 2, 2};
    // On the surface this reaches only column 0 of rows 2 and 3.
    RECT beyond {-10, 2, 1, 100};
    EXPECT_NE(FillRect(m_dc, &a, green), 0);
    EXPECT_NE(FillRect(m_dc, &b, GetSysColorBrush(COLOR_WINDOWTEXT)), 0);
    // A system colour index plus one in place of a brush, here the window colour, fills white.
    EXPECT_NE(FillRect(m_dc, &c, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), 0);
    EXPECT_NE(FillRect(m_dc, &inverted, green), 0) << "an inverted rectangle is empty";
    EXPECT_NE(FillRect(m_dc, &beyond, green), 0);
    EXPECT_EQ(FillRect(m_dc, &a, reinterpret_cast<HBRUSH>(25 + 1)), 0) << "no colour 25";
    EXPECT_EQ(FillRect(m_dc, &a, reinterpret_cast<HBRUSH>(64)), 0);
    EXPECT_EQ(FillRect(m_dc, nullptr, green), 0);
    EXPECT_TRUE(DeleteObject(green));
    EXPECT_EQ(FillRect(m_dc, &a, green), 0) << "deleted brush";
    EXPECT_TRUE(sameSurface(m_window, picture({"GGKKWW", "......", "G.....", "G....."}, kPalette)));
}

TEST_F(BlitTest, CopyFromMemoryClipsAtEveryEdgeOfBothSurfaces)
{
    // Source of 3 x 2 pixels: RGB over BRG.
    const Surface source = picture({"RGB", "BRG"}, kPalette);
    struct Case {
        const char* what;
        int x, y, width, height, srcX, srcY;
        std::initializer_list<std::string_view> expected;
    };
    // Source (-1, -1) aligned with destination (0, 0) means only destination points from (1, 1) on
    // have a source pixel. With negative extents both rectangles shift by the extent: destination
    // columns 2 and 3 of row 1 take source columns 1 and 2 of row 1, R and G.
    const Case cases[] = {
        {"whole picture", 1, 1, 3, 2, 0, 0, {"......", ".RGB..", ".BRG..", "......"}},
        {"starting left of and above the source", 0, 0, 3, 3, -1, -1,
            {"......", ".RG...", ".BR...", "......"}},
        {"wider than the source", 2, 0, 4, 1, 1, 0, {"..GB..", "......", "......", "......"}},
        {"past the destination's left and top", -2, -1, 3, 2, 0, 0, {"G.....", "......", "......", "......"}},
        {"past the right", 5, 3, 3, 2, 0, 0, {"......", "......", "......", ".....R"}},
        {"negative extents move both rectangles", 4, 2, -2, -1, 3, 2,
            {"......", "..RG..", "......", "......"}},
        {"source entirely outside", 0, 0, 6, 4, 10, 0, {"......", "......", "......", "......"}},
        {"extreme source coordinates", 0, 0, 6, 4, INT_MIN, INT_MAX,
            {"......", "......", "......", "......"}},
        {"extreme extents", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0,
            {"......", "......", "......", "......"}},
        {"extreme destination, source in range", INT_MAX, 0, INT_MAX, 2, 0, 0,
            {"......", "......", "......", "......"}},
    };
    // One memory context serves every case, since the copies never change the source picture.
    HDC memory = memoryWith(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_window = Surface(6, 4, kBg);
        EXPECT_TRUE(BitBlt(m_dc, c.x, c.y, c.width, c.height, memory, c.srcX, c.srcY, SRCCOPY));
        EXPECT_TRUE(sameSurface(m_window, picture(c.expected, kPalette)));
    }
    EXPECT_FALSE(BitBlt(m_dc, 0, 0, 1, 1, memory, 0, 0, 0x00EE0086)) << "SRCPAINT is not supported";
    EXPECT_FALSE(BitBlt(m_dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(m_dc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS)) << "no source needed";
    releaseMemory();
}

TEST_F(BlitTest, CopyFromAWindowIntoMemoryAndBetweenOrigins)
{
    m_window = picture({"RRGGBB", "RRGGBB", "KKWWKK", "KKWWKK"}, kPalette);
    HDC memory = memoryWith(Surface(3, 3, kBg));
    // The window's context looks at the surface from (1, 1): logical (1, 0) is surface (2, 1).
    ASSERT_TRUE(setSurfaceDC(m_dc, &m_window, {1, 1}, Region(RECT {0, 0, 6, 4})));
    // Memory (0, 0) to (2, 2) takes surface columns 2 to 4 of rows 1 to 3: G G B, then W W K
    // twice.
    EXPECT_TRUE(BitBlt(memory, 0, 0, 3, 3, m_dc, 1, 0, SRCCOPY));
    EXPECT_TRUE(sameSurface(*bitmapSurface(m_bitmaps[0]), picture({"GGB", "WWK", "WWK"}, kPalette)));
    releaseMemory();
}

TEST_F(BlitTest, MonochromeDefaultBitmapCopiesAsBlack)
{
    // The fresh context holds its default bitmap, and only destination (1, 1) turns black, so that
    // bitmap is a single black pixel.
    HDC memory = CreateCompatibleDC(m_dc);
    m_window = Surface(6, 4, kBg);
    EXPECT_TRUE(BitBlt(m_dc, 1, 1, 3, 3, memory, 0, 0, SRCCOPY));
    EXPECT_TRUE(sameSurface(m_window, picture({"......", ".K....", "......", "......"}, kPalette)));
    // What is drawn into it reads back as black or white.
    HBRUSH light = CreateSolidBrush(RGB(200, 200, 200));
    // Grey 200 is nearer white than black, so the pixel reads back white after the copy.
    SelectObject(memory, light);
    EXPECT_TRUE(PatBlt(memory, 0, 0, 1, 1, PATCOPY));
    EXPECT_TRUE(BitBlt(m_dc, 0, 0, 1, 1, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(m_window.pixel(0, 0), kW);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(light));
}

// The classic double-buffering mistake, as the platform documents it: a memory context that still holds
// its default bitmap makes monochrome compatible bitmaps, what is drawn into one keeps only black and
// white, and copies between formats follow the contexts' background and text colours.
TEST_F(BlitTest, ABitmapCompatibleWithAFreshMemoryContextIsMonochrome)
{
    HDC memory = CreateCompatibleDC(m_dc);
    // Compatible with a memory context that still holds its default bitmap: 1 bit per pixel, so
    // four pixels fit in a 2-byte row.
    HBITMAP mono = CreateCompatibleBitmap(memory, 4, 1);
    HBITMAP colour = CreateCompatibleBitmap(m_dc, 4, 1);
    HDC colourMemory = CreateCompatibleDC(m_dc);
    HGDIOBJ colourDefault = SelectObject(colourMemory, colour);
    // Compatible with a context that now holds a 32-bit bitmap, so 32 bits: 2 pixels in 8 bytes.
    HBITMAP alsoColour = CreateCompatibleBitmap(colourMemory, 2, 2);
    struct Format {
        const char* what;
        HBITMAP bitmap;
        WORD bits;
        LONG rowBytes;
    } formats[] = {
        {"from a memory context holding its default bitmap", mono, 1, 2},
        {"from a window's context", colour, 32, 16},
        {"from a memory context holding a colour bitmap", alsoColour, 32, 8},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.what);
        BITMAP info {};
        ASSERT_EQ(GetObjectW(f.bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmBitsPixel, f.bits);
        EXPECT_EQ(info.bmWidthBytes, f.rowBytes);
    }

    // Colours filled into the monochrome bitmap become the nearer of black and white.
    HGDIOBJ monoDefault = SelectObject(memory, mono);
    // Red and the blue-heavy grey go black, yellow and white go white, giving KWWK.
    const COLORREF fills[] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(255, 255, 255), RGB(40, 40, 200)};
    for (int x = 0; x < 4; ++x) {
        HBRUSH brush = CreateSolidBrush(fills[x]);
        RECT r {x, 0, x + 1, 1};
        FillRect(memory, &r, brush);
        DeleteObject(brush);
    }
    EXPECT_TRUE(sameSurface(*bitmapSurface(mono), picture({"KWWK"}, kPalette)));

    // Monochrome to colour: white becomes the destination's background colour, black its text colour.
    SetTextColor(m_dc, RGB(0, 0, 255));
    SetBkColor(m_dc, RGB(0, 255, 0));
    m_window = Surface(6, 4, kBg);
    // Black source pixels take the text colour blue and white ones the background green: KWWK
    // becomes BGGB.
    EXPECT_TRUE(BitBlt(m_dc, 1, 1, 4, 1, memory, 0, 0, SRCCOPY));
    EXPECT_TRUE(sameSurface(m_window, picture({"......", ".BGGB.", "......", "......"}, kPalette)));

    // Colour to monochrome: the source's background colour becomes white, every other colour black.
    lookupBitmap(colour)->surface = picture({"RGWR"}, kPalette);
    // With source background red, the two red pixels become white and green and white become
    // black: RGWR gives WKKW.
    SetBkColor(colourMemory, RGB(255, 0, 0));
    EXPECT_TRUE(BitBlt(memory, 0, 0, 4, 1, colourMemory, 0, 0, SRCCOPY));
    EXPECT_TRUE(sameSurface(*bitmapSurface(mono), picture({"WKKW"}, kPalette)));

    // Default bitmaps go back in first, so mono and colour are no longer selected when they are
    // deleted.
    SelectObject(memory, monoDefault);
    SelectObject(colourMemory, colourDefault);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(colourMemory));
    for (HBITMAP b : {mono, colour, alsoColour})
        EXPECT_TRUE(DeleteObject(b));
}

// Destination pixel by pixel, the way the copy is defined: the rectangle holds the points between (x, y)
// and (x + w, y + h), whichever way the extents point, and the copy is never mirrored, so each point takes
// the source pixel as far from (sx, sy) as it lies from (x, y). A point inside the rectangle and the clip,
// with its source on the source surface, takes the source pixel; every other point stays.
Surface referenceCopy(const Surface& before, const Surface& source, const Region& clip, POINT dstOrigin,
    POINT srcOrigin, int x, int y, int w, int h, int sx, int sy)
{
    // Starts as a copy of before, so points the copy does not reach keep their value.
    Surface after = before;
    // Normalised bounds with the right and bottom edges exclusive: x 4 with width -2 gives columns
    // 2 and 3.
    const int left = std::min(x, x + w);
    const int right = std::max(x, x + w);
    const int top = std::min(y, y + h);
    const int bottom = std::max(y, y + h);
    for (int py = 0; py < before.height(); ++py) {
        for (int px = 0; px < before.width(); ++px) {
            // Surface point turned into a logical point of the destination context.
            int lx = px - dstOrigin.x;
            int ly = py - dstOrigin.y;
            // The clip is tested in surface coordinates, the rectangle in logical ones.
            if (lx < left || lx >= right || ly < top || ly >= bottom || !clip.contains(POINT {px, py}))
                continue;
            // Same offset from (sx, sy) as the point has from (x, y), then back to surface
            // coordinates through the source origin. With x 4, sx 3 and lx 2 the logical source
            // column is 1, and with source origin 0 the surface column is also 1.
            int qx = lx + (sx - x) + srcOrigin.x;
            int qy = ly + (sy - y) + srcOrigin.y;
            // Points whose source falls off the source surface keep their value.
            if (qx >= 0 && qy >= 0 && qx < source.width() && qy < source.height())
                after.setPixel(px, py, source.pixel(qx, qy));
        }
    }
    return after;
}

// Each pixel is seed plus its row-major index, so no two pixels of a surface match. The seeds used
// differ by 0x100000, far more than the 120 pixels of the larger surface, so pixels of different
// surfaces never match either.
Surface numbered(int width, int height, Pixel seed)
{
    Surface s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.setPixel(x, y, seed + static_cast<Pixel>(y * width + x));
    return s;
}

// Random copies within one surface (overlapping in every direction) and between two, through clips of
// several rectangles and shifted origins, against the pixel-by-pixel definition.
TEST_F(BlitTest, RandomCopiesMatchThePixelDefinition)
{
    // Fixed seed, so every run draws the same 1500 cases and a failing round can be replayed.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-4, 11);
    std::uniform_int_distribution<int> size(2, 12);
    std::uniform_int_distribution<int> sign(0, 1);
    std::uniform_int_distribution<int> nearby(-4, 4);
    std::uniform_int_distribution<int> small(-2, 2);
    Surface other = numbered(9, 7, 0x100000);
    HDC otherDC = createSurfaceDC(&other, {0, 0}, Region(RECT {0, 0, 9, 7}));
    for (int round = 0; round < 1500; ++round) {
        m_window = numbered(12, 10, 0x200000);
        Region clip;
        // One to three clip rectangles, cycling with the round. Corners from -4 to 11 and sizes up
        // to 12 put many partly off the 12 x 10 surface.
        for (int k = 0; k < 1 + round % 3; ++k) {
            int a = coordinate(random);
            int b = coordinate(random);
            clip.add(RECT {a, b, a + size(random), b + size(random)});
        }
        POINT origin {small(random), small(random)};
        POINT otherOrigin {small(random), small(random)};
        ASSERT_TRUE(setSurfaceDC(m_dc, &m_window, origin, clip));
        // Reset each round to apply the new source origin; in even rounds otherDC is not used.
        ASSERT_TRUE(setSurfaceDC(otherDC, &other, otherOrigin, Region()));
        int x = coordinate(random), y = coordinate(random);
        int w = sign(random) ? size(random) : -size(random);
        int h = sign(random) ? size(random) : -size(random);
        // Within one surface, sources near the destination overlap it in every direction.
        int sx = round % 2 == 0 ? x + nearby(random) : coordinate(random);
        int sy = round % 2 == 0 ? y + nearby(random) : coordinate(random);
        // Even rounds copy within m_window, odd rounds from other.
        bool withinOne = round % 2 == 0;
        const Surface before = m_window;
        Region surfaceClip = clip;
        surfaceClip.intersect(RECT {0, 0, 12, 10});
        // For a copy within one surface the reference reads every source pixel from before. BitBlt
        // must therefore act as if it read the whole source before writing, whichever way the
        // rectangles overlap.
        Surface expected = withinOne
            ? referenceCopy(before, before, surfaceClip, origin, origin, x, y, w, h, sx, sy)
            : referenceCopy(before, other, surfaceClip, origin, otherOrigin, x, y, w, h, sx, sy);
        SCOPED_TRACE(testing::Message() << "round " << round << " rect " << x << "," << y << " " << w << "x"
                                        << h << " from " << sx << "," << sy);
        // The source context's own clip (empty here) does not limit the copy.
        EXPECT_TRUE(BitBlt(m_dc, x, y, w, h, withinOne ? m_dc : otherDC, sx, sy, SRCCOPY));
        EXPECT_TRUE(sameSurface(m_window, expected));
        // Stops at the first failing round, so one fault does not repeat over all 1500 rounds.
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(DeleteDC(otherDC));
}

} // namespace
} // namespace gdi
