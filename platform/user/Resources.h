#pragma once

// The program's resources, found by type and id as the platform finds them in its executable.

#include <cstddef>
#include <span>

namespace user {

inline constexpr int RT_BITMAP = 2;
inline constexpr int RT_MENU = 4;
inline constexpr int RT_DIALOG = 5;
inline constexpr int RT_MANIFEST = 24;

struct ResourceEntry {
    int type;
    int id;
    int language;
    std::span<const std::byte> data;
};

// Adds entries to the program's resource table; the program's resource module calls it at start-up.
void registerResources(std::span<const ResourceEntry> entries);

// The data of the resource of that type and id, or an empty span when there is none.
std::span<const std::byte> findResource(int type, int id);

} // namespace user
