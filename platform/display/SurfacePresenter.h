#pragma once

#include "WindowPresenter.h"

namespace display {

// Copies the changed rectangles into SDL's window surface and updates just those on the screen.
class SurfacePresenter final : public WindowPresenter {
public:
    // Null when SDL has no window surface for the window.
    static std::unique_ptr<SurfacePresenter> create(SDL_Window* window);

    bool present(const PixelView& pixels, std::span<const Rect> changed) override;
    // The X server keeps nothing of a window it exposes: the window system paints it again.
    bool refresh() override { return true; }
    Image readPixels() override;

private:
    explicit SurfacePresenter(SDL_Window* window);

    SDL_Window* m_window;
    std::vector<SDL_Rect> m_rects; // reused by present
};

} // namespace display
