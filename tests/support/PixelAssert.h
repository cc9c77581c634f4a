#pragma once

// Exact pixel comparison for tests, with a picture of both surfaces on failure.

#include "Surface.h"

#include <initializer_list>
#include <map>
#include <string_view>

namespace gdi::test {

// A surface drawn as text, one string per row, each character a pixel looked up in the palette.
Surface picture(std::initializer_list<std::string_view> rows, const std::map<char, Pixel>& palette);

// Fails the current test unless both surfaces have the same size and pixels. On failure it writes the
// actual (left) and expected (right) surfaces side by side into one PPM file under $BRANTOR_TEST_OUT
// (a folder in the temporary directory if unset), names the file and the first differing pixel.
void expectSurfaceEquals(const Surface& actual, const Surface& expected);

} // namespace gdi::test
