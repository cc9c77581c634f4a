#include "PixelAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace gdi::test {

namespace {

constexpr int kGap = 2;
constexpr Pixel kGapColor = 0xFF00FF;

std::filesystem::path outputPath()
{
    const char* dir = std::getenv("BRANTOR_TEST_OUT");
    std::filesystem::path base = dir && *dir ? std::filesystem::path(dir)
                                             : std::filesystem::temp_directory_path() / "brantor-test-output";
    std::filesystem::create_directories(base);
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "surface";
    // Parameterised names contain slashes.
    std::replace(name.begin(), name.end(), '/', '_');
    return base / (name + ".ppm");
}

std::filesystem::path writeSideBySide(const Surface& left, const Surface& right)
{
    int width = left.width() + kGap + right.width();
    int height = std::max(left.height(), right.height());
    std::filesystem::path path = outputPath();
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    auto put = [&out](Pixel p) {
        char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x < left.width())
                put(y < left.height() ? left.pixel(x, y) : kGapColor);
            else if (x < left.width() + kGap)
                put(kGapColor);
            else
                put(y < right.height() ? right.pixel(x - left.width() - kGap, y) : kGapColor);
        }
    }
    return path;
}

} // namespace

Surface picture(std::initializer_list<std::string_view> rows, const std::map<char, Pixel>& palette)
{
    int width = rows.size() == 0 ? 0 : static_cast<int>(rows.begin()->size());
    Surface s(width, static_cast<int>(rows.size()));
    int y = 0;
    for (std::string_view row : rows) {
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

void expectSurfaceEquals(const Surface& actual, const Surface& expected)
{
    std::string problem;
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        problem = "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height())
            + ", expected " + std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    } else {
        for (int y = 0; y < actual.height() && problem.empty(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                if (actual.pixel(x, y) != expected.pixel(x, y)) {
                    char text[96];
                    std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X, expected %06X", x, y,
                        actual.pixel(x, y), expected.pixel(x, y));
                    problem = text;
                    break;
                }
            }
        }
    }
    if (problem.empty())
        return;
    std::filesystem::path path = writeSideBySide(actual, expected);
    ADD_FAILURE() << "surfaces differ: " << problem
                  << "\n  actual (left) and expected (right): " << path.string();
}

} // namespace gdi::test
