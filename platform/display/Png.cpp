/*
 * Converts between the display's Image (one 32-bit pixel per point, red in bits 16–23, green 8–15,
 * blue 0–7) and 8-bit PNG files through libpng. Both functions hold the file in a handle that
 * closes it and give libpng error callbacks that jump back instead of printing, so any libpng
 * error becomes a false return after its structures are freed. Writing drops each pixel's top
 * byte. Reading accepts only 8-bit, non-interlaced RGB or RGBA, ignores alpha, and replaces the
 * caller's image only on full success.
 */
#include "Png.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <png.h>
#include <vector>

namespace display {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Larger pictures are refused rather than read into memory.
constexpr png_uint_32 kMaxSide = 8192;

// libpng prints its complaints by default; a false return says enough here.
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    // Jumps back to the setjmp in writePng or readPng, which destroys libpng's structures and
    // returns false.
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) { }

} // namespace

bool writePng(const std::string& path, const Image& image)
{
    // An empty image, or one whose pixel count is not width × height, is refused before the file
    // is opened: a 4×3 image needs exactly 12 pixels.
    if (image.width <= 0 || image.height <= 0
        || image.pixels.size()
            != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return false;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    // A libpng error resumes here; on the return, the row buffer and the file handle are still
    // released by their destructors.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
        PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t p = image.pixel(x, y);
            // Pixel 0x00FF8040 becomes the bytes FF, 80, 40 for red, green and blue.
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the disk only when the file is closed.
    return std::fclose(file.release()) == 0;
}

bool readPng(const std::string& path, Image& image)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // What changes after setjmp lives on the heap, so a longjmp from libpng leaves it well defined.
    auto decoded = std::make_unique<Image>();
    auto row = std::make_unique<std::vector<png_byte>>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int color = png_get_color_type(png, info);
    // Runs before any buffer is sized, so a file 10000 pixels wide fails the kMaxSide test and
    // nothing is allocated for it.
    if (png_get_bit_depth(png, info) != 8 || (color != PNG_COLOR_TYPE_RGB && color != PNG_COLOR_TYPE_RGBA)
        || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || width > kMaxSide || height > kMaxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // An RGBA row holds 4 bytes per pixel and an RGB row 3; stepping by x * channels passes over
    // the alpha byte.
    std::size_t channels = color == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    row->resize(width * channels);
    decoded->width = static_cast<int>(width);
    decoded->height = static_cast<int>(height);
    decoded->pixels.resize(static_cast<std::size_t>(width) * height);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row->data(), nullptr);
        for (png_uint_32 x = 0; x < width; ++x) {
            const png_byte* p = &(*row)[x * channels];
            decoded->pixels[static_cast<std::size_t>(y) * width + x]
                = (std::uint32_t {p[0]} << 16) | (std::uint32_t {p[1]} << 8) | p[2];
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The caller's image changes only here, after every row has been read, so on any failure it
    // keeps its old contents.
    image = std::move(*decoded);
    return true;
}

} // namespace display
