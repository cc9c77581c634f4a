/*
 * Presents by writing straight into SDL's window surface. create succeeds only when SDL gives the
 * window a surface. present copies each clipped changed rectangle into it, row by row when the
 * surface is already XRGB8888 and through SDL_ConvertPixels otherwise, then updates just those
 * rectangles on screen. readPixels converts the whole surface back for tests.
 */
#include "SurfacePresenter.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace display {

std::unique_ptr<SurfacePresenter> SurfacePresenter::create(SDL_Window* window)
{
    if (!SDL_GetWindowSurface(window))
        return nullptr;
    return std::unique_ptr<SurfacePresenter>(new SurfacePresenter(window));
}

SurfacePresenter::SurfacePresenter(SDL_Window* window)
    : m_window(window)
{ }

bool SurfacePresenter::present(const PixelView& pixels, std::span<const Rect> changed)
{
    // SDL hands out a new surface after a resize, so it is fetched every time.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface || !surface->pixels)
        return false;
    // Clipping to the smaller of both sizes keeps reads and writes inside both buffers: an 800×600
    // view on a 640×480 surface just after a shrink is bounded to 640×480.
    clip(changed, std::min(pixels.width, surface->w), std::min(pixels.height, surface->h), m_rects);
    // Nothing lies inside, so the surface is neither locked nor updated.
    if (m_rects.empty())
        return true;
    bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0)
        return false;
    auto* dst = static_cast<unsigned char*>(surface->pixels);
    Uint32 format = surface->format->format;
    for (const SDL_Rect& r : m_rects) {
        // The view's stride counts pixels while the surface pitch counts bytes, so each offset is
        // scaled on its own.
        const std::uint32_t* src = pixels.pixels + static_cast<std::ptrdiff_t>(r.y) * pixels.stride + r.x;
        unsigned char* to = dst + static_cast<std::ptrdiff_t>(r.y) * surface->pitch
            + static_cast<std::ptrdiff_t>(r.x) * surface->format->BytesPerPixel;
        if (format == SDL_PIXELFORMAT_XRGB8888) {
            for (int row = 0; row < r.h; ++row)
                std::memcpy(to + static_cast<std::ptrdiff_t>(row) * surface->pitch,
                    src + static_cast<std::ptrdiff_t>(row) * pixels.stride,
                    static_cast<std::size_t>(r.w) * sizeof(std::uint32_t));
        } else {
            // SDL_ConvertPixels takes byte pitches, hence the stride times four.
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_XRGB8888, src,
                pixels.stride * static_cast<int>(sizeof(std::uint32_t)), format, to, surface->pitch);
        }
    }
    if (locked)
        SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurfaceRects(m_window, m_rects.data(), static_cast<int>(m_rects.size())) == 0;
}

Image SurfacePresenter::readPixels()
{
    Image image;
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface || !surface->pixels || surface->w <= 0 || surface->h <= 0)
        return image;
    bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0)
        return image;
    image.width = surface->w;
    image.height = surface->h;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    SDL_ConvertPixels(image.width, image.height, surface->format->format, surface->pixels, surface->pitch,
        SDL_PIXELFORMAT_XRGB8888, image.pixels.data(), image.width * static_cast<int>(sizeof(std::uint32_t)));
    if (locked)
        SDL_UnlockSurface(surface);
    // The converted top byte is cleared so every pixel reads as 0x00RRGGBB.
    for (std::uint32_t& p : image.pixels)
        p &= 0xFFFFFF;
    return image;
}

} // namespace display
