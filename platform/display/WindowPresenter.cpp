/*
 * Clips changed rectangles to the window for both presenters.
 */
#include "WindowPresenter.h"

#include <SDL.h>
#include <algorithm>

namespace display {

void WindowPresenter::clip(std::span<const Rect> changed, int width, int height, std::vector<SDL_Rect>& out)
{
    out.clear();
    for (const Rect& r : changed) {
        long long x0 = std::max<long long>(r.x, 0);
        long long y0 = std::max<long long>(r.y, 0);
        // The sums are done in long long so they cannot overflow, and negative sizes count as 0:
        // {-5, 10, 20, 30} in 100×25 gives {0, 10, 15, 15}.
        long long x1 = std::min<long long>(static_cast<long long>(r.x) + std::max(r.width, 0), width);
        long long y1 = std::min<long long>(static_cast<long long>(r.y) + std::max(r.height, 0), height);
        if (x1 > x0 && y1 > y0)
            out.push_back(SDL_Rect {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0)});
    }
}

} // namespace display
