// BMP files and packed device-independent bitmaps into 32-bit display bitmaps. Every read is checked
// against the data's end; anything malformed or unsupported gives a null handle.

#include "GdiObjects.h"
#include "ObjectTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace gdi {

namespace {

constexpr std::uint32_t kCoreInfoSize = 40;
constexpr std::uint32_t kV4Size = 108;
constexpr std::uint32_t kV5Size = 124;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitfields = 3;
// Per side and in total: generous for any picture, small enough that a forged header cannot make us
// allocate gigabytes.
constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

class Reader {
public:
    explicit Reader(std::span<const std::byte> data)
        : m_data(data)
    { }

    std::size_t size() const { return m_data.size(); }

    std::optional<std::uint32_t> u32(std::size_t at) const
    {
        if (at > m_data.size() || m_data.size() - at < 4)
            return std::nullopt;
        return static_cast<std::uint32_t>(byte(at)) | (static_cast<std::uint32_t>(byte(at + 1)) << 8)
            | (static_cast<std::uint32_t>(byte(at + 2)) << 16)
            | (static_cast<std::uint32_t>(byte(at + 3)) << 24);
    }
    std::optional<std::uint16_t> u16(std::size_t at) const
    {
        if (at > m_data.size() || m_data.size() - at < 2)
            return std::nullopt;
        return static_cast<std::uint16_t>(byte(at) | (byte(at + 1) << 8));
    }
    // Unchecked: callers have checked the whole range they read.
    unsigned byte(std::size_t at) const { return std::to_integer<unsigned>(m_data[at]); }
    const std::byte* at(std::size_t offset) const { return m_data.data() + offset; }

    bool has(std::size_t at, std::size_t count) const
    {
        return at <= m_data.size() && m_data.size() - at >= count;
    }

private:
    std::span<const std::byte> m_data;
};

// One channel of a BI_BITFIELDS pixel: a contiguous run of bits scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    static std::optional<Channel> fromMask(std::uint32_t mask)
    {
        if (mask == 0)
            return std::nullopt;
        Channel c;
        c.mask = mask;
        c.shift = std::countr_zero(mask);
        std::uint32_t run = mask >> c.shift;
        if ((run & (run + 1)) != 0)
            return std::nullopt; // not contiguous
        c.maximum = run;
        return c;
    }
    std::uint32_t value(std::uint32_t pixel) const
    {
        std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint32_t>((v * 255 + maximum / 2) / maximum);
    }
};

struct Header {
    std::uint32_t size = 0;
    long long width = 0;
    long long height = 0; // positive: bottom-up
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
};

Pixel fromQuad(const Reader& r, std::size_t at)
{
    // A colour table entry and a 32-bit BI_RGB pixel are both blue, green, red, unused.
    return (static_cast<Pixel>(r.byte(at + 2)) << 16) | (static_cast<Pixel>(r.byte(at + 1)) << 8)
        | r.byte(at);
}

// The picture of the DIB at dib, empty if malformed; the pixels at pixelOffset if given (a file's
// bfOffBits), else right after the header, masks and colour table.
Surface decodeDib(const Reader& r, std::size_t dib, std::optional<std::size_t> pixelOffset)
{
    Header h;
    auto size = r.u32(dib);
    if (!size || (*size != kCoreInfoSize && *size != kV4Size && *size != kV5Size) || !r.has(dib, *size))
        return {};
    h.size = *size;
    auto width = static_cast<std::int32_t>(*r.u32(dib + 4));
    auto height = static_cast<std::int32_t>(*r.u32(dib + 8));
    auto planes = *r.u16(dib + 12);
    h.bitCount = *r.u16(dib + 14);
    h.compression = *r.u32(dib + 16);
    h.colorsUsed = *r.u32(dib + 32);
    h.width = width;
    h.height = height;
    long long rows = h.height < 0 ? -h.height : h.height;
    if (planes != 1 || h.width <= 0 || rows == 0 || h.width > kMaxSide || rows > kMaxSide
        || h.width * rows > kMaxPixels)
        return {};

    bool indexed = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8;
    if (!indexed && h.bitCount != 24 && h.bitCount != 32)
        return {};
    if (h.compression != kRgb && !(h.compression == kBitfields && h.bitCount == 32))
        return {};
    // Compressed pictures are stored bottom-up only; top-down ones are BI_RGB or BI_BITFIELDS anyway.

    std::size_t afterHeader = dib + h.size;
    std::array<Channel, 3> channels;
    if (h.compression == kBitfields) {
        // A plain info header is followed by the three masks; the later headers hold them inside.
        std::size_t masksAt = h.size == kCoreInfoSize ? afterHeader : dib + 40;
        for (std::size_t i = 0; i < 3; ++i) {
            auto mask = r.u32(masksAt + 4 * i);
            if (!mask)
                return {};
            auto channel = Channel::fromMask(*mask);
            if (!channel)
                return {};
            channels[i] = *channel;
        }
        if (h.size == kCoreInfoSize)
            afterHeader += 12;
    }

    std::uint64_t maxColors = indexed ? (std::uint64_t {1} << h.bitCount) : 0;
    std::uint64_t colors = h.colorsUsed;
    if (indexed && colors == 0)
        colors = maxColors;
    if (indexed && colors > maxColors)
        return {};
    // A true-colour picture may carry an optional table too; it is skipped but must be there.
    if (!r.has(afterHeader, 0) || colors > (r.size() - afterHeader) / 4)
        return {};
    std::size_t tableAt = afterHeader;
    // Indices past the table read as black until the row is done, and then fail the picture: one test
    // per row instead of a branch per pixel.
    std::array<Pixel, 256> table {};
    auto tableSize = static_cast<std::size_t>(indexed ? colors : 0);
    for (std::size_t i = 0; i < tableSize; ++i)
        table[i] = fromQuad(r, tableAt + 4 * i);

    std::size_t pixels = pixelOffset ? *pixelOffset : tableAt + static_cast<std::size_t>(colors) * 4;
    auto stride = static_cast<std::size_t>((h.width * h.bitCount + 31) / 32 * 4);
    auto rowCount = static_cast<std::size_t>(rows);
    if (!r.has(pixels, 0) || (r.size() - pixels) / stride < rowCount)
        return {};

    auto w = static_cast<int>(h.width);
    auto height32 = static_cast<int>(rows);
    auto uw = static_cast<std::size_t>(w);
    Surface surface(w, height32);
    PixelRows out = surface.write(RECT {0, 0, w, height32});
    for (int y = 0; y < height32; ++y) {
        // Bottom-up pictures store their last row first.
        int fileRow = h.height > 0 ? height32 - 1 - y : y;
        std::size_t line = pixels + static_cast<std::size_t>(fileRow) * stride;
        Pixel* row = out.row(y);
        bool outside = false;
        switch (h.bitCount) {
        case 8: {
            // The common case, the program's own pictures: straight from the checked row.
            const std::byte* from = r.at(line);
            for (std::size_t x = 0; x < uw; ++x) {
                auto index = std::to_integer<unsigned>(from[x]);
                outside |= index >= tableSize;
                row[x] = table[index];
            }
            break;
        }
        case 1:
        case 4: {
            auto bits = static_cast<unsigned>(h.bitCount);
            for (std::size_t x = 0; x < uw; ++x) {
                std::size_t bit = x * bits;
                unsigned b = r.byte(line + bit / 8);
                unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                unsigned index = (b >> shift) & ((1u << bits) - 1);
                outside |= index >= tableSize;
                row[x] = table[index];
            }
            break;
        }
        case 24:
            for (std::size_t x = 0; x < uw; ++x) {
                std::size_t at = line + x * 3;
                row[x] = (static_cast<Pixel>(r.byte(at + 2)) << 16)
                    | (static_cast<Pixel>(r.byte(at + 1)) << 8) | r.byte(at);
            }
            break;
        default:
            for (std::size_t x = 0; x < uw; ++x) {
                std::size_t at = line + x * 4;
                if (h.compression == kRgb) {
                    row[x] = fromQuad(r, at);
                } else {
                    std::uint32_t p = *r.u32(at);
                    row[x]
                        = (channels[0].value(p) << 16) | (channels[1].value(p) << 8) | channels[2].value(p);
                }
            }
            break;
        }
        if (outside)
            return {};
    }

    return surface;
}

Surface decode(std::span<const std::byte> data)
{
    Reader r(data);
    if (r.has(0, kFileHeaderSize) && r.byte(0) == 'B' && r.byte(1) == 'M') {
        std::uint32_t offBits = *r.u32(10);
        if (offBits < kFileHeaderSize + kCoreInfoSize || offBits > r.size())
            return {};
        return decodeDib(r, kFileHeaderSize, offBits);
    }
    return decodeDib(r, 0, std::nullopt);
}

// Programs load the same few pictures again and again (the game loads the tank's at every move): the
// last few small ones decoded are kept with the bytes they came from, and the same bytes, wherever
// they lie, give a copy of the kept pixels.
struct KeptPicture {
    std::vector<std::byte> bytes;
    Surface picture;
};
constexpr std::size_t kKeptPictures = 8;
constexpr std::size_t kMaxKeptBytes = 64 * 1024;

std::vector<KeptPicture>& keptPictures()
{
    static std::vector<KeptPicture> kept;
    return kept;
}

Surface decodeOrRecall(std::span<const std::byte> data)
{
    std::vector<KeptPicture>& kept = keptPictures();
    auto same = [&](const KeptPicture& k) {
        return k.bytes.size() == data.size() && std::memcmp(k.bytes.data(), data.data(), data.size()) == 0;
    };
    if (auto found = std::find_if(kept.begin(), kept.end(), same); found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return kept.front().picture;
    }
    Surface picture = decode(data);
    if (!picture.empty() && data.size() <= kMaxKeptBytes) {
        if (kept.size() == kKeptPictures)
            kept.pop_back();
        kept.insert(kept.begin(), KeptPicture {std::vector<std::byte>(data.begin(), data.end()), picture});
    }
    return picture;
}

} // namespace

HBITMAP loadBitmap(std::span<const std::byte> data)
{
    Surface picture = decodeOrRecall(data);
    if (picture.empty())
        return nullptr;
    Bitmap bitmap;
    bitmap.surface = std::move(picture);
    return static_cast<HBITMAP>(ObjectTable::instance().add(std::move(bitmap)));
}

} // namespace gdi
