// Which presenter a window gets: its window surface where SDL gives one, else a renderer.

#include "RendererPresenter.h"
#include "SurfacePresenter.h"
#include "WindowPresenter.h"

namespace display {

std::unique_ptr<WindowPresenter> WindowPresenter::create(SDL_Window* window, std::string* error)
{
    if (std::unique_ptr<WindowPresenter> surface = SurfacePresenter::create(window))
        return surface;
    return RendererPresenter::create(window, error);
}

} // namespace display
