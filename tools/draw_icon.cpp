// Draws the game's icon from the tank's picture, for the desktop's icon theme:
//   brantor_draw_icon <tank_up.bmp> <output folder>
// writes 48x48/apps/brantor.png, 64x64/apps/brantor.png, 128x128/apps/brantor.png and
// scalable/apps/brantor.svg below the folder, laid out as in the hicolor theme. The ground round the
// tank (the picture's white, as far as it reaches from the edges) becomes transparent; the tank keeps its
// own pixels, one to a pixel at 48 and 64 px, four at 128 px, and the SVG draws each as a square on the
// 64 px grid. The build runs it on resources/tank_up.bmp, so the icon follows the picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <png.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;

    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// An 8-bit BMP with a colour table, as tools/draw_tank.cpp writes the tank's pictures; nullopt for any
// other file, with the reason.
std::optional<Picture> readBmp(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
        error = "cannot be read";
        return std::nullopt;
    }
    constexpr std::size_t infoAt = 14;
    if (bytes.size() < infoAt + 40 || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "is no BMP file";
        return std::nullopt;
    }
    std::uint32_t bitsAt = littleEndian(bytes, 10, 4);
    std::uint32_t infoSize = littleEndian(bytes, infoAt, 4);
    auto width = static_cast<std::int32_t>(littleEndian(bytes, infoAt + 4, 4));
    auto height = static_cast<std::int32_t>(littleEndian(bytes, infoAt + 8, 4));
    std::uint32_t bitsPerPixel = littleEndian(bytes, infoAt + 14, 2);
    std::uint32_t compression = littleEndian(bytes, infoAt + 16, 4);
    std::uint32_t colours = littleEndian(bytes, infoAt + 32, 4);
    if (colours == 0)
        colours = 256;
    bool bottomUp = height > 0;
    height = std::abs(height);
    if (infoSize < 40 || bitsPerPixel != 8 || compression != 0 || colours > 256 || width <= 0 || width > 4096
        || height == 0 || height > 4096) {
        error = "is not an uncompressed 8-bit BMP with a colour table";
        return std::nullopt;
    }
    std::size_t tableAt = infoAt + infoSize;
    std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (tableAt + colours * 4 > bitsAt || bitsAt + stride * static_cast<std::size_t>(height) > bytes.size()) {
        error = "is cut short";
        return std::nullopt;
    }
    Picture picture {width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y) {
        std::size_t row = bitsAt + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            std::size_t index = bytes[row + static_cast<std::size_t>(x)];
            if (index >= colours) {
                error = "has a pixel outside its colour table";
                return std::nullopt;
            }
            std::size_t entry = tableAt + index * 4;
            picture.at(x, y) = {bytes[entry + 2], bytes[entry + 1], bytes[entry], 255};
        }
    }
    return picture;
}

// The white ground that reaches the picture's edges becomes transparent; white inside the tank, were
// there any, would stay part of it.
void clearGround(Picture& picture)
{
    constexpr Rgba white {255, 255, 255, 255};
    std::vector<std::pair<int, int>> open;
    auto reach = [&](int x, int y) {
        if (x >= 0 && x < picture.width && y >= 0 && y < picture.height && picture.at(x, y) == white) {
            picture.at(x, y) = {};
            open.emplace_back(x, y);
        }
    };
    for (int x = 0; x < picture.width; ++x) {
        reach(x, 0);
        reach(x, picture.height - 1);
    }
    for (int y = 0; y < picture.height; ++y) {
        reach(0, y);
        reach(picture.width - 1, y);
    }
    while (!open.empty()) {
        auto [x, y] = open.back();
        open.pop_back();
        reach(x - 1, y);
        reach(x + 1, y);
        reach(x, y - 1);
        reach(x, y + 1);
    }
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

std::optional<Box> tankBounds(const Picture& picture)
{
    std::optional<Box> box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y).a == 0)
                continue;
            if (!box)
                box = Box {x, y, x + 1, y + 1};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    }
    return box;
}

// Where the picture lies in an icon: one picture pixel is `scale` icon pixels, its corner at (left, top).
struct Placement {
    int size;
    double scale;
    double left, top;
};

// The layout of the 64 px icon, which the 128 px icon and the SVG share: the tank's own pixels, the tank
// in the middle, a pixel higher than lower where it cannot be exactly.
constexpr int GridSize = 64;

Placement onGrid(const Box& tank, int size)
{
    int scale = size / GridSize;
    int left = (GridSize - tank.width()) / 2 - tank.left;
    int top = (GridSize - tank.height()) / 2 - tank.top;
    return {size, static_cast<double>(scale), static_cast<double>(left * scale),
        static_cast<double>(top * scale)};
}

// At 48 px the picture keeps its own pixels too, with a pixel of room round the tank: where it is
// taller than that, rows that repeat the one above them are left out, always from the longest run of
// such rows (the gun's plain tube first), which shortens the tank without changing what it shows. Only
// a tank that cannot be made to fit so is scaled down.
constexpr int SmallSize = 48;
constexpr int SmallMargin = 1;

Picture withoutRepeatedRows(const Picture& picture, Box& tank, int height)
{
    auto sameRows = [&](int a, int b) {
        return std::equal(&picture.at(0, a), &picture.at(0, a) + picture.width, &picture.at(0, b));
    };
    std::vector<int> kept;
    for (int y = tank.top; y < tank.bottom; ++y)
        kept.push_back(y);
    while (static_cast<int>(kept.size()) > height) {
        // The longest run of rows that repeat the row before them; the first when runs tie.
        std::size_t bestStart = 0, bestLength = 0;
        for (std::size_t i = 1; i < kept.size();) {
            std::size_t end = i;
            while (end < kept.size() && sameRows(kept[end], kept[i - 1]))
                ++end;
            if (end - i > bestLength) {
                bestStart = i;
                bestLength = end - i;
            }
            i = std::max(end, i + 1);
        }
        if (bestLength == 0)
            break;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(bestStart));
    }
    Picture out {picture.width, static_cast<int>(kept.size()),
        std::vector<Rgba>(static_cast<std::size_t>(picture.width) * kept.size())};
    for (std::size_t i = 0; i < kept.size(); ++i)
        std::copy_n(&picture.at(0, kept[i]), picture.width, &out.at(0, static_cast<int>(i)));
    tank.top = 0;
    tank.bottom = out.height;
    return out;
}

Placement small(const Box& tank)
{
    constexpr int room = SmallSize - 2 * SmallMargin;
    double scale = std::min(1.0, static_cast<double>(room) / std::max(tank.width(), tank.height()));
    if (scale == 1.0)
        return {SmallSize, 1.0, static_cast<double>((SmallSize - tank.width()) / 2 - tank.left),
            static_cast<double>((SmallSize - tank.height()) / 2 - tank.top)};
    return {SmallSize, scale, (SmallSize - tank.width() * scale) / 2 - tank.left * scale,
        (SmallSize - tank.height() * scale) / 2 - tank.top * scale};
}

// Each icon pixel is the picture's colour averaged over the part it covers, weighted by opacity so that
// the transparent ground does not darken the tank's edges.
Picture render(const Picture& picture, const Placement& place)
{
    Picture icon {
        place.size, place.size, std::vector<Rgba>(static_cast<std::size_t>(place.size * place.size))};
    for (int y = 0; y < place.size; ++y) {
        double top = (y - place.top) / place.scale, bottom = (y + 1 - place.top) / place.scale;
        for (int x = 0; x < place.size; ++x) {
            double left = (x - place.left) / place.scale, right = (x + 1 - place.left) / place.scale;
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = std::max(0, static_cast<int>(std::floor(top)));
                 sy < std::min(picture.height, static_cast<int>(std::ceil(bottom))); ++sy) {
                double h = std::min(bottom, sy + 1.0) - std::max(top, static_cast<double>(sy));
                for (int sx = std::max(0, static_cast<int>(std::floor(left)));
                     sx < std::min(picture.width, static_cast<int>(std::ceil(right))); ++sx) {
                    double w = std::min(right, sx + 1.0) - std::max(left, static_cast<double>(sx));
                    const Rgba& p = picture.at(sx, sy);
                    double weight = w * h * p.a / 255.0;
                    r += p.r * weight;
                    g += p.g * weight;
                    b += p.b * weight;
                    a += weight;
                }
            }
            if (a <= 0)
                continue;
            double area = (right - left) * (bottom - top);
            auto byte
                = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
            icon.at(x, y) = {byte(r / a), byte(g / a), byte(b / a), byte(255 * a / area)};
        }
    }
    return icon;
}

[[noreturn]] void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) { }

bool writePng(const std::filesystem::path& path, const Picture& icon)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(icon.width), static_cast<png_uint_32>(icon.height), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < icon.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&icon.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the disk only when the file is closed.
    return std::fclose(file) == 0;
}

// The picture's pixels as squares on the 64 px grid, one path for each colour made of its runs along the
// rows. Edges are crisp, as the picture's are, so no seam of the ground shows between two colours.
std::string svg(const Picture& picture, const Placement& grid)
{
    std::vector<Rgba> colours;
    std::map<std::array<std::uint8_t, 3>, std::string> runs;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width;) {
            Rgba p = picture.at(x, y);
            int end = x + 1;
            while (end < picture.width && picture.at(end, y) == p)
                ++end;
            if (p.a != 0) {
                std::array<std::uint8_t, 3> key {p.r, p.g, p.b};
                if (!runs.contains(key))
                    colours.push_back(p);
                runs[key] += "M" + std::to_string(x + static_cast<int>(grid.left)) + " "
                    + std::to_string(y + static_cast<int>(grid.top)) + "h" + std::to_string(end - x) + "v1h-"
                    + std::to_string(end - x) + "z";
            }
            x = end;
        }
    }
    std::string out
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
          "  <title>Brantor</title>\n"
          "  <g shape-rendering=\"crispEdges\">\n";
    for (const Rgba& c : colours) {
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
        out += std::string("    <path fill=\"") + fill + "\" d=\"" + runs[{c.r, c.g, c.b}] + "\"/>\n";
    }
    out += "  </g>\n</svg>\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: brantor_draw_icon <tank_up.bmp> <output folder>\n");
        return 2;
    }
    std::string error;
    std::optional<Picture> picture = readBmp(argv[1], error);
    if (!picture) {
        std::fprintf(stderr, "brantor_draw_icon: %s %s\n", argv[1], error.c_str());
        return 1;
    }
    clearGround(*picture);
    std::optional<Box> tank = tankBounds(*picture);
    if (!tank || tank->width() > GridSize || tank->height() > GridSize) {
        std::fprintf(stderr, "brantor_draw_icon: %s shows no tank that fits %d px\n", argv[1], GridSize);
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    auto place = [&](const std::filesystem::path& file) {
        std::error_code ignored;
        std::filesystem::create_directories(folder / file.parent_path(), ignored);
        return folder / file;
    };
    Box smallTank = *tank;
    const Picture shortened = withoutRepeatedRows(*picture, smallTank, SmallSize - 2 * SmallMargin);
    const std::pair<const Picture*, Placement> icons[] = {
        {&shortened, small(smallTank)},
        {&*picture, onGrid(*tank, 64)},
        {&*picture, onGrid(*tank, 128)},
    };
    for (const auto& [source, placement] : icons) {
        std::string size = std::to_string(placement.size);
        std::filesystem::path path = place(size + "x" + size + "/apps/brantor.png");
        if (!writePng(path, render(*source, placement))) {
            std::fprintf(stderr, "brantor_draw_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::filesystem::path path = place("scalable/apps/brantor.svg");
    std::ofstream out(path, std::ios::trunc);
    out << svg(*picture, onGrid(*tank, GridSize));
    out.close();
    if (!out) {
        std::fprintf(stderr, "brantor_draw_icon: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
