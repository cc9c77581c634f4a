#pragma once

// What the measuring tools read from an X server: a top-level window by its title, and the pixels of a
// part of the screen.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <optional>
#include <string>
#include <vector>

namespace xscreen {

// The desktop's window of that title, on the display, with its place on the screen.
struct Found {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

inline std::optional<Found> windowTitled(::Display* x, const std::string& wanted)
{
    Atom list = XInternAtom(x, "_NET_CLIENT_LIST", False);
    Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count;
    unsigned long rest;
    unsigned char* data = nullptr;
    std::optional<Found> found;
    if (XGetWindowProperty(
            x, DefaultRootWindow(x), list, 0, 1024, False, XA_WINDOW, &type, &format, &count, &rest, &data)
            != Success
        || !data)
        return found;
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) {
        unsigned char* title = nullptr;
        unsigned long length = 0;
        if (XGetWindowProperty(
                x, windows[i], name, 0, 256, False, utf8, &type, &format, &length, &rest, &title)
                == Success
            && title) {
            if (std::string(reinterpret_cast<char*>(title), length) == wanted) {
                XWindowAttributes a;
                Window child;
                Found f {windows[i], 0, 0, 0, 0};
                if (XGetWindowAttributes(x, windows[i], &a) && a.map_state == IsViewable) {
                    XTranslateCoordinates(x, windows[i], DefaultRootWindow(x), 0, 0, &f.x, &f.y, &child);
                    f.width = a.width;
                    f.height = a.height;
                    found = f;
                }
            }
            XFree(title);
        }
    }
    XFree(data);
    return found;
}

// The pixels of a part of the screen, 0x00RRGGBB.
inline std::vector<unsigned long> pixels(::Display* x, int left, int top, int width, int height)
{
    std::vector<unsigned long> out;
    XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width; ++i)
            out.push_back(XGetPixel(image, i, y) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

} // namespace xscreen
