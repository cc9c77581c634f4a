/*
 * Converts surfaces to images, crops images, writes them as PNG files named after the running
 * gtest test, and compares images pixel by pixel. Every file path comes from fileFor, whose number
 * is drawn from nextNumber, a counter per test name that lasts for the whole process. sameImage
 * draws one number for both of its files, so the actual and expected images of one failure pair
 * up. The output folder is read from BRANTOR_TEST_OUT on each write and created if missing.
 * picture and sameSurface bring the same machinery to gdi surfaces.
 */
#include "PixelAssert.h"

#include "GdiInternal.h"
#include "Png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace test {

namespace {

std::filesystem::path outputFolder()
{
    // An unset or empty variable falls back to a folder under the system temporary directory.
    const char* dir = std::getenv("BRANTOR_TEST_OUT");
    std::filesystem::path base = dir && *dir ? std::filesystem::path(dir)
                                             : std::filesystem::temp_directory_path() / "brantor-test-output";
    std::error_code error;
    // Uses the non-throwing overload and ignores its error, so a folder that cannot be created
    // surfaces only through the write that follows.
    std::filesystem::create_directories(base, error);
    return base;
}

// The running test's name, and the number of the next file it writes: a test writing several files (or
// failing several times) overwrites none of its own.
std::string runningTest()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the name is "no-test", so files written then share one counter.
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    // Parameterised names contain slashes.
    std::replace(test.begin(), test.end(), '/', '_');
    return test;
}

int nextNumber()
{
    // Keyed by test name, so each test counts from 1, and a test repeated in the same process
    // keeps counting instead of overwriting its earlier files.
    static std::map<std::string, int> written;
    return ++written[runningTest()];
}

// "<suite>.<test>-<n>-<name>.png" in the output folder.
std::filesystem::path fileFor(int number, std::string_view name)
{
    std::string file = runningTest() + "-" + std::to_string(number) + "-" + std::string(name) + ".png";
    // The given name may contain slashes too; replacing them keeps the file directly inside the
    // output folder.
    std::replace(file.begin(), file.end(), '/', '_');
    return outputFolder() / file;
}

std::filesystem::path write(const display::Image& image, const std::filesystem::path& path)
{
    // An empty path tells callers the write failed; sameImage shows it as "(not written)".
    return display::writePng(path.string(), image) ? path : std::filesystem::path();
}

std::string hex(std::uint32_t pixel)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", pixel);
    return text;
}

} // namespace

display::Image toImage(const gdi::Surface& surface)
{
    display::Image image;
    image.width = surface.width();
    image.height = surface.height();
    // Width, height and pixel vector are taken over as they are, with no conversion of the pixel
    // values.
    image.pixels = surface.pixels();
    return image;
}

display::Image crop(const display::Image& image, RECT area)
{
    // Clamps the rectangle to the image first: {-5, 2, 20, 8} on a 10x10 image becomes {0, 2, 10,
    // 8}, a 10x6 part.
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, image.width);
    area.bottom = std::min<LONG>(area.bottom, image.height);
    display::Image part;
    // An empty area, or one wholly outside the image, gives an image of zero size with no pixels.
    if (area.right <= area.left || area.bottom <= area.top)
        return part;
    part.width = area.right - area.left;
    part.height = area.bottom - area.top;
    // Multiplied as size_t so a large area cannot overflow int.
    part.pixels.reserve(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            part.pixels.push_back(image.pixel(x, y));
    return part;
}

std::filesystem::path savePng(const display::Image& image, std::string_view name)
{
    // Each save takes a fresh number, so saving under the same name twice writes two files.
    return write(image, fileFor(nextNumber(), name));
}

std::filesystem::path savePng(const gdi::Surface& surface, std::string_view name)
{
    return savePng(toImage(surface), name);
}

::testing::AssertionResult sameImage(
    const display::Image& actual, const display::Image& expected, std::string_view name)
{
    std::ostringstream problem;
    // A size mismatch skips the pixel walk, since positions would not correspond.
    if (actual.width != expected.width || actual.height != expected.height) {
        problem << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
                << expected.height;
    } else {
        long long differ = 0;
        for (int y = 0; y < actual.height; ++y) {
            for (int x = 0; x < actual.width; ++x) {
                if (actual.pixel(x, y) == expected.pixel(x, y))
                    continue;
                // Only the first difference is described and the rest are counted, so three
                // differing pixels read "first at (x, y): ...; 3 pixels differ".
                if (differ++ == 0)
                    problem << "first at (" << x << ", " << y << "): " << hex(actual.pixel(x, y))
                            << ", expected " << hex(expected.pixel(x, y));
            }
        }
        if (differ == 0)
            return ::testing::AssertionSuccess();
        problem << "; " << differ << " pixels differ";
    }
    std::string what(name);
    // One number serves both files, e.g. "Suite.Test-2-surface-actual.png" and
    // "Suite.Test-2-surface-expected.png".
    int number = nextNumber();
    std::filesystem::path actualFile = write(actual, fileFor(number, what + "-actual"));
    std::filesystem::path expectedFile = write(expected, fileFor(number, what + "-expected"));
    auto shown = [](const std::filesystem::path& p) {
        return p.empty() ? std::string("(not written)") : p.string();
    };
    return ::testing::AssertionFailure()
        << what << " differs: " << problem.str() << "\n  actual:   " << shown(actualFile)
        << "\n  expected: " << shown(expectedFile);
}

} // namespace test

namespace gdi::test {

Surface picture(std::initializer_list<std::string_view> rows, const std::map<char, Pixel>& palette)
{
    // The first row sets the width, and an empty list gives a 0x0 surface.
    int width = rows.size() == 0 ? 0 : static_cast<int>(rows.begin()->size());
    Surface s(width, static_cast<int>(rows.size()));
    int y = 0;
    for (std::string_view row : rows) {
        // A row of another length fails the test but is still drawn as far as both it and the
        // width reach. A character missing from the palette also fails, and its pixel keeps the
        // value the new surface had.
        EXPECT_EQ(static_cast<int>(row.size()), width) << "picture rows differ in length";
        for (int x = 0; x < std::min(width, static_cast<int>(row.size())); ++x) {
            auto it = palette.find(row[static_cast<std::size_t>(x)]);
            EXPECT_NE(it, palette.end()) << "no colour for '" << row[static_cast<std::size_t>(x)] << "'";
            if (it != palette.end())
                s.setPixel(x, y, it->second);
        }
        ++y;
    }
    return s;
}

::testing::AssertionResult sameSurface(const Surface& actual, const Surface& expected)
{
    return ::test::sameImage(::test::toImage(actual), ::test::toImage(expected), "surface");
}

} // namespace gdi::test
