#pragma once

#include "WindowPresenter.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace display {

// Keeps a streaming texture as large as the window's pixels, uploads only the changed rectangles into
// it, and draws it whole for each frame, since a renderer's frame starts with undefined contents.
class RendererPresenter final : public WindowPresenter {
public:
    // Null, with SDL's reason in *error, when SDL has no renderer for the window.
    static std::unique_ptr<RendererPresenter> create(SDL_Window* window, std::string* error);
    ~RendererPresenter() override;

    bool present(const PixelView& pixels, std::span<const Rect> changed) override;
    bool refresh() override;
    Image readPixels() override;

private:
    explicit RendererPresenter(SDL_Renderer* renderer);
    bool drawTexture();

    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture = nullptr;
    Size m_textureSize;
    std::vector<SDL_Rect> m_rects; // reused by present
};

} // namespace display
