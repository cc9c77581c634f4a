#include "X11Errors.h"

#include "FatalDisplayError.h"
#include "X11Library.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <string>

namespace display {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using DisplayName = char* (*)(Display*);

ErrorHandler g_previous = nullptr;

int handleError(Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow && event->request_code == X_SendEvent)
        return 0;
    return g_previous ? g_previous(display, event) : 0;
}

[[noreturn]] int handleLostConnection(Display* display)
{
    std::string reason = "the connection to the X server";
    if (auto name = x11::function<DisplayName>("XDisplayString"); name && display && name(display))
        reason.append(" ").append(name(display));
    endForDisplay(reason + " was lost");
}

} // namespace

void tolerateDestroyedWindows()
{
    // SDL takes the handler it finds as the one to fall back on and to restore when it quits, so the
    // late error cannot reach Xlib's default.
    if (g_previous)
        return;
    if (auto setHandler = x11::function<SetErrorHandler>("XSetErrorHandler"))
        g_previous = setHandler(&handleError);
}

void endWhenTheXServerIsLost()
{
    if (auto setHandler = x11::function<SetIoErrorHandler>("XSetIOErrorHandler"))
        setHandler(&handleLostConnection);
}

} // namespace display
