/*
 * Builds device-independent bitmaps byte by byte and checks what loadBitmap makes of them. A Dib
 * describes the header fields, colour table and pixel rows. encode lays these out as a packed DIB,
 * or, with file set, behind a 14-byte file header. The tests feed the result straight to
 * loadBitmap, or first spoil single fields or truncate it. Each loaded bitmap is compared with a
 * Surface built by surfaceOf and must be 32 bits per pixel. Every bitmap is deleted again, since
 * the fixture checks in TearDown that the count of live objects is back to where SetUp found it.
 */
#include "GdiInternal.h"
#include "GdiObjects.h"
#include "PixelAssert.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace gdi {
namespace {

using Bytes = std::vector<std::byte>;

// What to write: the fields of a DIB and its picture, rows listed top first whatever the order stored.
struct Dib {
    // Written into the header's size field; 40 puts any masks after the header, while larger sizes
    // put them inside it and pad the rest with zeros.
    std::uint32_t headerSize = 40;
    std::int32_t width = 0;
    // Positive heights make encode write the rows in reverse, last listed row first, as bottom-up
    // storage requires.
    std::int32_t height = 0; // negative: stored top-down
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // Written as 32-bit little-endian values, so each entry lands as blue, green, red and a zero
    // byte.
    std::vector<Pixel> palette; // 0x00RRGGBB
    std::vector<std::uint32_t> masks; // BI_BITFIELDS: red, green, blue
    std::vector<std::vector<std::uint32_t>> rows; // indices, 0x00RRGGBB pixels, or raw 32-bit values
    bool file = false;
    // Filled with 0x5A, so a loader that ignores the pixel offset would read those bytes as
    // pixels.
    std::size_t gap = 0; // bytes between the colour table and the pixels (files only)
};

// Little-endian, as every multi-byte field of a DIB: low byte first.
void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::byte(v & 0xFF));
    b.push_back(std::byte((v >> 8) & 0xFF));
}
void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Overwrites four bytes already written; at must lie at least four bytes before the end.
void patch32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = std::byte((v >> (8 * i)) & 0xFF);
}

Bytes encode(const Dib& d)
{
    Bytes b;
    if (d.file) {
        b.push_back(std::byte('B'));
        b.push_back(std::byte('M'));
        put32(b, 0); // file size: readers ignore it
        put32(b, 0);
        put32(b, 0); // pixel offset, patched below
    }
    // Offset where the info header begins: 0 for a packed DIB, 14 after the file header. The
    // padding loop for longer headers measures from here.
    std::size_t header = b.size();
    put32(b, d.headerSize);
    put32(b, static_cast<std::uint32_t>(d.width));
    put32(b, static_cast<std::uint32_t>(d.height));
    // The plane count, always 1 here; one malformed case later changes this byte to 2.
    put16(b, 1);
    put16(b, d.bitCount);
    put32(b, d.compression);
    put32(b, 0); // image size
    // The horizontal and vertical resolution fields, written as the same fixed value in every
    // case.
    put32(b, 2835);
    put32(b, 2835);
    put32(b, d.colorsUsed);
    // Important-colour count, left at zero.
    put32(b, 0);
    if (d.headerSize > 40) {
        // An empty mask list still fills the three mask fields of a long header with zeros, so
        // every field after them stays at its offset.
        for (std::uint32_t mask : d.masks.empty() ? std::vector<std::uint32_t>(3) : d.masks)
            put32(b, mask);
        // Pads a 108- or 124-byte header out to its declared size.
        while (b.size() < header + d.headerSize)
            b.push_back(std::byte {0});
    } else {
        // With the 40-byte header any masks follow the header directly, before the colour table.
        for (std::uint32_t mask : d.masks)
            put32(b, mask);
    }
    for (Pixel p : d.palette)
        put32(b, p);
    b.resize(b.size() + d.gap, std::byte {0x5A});
    // Done after the table and gap, so the offset at byte 10 points at the first pixel row. For
    // indexed(8, 2) as a file that is 14 + 40 + 16 = 70.
    if (d.file)
        patch32(b, 10, static_cast<std::uint32_t>(b.size()));
    for (std::size_t i = 0; i < d.rows.size(); ++i) {
        // A positive height means bottom-up storage: with two rows, rows[1] is written first.
        const auto& row = d.height > 0 ? d.rows[d.rows.size() - 1 - i] : d.rows[i];
        Bytes line;
        unsigned bitsUsed = 0;
        for (std::uint32_t v : row) {
            // Packs pixels from the most significant bit down. At 4 bits the first pixel of a byte
            // is shifted by 4 and the second by 0; at 1 bit the shifts run from 7 down to 0.
            if (d.bitCount < 8) {
                if (bitsUsed % 8 == 0)
                    line.push_back(std::byte {0});
                unsigned shift = 8 - d.bitCount - bitsUsed % 8;
                line.back() |= std::byte((v << shift) & 0xFF);
                bitsUsed += d.bitCount;
            } else if (d.bitCount == 8) {
                line.push_back(std::byte(v));
            } else if (d.bitCount == 24) {
                line.push_back(std::byte(v & 0xFF));
                line.push_back(std::byte((v >> 8) & 0xFF));
                line.push_back(std::byte((v >> 16) & 0xFF));
            } else {
                put32(line, v);
            }
        }
        // Rounds each row up to a multiple of four bytes: a 5-pixel 8-bit row becomes 8 bytes, and
        // a 3-pixel 24-bit row becomes 12.
        line.resize((line.size() + 3) / 4 * 4, std::byte {0});
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// The expected picture of rows of 0x00RRGGBB values.
Surface surfaceOf(const std::vector<std::vector<Pixel>>& rows)
{
    // The first row's length sets the width, so rows must hold at least one row.
    Surface s(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            s.setPixel(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return s;
}

class BitmapLoaderTest : public testing::Test {
protected:
    // Taken before the test makes anything, so a leaked bitmap or context shows up as a difference
    // in TearDown.
    void SetUp() override { m_live = liveObjectCount(); }
    void TearDown() override { EXPECT_EQ(liveObjectCount(), m_live); }

    // Loads the data and compares it pixel by pixel. Then checks the 32-bit display format with
    // rows of exactly width * 4 bytes, and deletes the bitmap.
    static void expectLoads(const Bytes& data, const Surface& expected)
    {
        HBITMAP bitmap = loadBitmap(data);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(test::sameSurface(*bitmapSurface(bitmap), expected));
        BITMAP info {};
        // GetObjectW returns the number of bytes it filled in, so any other result means the
        // handle was not read as a bitmap.
        ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmBitsPixel, 32) << "display format";
        EXPECT_EQ(info.bmWidthBytes, expected.width() * 4);
        EXPECT_TRUE(DeleteObject(bitmap));
    }

    std::size_t m_live = 0;
};

constexpr Pixel kA = 0x102030;
constexpr Pixel kB = 0xFF8000;
constexpr Pixel kC = 0x00FFFF;
constexpr Pixel kD = 0xABCDEF;

// Five pixels wide, so an 8-bit row carries three padding bytes and a 4-bit row (three bytes of
// data) carries one. Every index is below the four palette entries.
Dib indexed(std::uint16_t bits, std::int32_t height)
{
    Dib d;
    d.bitCount = bits;
    d.width = 5;
    d.height = height;
    d.palette = {kA, kB, kC, kD};
    d.colorsUsed = 4;
    d.rows = {{0, 1, 2, 3, 0}, {3, 3, 1, 0, 2}};
    return d;
}
// The picture indexed() describes, looked up through its palette, listed top row first whatever
// the height's sign.
const Surface kIndexedPicture = surfaceOf({{kA, kB, kC, kD, kA}, {kD, kD, kB, kA, kC}});

TEST_F(BitmapLoaderTest, IndexedPicturesBottomUpAndTopDown)
{
    // All eight combinations of depth, row order and packed or file layout must give the same
    // picture.
    for (std::uint16_t bits : {std::uint16_t {4}, std::uint16_t {8}}) {
        for (std::int32_t height : {2, -2}) {
            for (bool file : {false, true}) {
                SCOPED_TRACE(testing::Message()
                    << bits << " bits, height " << height << (file ? ", file" : ", packed"));
                Dib d = indexed(bits, height);
                d.file = file;
                expectLoads(encode(d), kIndexedPicture);
            }
        }
    }
}

TEST_F(BitmapLoaderTest, AFillOverALoadedPictureCoversAllOfIt)
{
    // The picture starts as a black bitmap: a black fill must not take it for black still.
    HBITMAP bitmap = loadBitmap(encode(indexed(8, 2)));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Fills all five by two pixels black through the context that holds the loaded bitmap.
    EXPECT_TRUE(PatBlt(dc, 0, 0, 5, 2, BLACKNESS));
    EXPECT_TRUE(test::sameSurface(*bitmapSurface(bitmap), Surface(5, 2, 0x000000)));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(BitmapLoaderTest, LoadingAgainReadsTheBytesAsTheyAreNow)
{
    // Packed, so the 40-byte header is followed directly by the colour table, and bytes 40 to 43
    // are entry 0.
    Bytes data = encode(indexed(8, 2));
    HBITMAP first = loadBitmap(data);
    HBITMAP again = loadBitmap(data);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first) << "each load is a bitmap of its own";
    EXPECT_TRUE(test::sameSurface(*bitmapSurface(again), kIndexedPicture));
    // The same bytes in the same place, but the table's first colour changed: blue, green, red.
    data[40] = std::byte {0x00};
    data[41] = std::byte {0xFF};
    data[42] = std::byte {0x00};
    // The edited bytes must be read afresh. Entry 0 is now 0x00FF00, so pixel (0, 0), index 0,
    // shows green, while pixel (1, 0), index 1, keeps kB.
    HBITMAP changed = loadBitmap(data);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(bitmapSurface(changed)->pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(bitmapSurface(changed)->pixel(1, 0), kB);
    // All three bitmaps must be deleted for the live count in TearDown to match.
    for (HBITMAP b : {first, again, changed})
        EXPECT_TRUE(DeleteObject(b));
}

TEST_F(BitmapLoaderTest, OneBitPicturesWithPaddedRows)
{
    Dib d;
    d.bitCount = 1;
    d.width = 10; // two bytes of bits and two of padding per row
    d.height = 2;
    // colorsUsed stays 0, so the table size comes from the depth: two entries for 1 bit.
    d.palette = {0x000000, 0xFFFFFF};
    // The first row packs to 0x80 0xC0 (first pixel in the top bit) followed by two padding bytes.
    d.rows = {{1, 0, 0, 0, 0, 0, 0, 0, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}};
    constexpr Pixel k = 0x000000;
    constexpr Pixel w = 0xFFFFFF;
    expectLoads(encode(d), surfaceOf({{w, k, k, k, k, k, k, k, w, w}, {k, w, w, w, w, w, w, w, w, k}}));
}

TEST_F(BitmapLoaderTest, FullColourTableWhenColoursUsedIsZero)
{
    Dib d;
    d.width = 3;
    d.height = -1;
    d.colorsUsed = 0;
    // With colorsUsed 0 an 8-bit picture has 256 table entries, so all must be present. Entry i is
    // grey level i in each channel, so index 128 gives 0x808080.
    for (Pixel i = 0; i < 256; ++i)
        d.palette.push_back(i * 0x010101);
    d.rows = {{0, 128, 255}};
    expectLoads(encode(d), surfaceOf({{0x000000, 0x808080, 0xFFFFFF}}));
}

TEST_F(BitmapLoaderTest, TrueColourPictures)
{
    Dib rgb24;
    rgb24.bitCount = 24;
    rgb24.width = 3; // 9 bytes, padded to 12
    rgb24.height = 2;
    rgb24.rows = {{kA, kB, kC}, {kD, kA, kB}};
    const Surface picture = surfaceOf({{kA, kB, kC}, {kD, kA, kB}});
    expectLoads(encode(rgb24), picture);
    rgb24.height = -2;
    expectLoads(encode(rgb24), picture);

    Dib rgb32 = rgb24;
    rgb32.bitCount = 32;
    rgb32.rows = {{kA | 0xFF000000, kB, kC | 0x80000000}, {kD, kA, kB}};
    expectLoads(encode(rgb32), picture); // the fourth byte is not part of the colour

    // An optional colour table in a true-colour packed DIB sits between header and pixels.
    Dib withTable = rgb24;
    // Two table entries, 8 bytes, that the loader has to step over; 24-bit pixels never index
    // them.
    withTable.colorsUsed = 2;
    withTable.palette = {0x111111, 0x222222};
    expectLoads(encode(withTable), picture);
}

TEST_F(BitmapLoaderTest, BitfieldsAndLaterHeaders)
{
    const Surface picture = surfaceOf({{kA, kB}, {kC, kD}});
    // Exchanges the red and blue bytes: 0x102030 becomes 0x302010.
    auto swapped = [](Pixel p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); };

    Dib fields;
    fields.bitCount = 32;
    // With compression 3 and a 40-byte header, encode writes the masks right after the header.
    fields.compression = 3;
    fields.width = 2;
    fields.height = 2;
    // Red in the low byte, blue in the third: the masks, not the usual order, decide.
    fields.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    fields.rows = {{swapped(kA), swapped(kB)}, {swapped(kC), swapped(kD)}};
    expectLoads(encode(fields), picture);

    // Five-bit channels scale to the full range.
    Dib narrow = fields;
    // 5-5-5 masks: a full 5-bit field, 31, must come out as 255, so 0x7FFF is white.
    narrow.masks = {0x7C00, 0x03E0, 0x001F};
    narrow.rows = {{0x7C00, 0x03E0}, {0x001F, 0x7FFF}};
    expectLoads(encode(narrow), surfaceOf({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}));

    // With 108- and 124-byte headers the masks are fields inside the header, both packed and after
    // a file header.
    for (std::uint32_t size : {108u, 124u}) {
        SCOPED_TRACE(size);
        Dib later = fields;
        later.headerSize = size;
        expectLoads(encode(later), picture);
        later.file = true;
        expectLoads(encode(later), picture);

        // No bitfields here: the mask slots of the longer header hold zeros and must not affect
        // plain 24-bit data.
        Dib plain;
        plain.headerSize = size;
        plain.bitCount = 24;
        plain.width = 2;
        plain.height = -2;
        plain.rows = {{kA, kB}, {kC, kD}};
        expectLoads(encode(plain), picture);
    }
}

TEST_F(BitmapLoaderTest, FilesHonourThePixelOffset)
{
    Dib d = indexed(8, 2);
    d.file = true;
    // Seven bytes of 0x5A between table and pixels; only the patched offset says where the rows
    // start.
    d.gap = 7;
    expectLoads(encode(d), kIndexedPicture);
}

// Malformed and unsupported data: each is refused, whatever part is wrong, without reading or writing
// out of bounds (the sanitizer build checks the latter; every input is exactly its own size).
TEST_F(BitmapLoaderTest, MalformedDataGivesNoBitmap)
{
    struct Case {
        std::string what;
        Bytes data;
    };
    std::vector<Case> cases;
    // Encodes d and then lets spoil edit single bytes, for faults that the Dib fields cannot
    // express.
    auto add = [&](std::string what, Dib d, const std::function<void(Bytes&)>& spoil = {}) {
        Bytes b = encode(d);
        if (spoil)
            spoil(b);
        cases.push_back({std::move(what), std::move(b)});
    };
    // Size of the file header, so fileHeader + 10 points ten bytes into the info header.
    const std::size_t fileHeader = 14;
    add("zero width", [] {
        Dib d = indexed(8, 2);
        d.width = 0;
        return d;
    }());
    add("negative width", [] {
        Dib d = indexed(8, 2);
        d.width = -5;
        return d;
    }());
    add("zero height", [] {
        Dib d = indexed(8, 2);
        d.height = 0;
        d.rows.clear();
        return d;
    }());
    // The single row of 20000 pixels is present, so the data itself is complete and only the width
    // is at fault.
    add("too wide", [] {
        Dib d = indexed(8, 1);
        d.width = 20000;
        d.rows = {std::vector<std::uint32_t>(20000)};
        return d;
    }());
    // 16384 squared is 268435456 pixels, and no rows are written.
    add("too many pixels", [] {
        Dib d = indexed(8, 2);
        d.width = 16384;
        d.height = 16384;
        d.rows.clear();
        return d;
    }());
    // INT_MAX times INT_MAX does not fit in 32 bits.
    add("dimensions whose product overflows", [] {
        Dib d = indexed(8, 2);
        d.width = INT_MAX;
        d.height = INT_MAX;
        d.rows.clear();
        return d;
    }());
    // INT_MIN has no positive counterpart in a 32-bit int, so this top-down height cannot be
    // turned into a row count by negating it.
    add("smallest height", [] {
        Dib d = indexed(8, 2);
        d.height = INT_MIN;
        d.rows.clear();
        return d;
    }());
    // A 4-bit depth addresses 16 colours, but 17 entries are declared and written.
    add("more colours than the depth has", [] {
        Dib d = indexed(4, 2);
        d.colorsUsed = 17;
        d.palette.resize(17);
        return d;
    }());
    // 200 entries would take 800 bytes, but only 4 entries are written.
    add("colour table larger than the file", [] {
        Dib d = indexed(8, 2);
        d.colorsUsed = 200;
        return d;
    }());
    // 0xFFFFFFFF entries times 4 bytes overflows 32 bits.
    add("huge colour count", [] {
        Dib d = indexed(8, 2);
        d.colorsUsed = 0xFFFFFFFF;
        return d;
    }());
    // 0x40000000 entries of 4 bytes each is exactly 2^32 bytes, which wraps to 0 in 32-bit
    // arithmetic.
    add("true-colour table larger than the file", [] {
        Dib d;
        d.bitCount = 24;
        d.width = 1;
        d.height = 1;
        d.colorsUsed = 0x40000000;
        d.rows = {{kA}};
        return d;
    }());
    // The table has 4 entries, so index 4 is one past its end.
    add("index beyond the colour table", [] {
        Dib d = indexed(8, 2);
        d.rows[1][4] = 4;
        return d;
    }());
    add("4-bit index beyond the colour table", [] {
        Dib d = indexed(4, -2);
        d.rows[0][0] = 15;
        return d;
    }());
    add("run-length compressed", [] {
        Dib d = indexed(8, 2);
        d.compression = 1;
        return d;
    }());
    add("4-bit run-length compressed", [] {
        Dib d = indexed(4, 2);
        d.compression = 2;
        return d;
    }());
    add("JPEG inside", [] {
        Dib d = indexed(8, 2);
        d.compression = 4;
        return d;
    }());
    add("bitfields on 24 bits", [] {
        Dib d;
        d.bitCount = 24;
        d.compression = 3;
        d.width = 1;
        d.height = 1;
        d.masks = {0xFF0000, 0xFF00, 0xFF};
        d.rows = {{kA}};
        return d;
    }());
    add("zero mask", [] {
        Dib d;
        d.bitCount = 32;
        d.compression = 3;
        d.width = 1;
        d.height = 1;
        d.masks = {0xFF0000, 0, 0xFF};
        d.rows = {{kA}};
        return d;
    }());
    // 0xF0F000 has zero bits between its set bits, so its bits do not form one run.
    add("mask with a hole", [] {
        Dib d;
        d.bitCount = 32;
        d.compression = 3;
        d.width = 1;
        d.height = 1;
        d.masks = {0xF0F000, 0xFF00, 0xFF};
        d.rows = {{kA}};
        return d;
    }());
    add("16 bits per pixel", [] {
        Dib d = indexed(8, 2);
        d.bitCount = 16;
        return d;
    }());
    add("zero bits per pixel", [] {
        Dib d = indexed(8, 2);
        d.bitCount = 0;
        return d;
    }());
    // Byte 12 of a packed DIB is the low byte of the plane count.
    add("two planes", indexed(8, 2), [](Bytes& b) { b[12] = std::byte {2}; });
    // Offset 0 holds the header size; 12 is the core header size, which is not accepted.
    add("core header size", indexed(8, 2), [](Bytes& b) { patch32(b, 0, 12); });
    add("unknown header size", indexed(8, 2), [](Bytes& b) { patch32(b, 0, 64); });
    // Cuts the data to 30 bytes, inside the 40-byte header.
    add("header larger than the data", indexed(8, 2), [](Bytes& b) { b.resize(30); });
    add(
        "pixel offset past the end",
        [] {
            Dib d = indexed(8, 2);
            d.file = true;
            return d;
        }(),
        [](Bytes& b) { patch32(b, 10, static_cast<std::uint32_t>(b.size()) + 1); });
    // Ten bytes into the info header, so the pixel rows would overlap the header.
    add(
        "pixel offset inside the header",
        [] {
            Dib d = indexed(8, 2);
            d.file = true;
            return d;
        }(),
        [&](Bytes& b) { patch32(b, 10, fileHeader + 10); });
    // 0xFFFFFFF0 plus the 16 bytes of rows is exactly 2^32, which wraps to 0 in 32-bit arithmetic.
    add(
        "pixel offset near the top of the range",
        [] {
            Dib d = indexed(8, 2);
            d.file = true;
            return d;
        }(),
        [](Bytes& b) { patch32(b, 10, 0xFFFFFFF0); });
    // Two 5-pixel 8-bit rows need 16 bytes; an offset 4 bytes before the end leaves room for only
    // a quarter of that.
    add(
        "pixel offset leaving too few rows",
        [] {
            Dib d = indexed(8, 2);
            d.file = true;
            return d;
        }(),
        [](Bytes& b) { patch32(b, 10, static_cast<std::uint32_t>(b.size()) - 4); });
    cases.push_back({"empty", {}});
    cases.push_back({"only the signature", {std::byte {'B'}, std::byte {'M'}}});

    // Every prefix of good data is truncated somewhere: header, masks, table or pixels.
    Dib truncatedSources[] = {indexed(8, 2), indexed(4, -2), indexed(8, 2), {}, {}};
    // Source 2 is the 8-bit picture as a file, so its prefixes also cut the file header and the
    // pixel offset.
    truncatedSources[2].file = true;
    // Source 3 puts the three masks after a 40-byte header; source 4 puts them inside a 124-byte
    // header behind a file header.
    truncatedSources[3].bitCount = 32;
    truncatedSources[3].compression = 3;
    truncatedSources[3].headerSize = 40;
    truncatedSources[3].width = 2;
    truncatedSources[3].height = 1;
    truncatedSources[3].masks = {0xFF0000, 0xFF00, 0xFF};
    truncatedSources[3].rows = {{kA, kB}};
    truncatedSources[4] = truncatedSources[3];
    truncatedSources[4].headerSize = 124;
    truncatedSources[4].file = true;
    for (const Dib& d : truncatedSources) {
        Bytes whole = encode(d);
        // Each source must load whole, so a refusal of any prefix is due to the cut alone.
        HBITMAP good = loadBitmap(whole);
        EXPECT_NE(good, nullptr) << "the untruncated data loads";
        DeleteObject(good);
        // Every length from 0 up to one byte short becomes a case, so each field is cut at every
        // possible place.
        for (std::size_t length = 0; length < whole.size(); ++length)
            cases.push_back({"truncated to " + std::to_string(length) + " of " + std::to_string(whole.size()),
                Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))});
    }

    for (const Case& c : cases) {
        // A copy of exactly the data's size, so that AddressSanitizer reports any read past it.
        std::unique_ptr<std::byte[]> exact(new std::byte[c.data.size()]);
        std::copy(c.data.begin(), c.data.end(), exact.get());
        EXPECT_EQ(loadBitmap(std::span<const std::byte>(exact.get(), c.data.size())), nullptr) << c.what;
    }
}

} // namespace
} // namespace gdi
