#include "X11Library.h"

#include <dlfcn.h>

namespace display::x11 {

void* symbol(const char* name)
{
    // Opened once and kept: SDL opens the same library, so both share its handlers and connections.
    static void* library = dlopen("libX11.so.6", RTLD_LAZY);
    return library ? dlsym(library, name) : nullptr;
}

void* inputSymbol(const char* name)
{
    static void* library = dlopen("libXi.so.6", RTLD_LAZY);
    return library ? dlsym(library, name) : nullptr;
}

} // namespace display::x11
