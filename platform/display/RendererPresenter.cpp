#include "RendererPresenter.h"

#include <SDL.h>

namespace display {

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window, std::string* error)
{
    // Any renderer SDL offers; without a vsync request a present never waits for the compositor.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<RendererPresenter>(new RendererPresenter(renderer));
}

RendererPresenter::RendererPresenter(SDL_Renderer* renderer)
    : m_renderer(renderer)
{ }

RendererPresenter::~RendererPresenter()
{
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    SDL_DestroyRenderer(m_renderer);
}

bool RendererPresenter::present(const PixelView& pixels, std::span<const Rect> changed)
{
    bool fresh = false;
    if (!m_texture || m_textureSize.width != pixels.width || m_textureSize.height != pixels.height) {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTexture(
            m_renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, pixels.width, pixels.height);
        m_textureSize = m_texture ? Size {pixels.width, pixels.height} : Size {};
        if (!m_texture)
            return false;
        fresh = true;
    }
    // A new texture holds nothing yet, so all of it is uploaded once.
    Rect whole {0, 0, pixels.width, pixels.height};
    clip(fresh ? std::span<const Rect>(&whole, 1) : changed, pixels.width, pixels.height, m_rects);
    if (m_rects.empty())
        return true;
    for (const SDL_Rect& r : m_rects) {
        const std::uint32_t* src = pixels.pixels + static_cast<std::ptrdiff_t>(r.y) * pixels.stride + r.x;
        if (SDL_UpdateTexture(m_texture, &r, src, pixels.stride * static_cast<int>(sizeof(std::uint32_t)))
            != 0)
            return false;
    }
    return refresh();
}

bool RendererPresenter::refresh()
{
    if (!m_texture)
        return true;
    if (!drawTexture())
        return false;
    SDL_RenderPresent(m_renderer);
    return true;
}

bool RendererPresenter::drawTexture()
{
    SDL_Rect whole {0, 0, m_textureSize.width, m_textureSize.height};
    // Where the window is larger than its pixels for a moment (a resize on the way), white as the
    // window's background rather than what the last frame left.
    if (SDL_SetRenderDrawColor(m_renderer, 255, 255, 255, 255) != 0 || SDL_RenderClear(m_renderer) != 0)
        return false;
    return SDL_RenderCopy(m_renderer, m_texture, &whole, &whole) == 0;
}

Image RendererPresenter::readPixels()
{
    Image image;
    if (!m_texture || !drawTexture())
        return image;
    image.width = m_textureSize.width;
    image.height = m_textureSize.height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    SDL_Rect whole {0, 0, image.width, image.height};
    if (SDL_RenderReadPixels(m_renderer, &whole, SDL_PIXELFORMAT_XRGB8888, image.pixels.data(),
            image.width * static_cast<int>(sizeof(std::uint32_t)))
        != 0)
        return {};
    for (std::uint32_t& p : image.pixels)
        p &= 0xFFFFFF;
    return image;
}

} // namespace display
