#pragma once

// The Xlib that SDL loads at run time (libX11.so.6). The program does not link it, so that it also
// starts where there is no X at all; what it needs of Xlib it finds here by name.

namespace display::x11 {

// The named Xlib function, or null where the library or the function is missing.
void* symbol(const char* name);

template <typename Function> Function function(const char* name)
{
    return reinterpret_cast<Function>(symbol(name));
}

// The same for the X Input extension's library (libXi.so.6), which SDL loads as well.
void* inputSymbol(const char* name);

template <typename Function> Function inputFunction(const char* name)
{
    return reinterpret_cast<Function>(inputSymbol(name));
}

} // namespace display::x11
