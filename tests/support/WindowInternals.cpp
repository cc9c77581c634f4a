/*
 * Gives tests the window system's internals for a handle, looked up in the desktop. Native window
 * and surface are taken from the window's top-level ancestor. Each lookup returns 0, null or the
 * origin {0, 0} when the system is not initialized or the handle is unknown.
 */
#include "WindowInternals.h"

#include "Desktop.h"
#include "GdiInternal.h"
#include "Input.h"

namespace test {

namespace {

user::Window* topLevelOf(HWND hwnd)
{
    // Checked first, so a lookup before initialize or after shutdown returns nothing instead of
    // reaching the desktop.
    if (!user::initialized())
        return nullptr;
    user::Window* w = user::desktop().find(hwnd);
    return w ? user::desktop().topLevelOf(*w) : nullptr;
}

} // namespace

display::WindowId nativeWindowOf(HWND hwnd)
{
    user::Window* top = topLevelOf(hwnd);
    return top ? top->native : 0;
}

const gdi::Surface* surfaceOf(HWND hwnd)
{
    user::Window* top = topLevelOf(hwnd);
    return top ? top->surface.get() : nullptr;
}

POINT clientOriginOnSurface(HWND hwnd)
{
    user::Window* w = user::initialized() ? user::desktop().find(hwnd) : nullptr;
    return w ? user::clientOriginOnSurface(*w) : POINT {0, 0};
}

int msUntilNextTimer()
{
    return user::msUntilNextTimer();
}

} // namespace test
