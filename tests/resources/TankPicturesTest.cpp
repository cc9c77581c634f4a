// The four tank pictures: real 8-bit BMP files of 50 × 50 pixels, white around a tank in the game's
// colours, the gun pointing up in the up picture and the other three exact turns of it.
#include "ByteReader.h"
#include "ResourceIds.h"
#include "WindowQueries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Side = 50;
constexpr int Last = Side - 1;
constexpr std::uint32_t Stride = 52;
constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t ColourTableSize = 256 * 4;
constexpr std::uint32_t BitsOffset = FileHeaderSize + InfoHeaderSize + ColourTableSize;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << '(' << +c.r << ", " << +c.g << ", " << +c.b << ')';
}

constexpr Rgb White {255, 255, 255};
constexpr Rgb Amber {224, 160, 0};
constexpr Rgb DarkOlive {96, 96, 0};
constexpr Rgb PaleYellow {224, 224, 128};

// Whether the colour lies among the tank's inks: within the range the three named colours span, which
// also keeps anything near white (a fringe of blended pixels) out.
bool isTankInk(Rgb c)
{
    return c.r >= 96 && c.r <= 224 && c.g >= 96 && c.g <= 224 && c.b <= 128;
}

struct Picture {
    std::array<Rgb, 256> palette {};
    std::vector<std::uint8_t> indices; // top row first

    Rgb at(int x, int y) const { return palette[indices[static_cast<std::size_t>(y * Side + x)]]; }
};

// Decodes the colour table and pixels of a picture in the format the format test checks; nothing when
// the data is too short for it.
std::optional<Picture> decode(std::span<const std::byte> data)
{
    if (data.size() < BitsOffset + Stride * Side)
        return std::nullopt;
    ByteReader reader(data.subspan(FileHeaderSize + InfoHeaderSize));
    Picture picture;
    for (Rgb& c : picture.palette) {
        c.b = reader.byte();
        c.g = reader.byte();
        c.r = reader.byte();
        reader.byte();
    }
    picture.indices.resize(Side * Side);
    for (int row = 0; row < Side; ++row) {
        // Bottom-up: the first stored row is the bottom one.
        int y = Last - row;
        for (int x = 0; x < Side; ++x) {
            auto offset
                = BitsOffset + static_cast<std::uint32_t>(row) * Stride + static_cast<std::uint32_t>(x);
            picture.indices[static_cast<std::size_t>(y * Side + x)]
                = std::to_integer<std::uint8_t>(data[offset]);
        }
    }
    return picture;
}

Picture load(int id)
{
    std::optional<Picture> picture = decode(test::resourceData(RT_BITMAP, id));
    EXPECT_TRUE(picture) << "picture " << id << " is missing or too short";
    if (!picture)
        return Picture {{}, std::vector<std::uint8_t>(Side * Side, 0)};
    return *picture;
}

struct TankPicture {
    const char* name;
    int id;
};

class TankPictureTest : public testing::TestWithParam<TankPicture> { };

TEST_P(TankPictureTest, IsABottomUp8BitBmpFileOf50By50WithAFullColourTable)
{
    std::span<const std::byte> data = test::resourceData(RT_BITMAP, GetParam().id);
    ASSERT_FALSE(data.empty());
    ByteReader reader(data);

    EXPECT_EQ(reader.byte(), 'B');
    EXPECT_EQ(reader.byte(), 'M');
    EXPECT_EQ(reader.dword(), data.size()) << "file size";
    EXPECT_EQ(reader.dword(), 0u) << "reserved";
    EXPECT_EQ(reader.dword(), BitsOffset) << "offset of the pixels";

    EXPECT_EQ(reader.dword(), InfoHeaderSize);
    EXPECT_EQ(reader.int32(), Side) << "width";
    EXPECT_EQ(reader.int32(), Side) << "height, positive for rows stored bottom-up";
    EXPECT_EQ(reader.word(), 1) << "planes";
    EXPECT_EQ(reader.word(), 8) << "bits per pixel";
    EXPECT_EQ(reader.dword(), 0u) << "compression: BI_RGB";
    std::uint32_t imageSize = reader.dword();
    EXPECT_TRUE(imageSize == 0 || imageSize == Stride * Side) << "image size " << imageSize;
    reader.dword(); // resolution, free
    reader.dword();
    std::uint32_t coloursUsed = reader.dword();
    EXPECT_TRUE(coloursUsed == 0 || coloursUsed == 256) << "colours used " << coloursUsed;
    reader.dword(); // important colours, free
    ASSERT_TRUE(reader.ok());

    EXPECT_EQ(data.size(), BitsOffset + Stride * Side) << "headers, 256 colours and 50 rows of 52 bytes";
}

TEST_P(TankPictureTest, ShowsTheTankInItsColoursOnPureWhite)
{
    Picture picture = load(GetParam().id);
    for (Rgb named : {Amber, DarkOlive, PaleYellow}) {
        bool inTable
            = std::find(picture.palette.begin(), picture.palette.end(), named) != picture.palette.end();
        EXPECT_TRUE(inTable) << testing::PrintToString(named) << " is not in the colour table";
    }

    int tankPixels = 0;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            Rgb c = picture.at(x, y);
            if (c == White)
                continue;
            ++tankPixels;
            ASSERT_TRUE(isTankInk(c)) << "pixel (" << x << ", " << y << ") is " << testing::PrintToString(c);
        }
    }
    for (auto [x, y] : {std::pair {0, 0}, {Last, 0}, {0, Last}, {Last, Last}})
        EXPECT_EQ(picture.at(x, y), White) << "corner (" << x << ", " << y << ")";
    // A tank, not a speck: it fills well over a third of the square.
    EXPECT_GT(tankPixels, Side * Side * 2 / 5);
}

INSTANTIATE_TEST_SUITE_P(Resources, TankPictureTest,
    testing::Values(TankPicture {"Up", IDB_TANK_UP}, TankPicture {"Down", IDB_TANK_DOWN},
        TankPicture {"Left", IDB_TANK_LEFT}, TankPicture {"Right", IDB_TANK_RIGHT}),
    [](const testing::TestParamInfo<TankPicture>& param) { return std::string(param.param.name); });

TEST(TankPictures, UpPictureUsesAllThreeNamedColours)
{
    Picture up = load(IDB_TANK_UP);
    for (Rgb named : {Amber, DarkOlive, PaleYellow}) {
        bool used = false;
        for (int i = 0; i < Side * Side && !used; ++i)
            used = up.at(i % Side, i / Side) == named;
        EXPECT_TRUE(used) << testing::PrintToString(named) << " is not drawn";
    }
}

TEST(TankPictures, UpPictureIsSymmetricLeftToRight)
{
    Picture up = load(IDB_TANK_UP);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side / 2; ++x)
            ASSERT_EQ(up.at(x, y), up.at(Last - x, y)) << "at (" << x << ", " << y << ")";
    }
}

TEST(TankPictures, UpPictureGunReachesTheTopEdgeAtTheCentre)
{
    Picture up = load(IDB_TANK_UP);
    // On the top row only the muzzle is drawn: one run of pixels centred on the middle of the row.
    int first = -1, last = -1;
    for (int x = 0; x < Side; ++x) {
        if (up.at(x, 0) == White)
            continue;
        if (first < 0)
            first = x;
        ASSERT_TRUE(last < 0 || last == x - 1) << "the top row has a gap before column " << x;
        last = x;
    }
    ASSERT_GE(first, 0) << "nothing reaches the top row";
    EXPECT_EQ(first + last, Last) << "muzzle at columns " << first << " to " << last;
    EXPECT_LE(last - first + 1, 10) << "muzzle width";
    // The barrel runs unbroken from there back to the turret.
    for (int y = 0; y < 15; ++y) {
        EXPECT_NE(up.at(Side / 2 - 1, y), White) << "row " << y;
        EXPECT_NE(up.at(Side / 2, y), White) << "row " << y;
    }
    // Nothing else comes near the top: beside the gun the first rows are white.
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(up.at(Side / 2 - 8, y), White) << "row " << y;
        EXPECT_EQ(up.at(Side / 2 + 7, y), White) << "row " << y;
    }
}

struct Turn {
    const char* name;
    int id;
    // Where in the up picture the pixel (x, y) of the turned picture comes from.
    std::function<std::pair<int, int>(int, int)> source;
};

TEST(TankPictures, OtherPicturesAreExactTurnsOfTheUpPicture)
{
    const Turn turns[] = {
        {"down (180°)", IDB_TANK_DOWN,
            [](int x, int y) {
                return std::pair {Last - x, Last - y};
            }},
        {"left (90° anticlockwise)", IDB_TANK_LEFT,
            [](int x, int y) {
                return std::pair {Last - y, x};
            }},
        {"right (90° clockwise)", IDB_TANK_RIGHT,
            [](int x, int y) {
                return std::pair {y, Last - x};
            }},
    };
    Picture up = load(IDB_TANK_UP);
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.name);
        Picture turned = load(turn.id);
        int mismatches = 0;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                auto [sx, sy] = turn.source(x, y);
                if (turned.at(x, y) != up.at(sx, sy) && mismatches++ < 5) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") is "
                                  << testing::PrintToString(turned.at(x, y)) << ", the up picture's (" << sx
                                  << ", " << sy << ") is " << testing::PrintToString(up.at(sx, sy));
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace
