#pragma once

// How a native window's pixels reach the screen. SDL gives a window surface on X11, the fastest way
// there; where it has none (Wayland, which only offers an accelerated renderer), a renderer with a
// streaming texture of the window's pixels takes its place. Either way only changed rectangles move.

#include "Display.h"
#include "Image.h"

#include <SDL2/SDL_rect.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct SDL_Window;

namespace display {

class WindowPresenter {
public:
    // The first way that works for the window; null, with SDL's reason in *error, when none does.
    static std::unique_ptr<WindowPresenter> create(SDL_Window* window, std::string* error);

    virtual ~WindowPresenter() = default;
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Shows the changed rectangles of the pixels; false, with SDL's reason set, when the window cannot
    // show them.
    virtual bool present(const PixelView& pixels, std::span<const Rect> changed) = 0;

    // Shows the last pixels again, for a desktop that may have dropped a frame while it mapped or
    // configured the window; false, with SDL's reason set, when the window cannot show them.
    virtual bool refresh() = 0;

    // What the window shows now, as 0x00RRGGBB; empty when nothing was shown yet.
    virtual Image readPixels() = 0;

protected:
    WindowPresenter() = default;

    // The parts of the changed rectangles inside width × height, empty ones left out.
    static void clip(std::span<const Rect> changed, int width, int height, std::vector<SDL_Rect>& out);
};

} // namespace display
