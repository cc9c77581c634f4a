#pragma once

#include "Image.h"

#include <string>

namespace display {

// Writes an image as an 8-bit RGB PNG file; false if the file cannot be written.
bool writePng(const std::string& path, const Image& image);
// Reads an 8-bit RGB or RGBA PNG file; false if it is not one.
bool readPng(const std::string& path, Image& image);

} // namespace display
