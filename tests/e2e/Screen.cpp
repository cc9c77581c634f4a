/*
 * Reads the whole root window of the default X display into a display::Image, copying the rows of
 * a 32-bit server image and keeping each pixel's low 24 bits; the image comes back as constructed
 * when no display opens or the server returns no 32-bit image.
 */
#include "Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>

namespace e2e {

display::Image screen()
{
    display::Image image;
    ::Display* x = XOpenDisplay(nullptr);
    if (!x)
        return image;
    Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, root, &attributes);
    XImage* shot = XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot && shot->bits_per_pixel == 32) {
        image.width = shot->width;
        image.height = shot->height;
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y) {
            // Rows lie bytes_per_line apart, which may exceed width times four, so each row starts
            // from its own offset.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                shot->data + static_cast<std::ptrdiff_t>(y) * shot->bytes_per_line);
            std::copy_n(
                row, image.width, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
        }
        for (std::uint32_t& p : image.pixels)
            p &= 0xFFFFFF; // the 24-bit screen's pixels are 0x00RRGGBB
    }
    if (shot)
        XDestroyImage(shot);
    XCloseDisplay(x);
    return image;
}

} // namespace e2e
