// Shows an X window of the given size with a UTF-8 title until it is killed, for the end-to-end tests:
// how a window manager draws a caption in a window wide enough for it.
//   xwindow <title> <width> <height>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: xwindow <title> <width> <height>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xwindow: cannot open the display\n");
        return 1;
    }
    unsigned width = static_cast<unsigned>(std::atoi(argv[2]));
    unsigned height = static_cast<unsigned>(std::atoi(argv[3]));
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0,
        WhitePixel(display, DefaultScreen(display)));
    const char* title = argv[1];
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    char name[] = "xwindow";
    char className[] = "brantor-xwindow";
    XClassHint hint {name, className};
    XSetClassHint(display, window, &hint);
    XMapWindow(display, window);
    XFlush(display);
    for (;;)
        pause();
}
