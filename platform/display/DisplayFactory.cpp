/*
 * Picks a backend by name: "memory" builds the in-memory display, "sdl" leaves startup and its
 * errors to SdlDisplay::create, and any other name gives null with a message.
 */
#include "Display.h"
#include "MemoryDisplay.h"
#include "SdlDisplay.h"

namespace display {

std::unique_ptr<Display> createDisplay(std::string_view backend, std::string* error)
{
    if (backend == "memory")
        return std::make_unique<MemoryDisplay>();
    if (backend == "sdl")
        return SdlDisplay::create(error);
    if (error)
        *error = "unknown display backend: " + std::string(backend);
    return nullptr;
}

} // namespace display
