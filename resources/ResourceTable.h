#pragma once

// The program's resources, in the platform's binary formats, for whatever puts them into the program.

#include <cstddef>
#include <span>

namespace resources {

// The platform's numbers for the kinds of resource.
enum class ResourceType { Bitmap = 2, Menu = 4, Dialog = 5, Manifest = 24 };

struct Resource {
    ResourceType type;
    int id;
    int language;
    // A picture is its BMP file, as a resource compiler takes it; the others are what the section holds.
    std::span<const std::byte> data;
};

// Every resource of the program; the data lives as long as the program.
std::span<const Resource> table();

} // namespace resources
