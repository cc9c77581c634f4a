#pragma once

// Exact pixel comparison for tests. What a failing check saw is written as PNG files under
// $BRANTOR_TEST_OUT (a folder in the temporary directory if unset), and the failure names them.

#include "Image.h"
#include "Surface.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string_view>

namespace test {

// The pixels of a drawing surface as an image.
display::Image toImage(const gdi::Surface& surface);

// The part of an image inside the rectangle; parts of it outside the image are left out.
display::Image crop(const display::Image& image, RECT area);

// Writes the image as a PNG file named after the running test and the name, and returns its path
// (empty if it could not be written). Each call of a test gets a file of its own.
std::filesystem::path savePng(const display::Image& image, std::string_view name);
std::filesystem::path savePng(const gdi::Surface& surface, std::string_view name);

// Success when both images have the same size and pixels. Otherwise both are saved as PNG files
// ("<name>-actual", "<name>-expected") and the failure gives the number of differing pixels, the first
// of them and the two files.
::testing::AssertionResult sameImage(
    const display::Image& actual, const display::Image& expected, std::string_view name);

} // namespace test

namespace gdi::test {

// A surface drawn as text, one string per row, each character a pixel looked up in the palette.
Surface picture(std::initializer_list<std::string_view> rows, const std::map<char, Pixel>& palette);

// Success when both surfaces have the same size and pixels; otherwise they are saved as
// ::test::sameImage saves images.
::testing::AssertionResult sameSurface(const Surface& actual, const Surface& expected);

} // namespace gdi::test
