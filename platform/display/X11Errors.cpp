#include "X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace display {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler g_previous = nullptr;

int handleError(Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow && event->request_code == X_SendEvent)
        return 0;
    return g_previous ? g_previous(display, event) : 0;
}

} // namespace

void tolerateDestroyedWindows()
{
    // The same library SDL loads, opened first and kept: SDL takes the handler it finds as the one to
    // fall back on and to restore when it quits, so the late error cannot reach Xlib's default.
    static void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!xlib || g_previous)
        return;
    if (auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler")))
        g_previous = setHandler(&handleError);
}

} // namespace display
