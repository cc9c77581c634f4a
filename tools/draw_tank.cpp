// Draws the game's tank seen from above and writes its four pictures as 8-bit BMP files:
//   brantor_draw_tank <output directory>
// writes tank_up.bmp (as drawn), tank_down.bmp (turned 180°), tank_left.bmp (turned 90° anticlockwise)
// and tank_right.bmp (turned 90° clockwise). The build embeds the committed files; run this only to
// change the picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Size = 50;

struct Rgb {
    std::uint8_t r, g, b;
};

// The picture's inks, by palette index. The three named colours carry the tank, the ones between them
// shade it; every edge meets white with a solid ink, so there is no fringe of off-white pixels.
enum Ink : std::uint8_t {
    White,
    Olive, // outlines and the deepest shadow
    OliveAmber, // shadow
    DeepAmber, // shade
    DarkAmber, // half shade
    Amber, // the body colour
    LightAmber, // half light
    PaleYellow, // highlight
    InkCount
};

constexpr std::array<Rgb, InkCount> Palette = {{
    {255, 255, 255},
    {96, 96, 0},
    {128, 112, 0},
    {160, 128, 0},
    {192, 144, 0},
    {224, 160, 0},
    {224, 192, 64},
    {224, 224, 128},
}};

// Light from ahead of the tank and above, so the shading is the same on both sides and the picture stays
// symmetric; the shades run from Olive (facing away) to PaleYellow (facing the light).
Ink shadeFor(double light)
{
    constexpr std::array<Ink, 6> ramp = {OliveAmber, DeepAmber, DarkAmber, Amber, LightAmber, PaleYellow};
    int step = static_cast<int>(std::floor(std::clamp(light, 0.0, 0.999) * ramp.size()));
    return ramp[static_cast<std::size_t>(step)];
}

class Picture {
public:
    Picture() { m_pixels.fill(White); }

    Ink at(int x, int y) const { return m_pixels[index(x, y)]; }
    void set(int x, int y, Ink ink)
    {
        if (x >= 0 && x < Size && y >= 0 && y < Size)
            m_pixels[index(x, y)] = ink;
    }

    void fill(int left, int top, int right, int bottom, Ink ink)
    {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                set(x, y, ink);
        }
    }

    // Copies the left half onto the right, so the tank is exactly symmetric whatever rounding did.
    void mirrorLeftHalf()
    {
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size / 2; ++x)
                set(Size - 1 - x, y, at(x, y));
        }
    }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * Size + x); }

    std::array<Ink, Size * Size> m_pixels {};
};

// The axis of symmetry lies between columns 24 and 25; shapes are measured from pixel centres.
constexpr double CentreX = Size / 2.0;

double centreOf(int coordinate)
{
    return coordinate + 0.5;
}

// One track seen from above: a belt of links with rounded ends where it wraps round the sprocket and idler.
void drawTrack(Picture& picture, int left, int right, int top, int bottom)
{
    for (int y = top; y < bottom; ++y) {
        // The ends are rounded by two steps of one pixel.
        int fromEnd = std::min(y - top, bottom - 1 - y);
        int inset = fromEnd == 0 ? 2 : fromEnd == 1 ? 1 : 0;
        int first = left + inset, last = right - 1 - inset;
        for (int x = first; x <= last; ++x) {
            if (x == first || x == last || fromEnd == 0) {
                picture.set(x, y, Olive);
                continue;
            }
            // Each link is a ridge: a lit leading edge, its face, then the groove to the next link.
            int phase = (y - top - 1) % 4;
            Ink ink = phase == 0 ? DarkAmber : phase == 3 ? Olive : DeepAmber;
            // The links' ends roll over the outer and inner rims and fall into shade.
            if ((x == first + 1 || x == last - 1) && ink != Olive)
                ink = static_cast<Ink>(ink - 1);
            picture.set(x, y, ink);
        }
    }
}

void drawTracks(Picture& picture)
{
    drawTrack(picture, 2, 13, 9, 49);
    drawTrack(picture, Size - 13, Size - 2, 9, 49);
}

// The hull between the tracks: a sloped front plate toward the light, the deck, the engine grille behind.
void drawHull(Picture& picture)
{
    constexpr int left = 12, right = Size - 12, top = 8, bottom = 47;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            Ink ink = Amber;
            if (y < top + 4)
                ink = y == top + 1 ? PaleYellow : LightAmber; // the front plate slopes up toward the light
            else if (y >= bottom - 3)
                ink = DarkAmber; // the rear plate slopes away from it
            if (x == left + 1 || x == right - 2)
                ink = ink == PaleYellow ? LightAmber : DarkAmber;
            picture.set(x, y, ink);
        }
    }
    // The outline; the tracks cover its sides.
    for (int x = left; x < right; ++x) {
        picture.set(x, top, Olive);
        picture.set(x, bottom - 1, Olive);
    }
    for (int y = top; y < bottom; ++y) {
        picture.set(left, y, Olive);
        picture.set(right - 1, y, Olive);
    }
    // Engine deck: a recessed grille of slats behind the turret, its far edge in shade.
    picture.fill(16, 39, Size - 16, 46, DeepAmber);
    for (int y = 40; y < 45; y += 2)
        picture.fill(17, y, Size - 17, y + 1, LightAmber);
    picture.fill(16, 39, Size - 16, 40, OliveAmber);
}

// A cast turret: a flat roof ringed by a sloped rim, a rounded square so it reads as armour, not a ball.
void drawTurret(Picture& picture)
{
    constexpr double cy = 27.0, rx = 10.6, ry = 10.2, roundness = 2.8;
    auto reach = [&](int x, int y, double shiftY) {
        double dx = std::abs(centreOf(x) - CentreX) / rx, dy = std::abs(centreOf(y) - cy - shiftY) / ry;
        return std::pow(std::pow(dx, roundness) + std::pow(dy, roundness), 1.0 / roundness);
    };
    // Its shadow on the deck shows it stands above the hull.
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            if (reach(x, y, 2.0) <= 1.0 && picture.at(x, y) != Olive)
                picture.set(x, y, DeepAmber);
        }
    }
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            double r = reach(x, y, 0.0);
            if (r > 1.0)
                continue;
            if (r > 0.9) {
                picture.set(x, y, Olive);
                continue;
            }
            double dx = centreOf(x) - CentreX, dy = centreOf(y) - cy;
            double light;
            if (r > 0.68) {
                // The rim slopes outward at about 60°: lit where it faces forward, dark where it faces back.
                double towardFront = -dy / std::sqrt(dx * dx + dy * dy);
                light = (0.85 * 0.6 * towardFront + 0.53 * 0.8) * 0.9;
            } else {
                // The roof falls gently toward the front, so it brightens forward.
                light = 0.72 - 0.02 * dy;
            }
            picture.set(x, y, shadeFor(light));
        }
    }
}

// The commander's hatch at the back of the roof: a raised ring, lit on its front, round a flat lid.
void drawHatch(Picture& picture)
{
    constexpr double cy = 30.5, radius = 4.6;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            double dx = centreOf(x) - CentreX, dy = centreOf(y) - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius)
                continue;
            Ink ink = Amber;
            if (d > radius - 1.0)
                ink = Olive;
            else if (d > radius - 2.2)
                ink = dy < -1.0 ? PaleYellow : dy > 1.0 ? DeepAmber : DarkAmber;
            else if (d > radius - 3.0)
                ink = Olive;
            picture.set(x, y, ink);
        }
    }
}

// The gun, reaching the top edge, with its muzzle brake and the mantlet it leaves the turret through.
void drawBarrel(Picture& picture)
{
    // Columns across the tube, outside in: outline, shade, highlight along its crown.
    constexpr int half = 3;
    constexpr std::array<Ink, half> tube = {Olive, DarkAmber, PaleYellow};
    for (int y = 0; y < 18; ++y) {
        for (int i = 0; i < half; ++i)
            picture.set(Size / 2 - half + i, y, tube[static_cast<std::size_t>(i)]);
    }
    // The muzzle brake: a short wider collar at the front.
    constexpr std::array<Ink, half + 1> collar = {Olive, DeepAmber, Amber, PaleYellow};
    for (int y = 0; y < 4; ++y) {
        for (int i = 0; i <= half; ++i)
            picture.set(
                Size / 2 - half - 1 + i, y, y == 0 || y == 3 ? Olive : collar[static_cast<std::size_t>(i)]);
    }
    // The mantlet where the gun enters the turret, a short drum lying across it.
    constexpr std::array<Ink, 5> drum = {Olive, PaleYellow, LightAmber, DarkAmber, Olive};
    for (int y = 15; y < 20; ++y) {
        for (int x = Size / 2 - 5; x < Size / 2; ++x)
            picture.set(x, y, x == Size / 2 - 5 ? Olive : drum[static_cast<std::size_t>(y - 15)]);
    }
}

Picture drawUp()
{
    Picture picture;
    drawTracks(picture);
    drawHull(picture);
    drawTurret(picture);
    drawHatch(picture);
    drawBarrel(picture);
    picture.mirrorLeftHalf();
    return picture;
}

// source(x, y) for each pixel of the turned picture; all turns are of the whole square.
template <typename Source> Picture turned(const Picture& up, Source source)
{
    Picture out;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            auto [sx, sy] = source(x, y);
            out.set(x, y, up.at(sx, sy));
        }
    }
    return out;
}

void putWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putDword(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    putWord(out, value & 0xFFFF);
    putWord(out, value >> 16);
}

// A BMP file: file header, 40-byte info header, a full 256-entry colour table, then the rows bottom-up,
// each padded to a multiple of four bytes.
std::vector<std::uint8_t> encodeBmp(const Picture& picture)
{
    constexpr std::uint32_t stride = (Size + 3) / 4 * 4;
    constexpr std::uint32_t tableBytes = 256 * 4;
    constexpr std::uint32_t bitsOffset = 14 + 40 + tableBytes;
    constexpr std::uint32_t imageBytes = stride * Size;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    putDword(out, bitsOffset + imageBytes);
    putDword(out, 0); // two reserved words
    putDword(out, bitsOffset);

    putDword(out, 40);
    putDword(out, Size);
    putDword(out, Size); // positive: bottom-up
    putWord(out, 1); // planes
    putWord(out, 8); // bits per pixel
    putDword(out, 0); // BI_RGB
    putDword(out, imageBytes);
    putDword(out, 3780); // 96 dots per inch, in dots per metre
    putDword(out, 3780);
    putDword(out, 256); // colours used
    putDword(out, 0); // all of them important

    for (std::size_t i = 0; i < 256; ++i) {
        Rgb c = i < Palette.size() ? Palette[i] : Rgb {0, 0, 0};
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = Size - 1; y >= 0; --y) {
        for (int x = 0; x < Size; ++x)
            out.push_back(picture.at(x, y));
        for (std::uint32_t pad = Size; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: brantor_draw_tank <output directory>\n");
        return 2;
    }
    const std::string directory = argv[1];
    constexpr int last = Size - 1;
    const Picture up = drawUp();
    struct Output {
        const char* name;
        Picture picture;
    };
    const std::array<Output, 4> outputs = {{
        {"tank_up.bmp", up},
        {"tank_down.bmp",
            turned(up,
                [](int x, int y) {
                    return std::pair {last - x, last - y};
                })},
        {"tank_left.bmp",
            turned(up,
                [](int x, int y) {
                    return std::pair {last - y, x};
                })},
        {"tank_right.bmp",
            turned(up,
                [](int x, int y) {
                    return std::pair {y, last - x};
                })},
    }};
    for (const Output& output : outputs) {
        std::string path = directory + "/" + output.name;
        if (!writeFile(path, encodeBmp(output.picture))) {
            std::fprintf(stderr, "brantor_draw_tank: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
