/*
 * Asks libwayland-client whether the window's Wayland display has hit a fatal error, finding
 * wl_display_get_error at run time.
 */
#include "WaylandConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace display {

bool waylandConnectionLost(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND
        || !info.info.wl.display)
        return false;
    // The client library SDL loaded; the program does not link it.
    using GetError = int (*)(wl_display*);
    // Opened once per process and kept; a null handle or symbol counts as not lost.
    static void* library = dlopen("libwayland-client.so.0", RTLD_LAZY);
    auto getError = library ? reinterpret_cast<GetError>(dlsym(library, "wl_display_get_error")) : nullptr;
    return getError && getError(info.info.wl.display) != 0;
}

} // namespace display
