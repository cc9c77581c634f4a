#pragma once

// The program's resources, found by type and id as the platform finds them in its executable.

#include "User.h"

#include <cstddef>
#include <span>

namespace user {

// The data of the resource of that type and id, or an empty span when there is none.
std::span<const std::byte> findResource(LPCWSTR type, int id);

// How many bytes of a template may be read from its start: up to the end of the resource that holds
// it; for one the program built elsewhere, as many as its contents say, as on the platform, whose
// template calls take no size.
std::size_t templateLength(const void* start);

} // namespace user
