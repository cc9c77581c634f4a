#pragma once

// Where the client area of a window lies in a picture of it, found as a player sees it: the white
// playfield of a game not yet started, inside the menu bar and the client edge, however high the bar.

#include "Image.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace sidebyside {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Box&) const = default;
};

// Grows a box, or makes one, to take in the pixel.
inline void extend(std::optional<Box>& box, int x, int y)
{
    if (!box)
        box = Box {x, y, x + 1, y + 1};
    box->left = std::min(box->left, x);
    box->top = std::min(box->top, y);
    box->right = std::max(box->right, x + 1);
    box->bottom = std::max(box->bottom, y + 1);
}

inline bool isWhite(std::uint32_t p)
{
    return p == 0xFFFFFF;
}

// The longest run of white pixels along a row or a column of a picture: [first, last).
inline std::pair<int, int> longestWhiteRun(const display::Image& img, bool alongRow, int at)
{
    int length = alongRow ? img.width : img.height;
    std::pair<int, int> best {0, 0};
    int start = -1;
    for (int i = 0; i <= length; ++i) {
        bool white = i < length && isWhite(alongRow ? img.pixel(i, at) : img.pixel(at, i));
        if (white && start < 0)
            start = i;
        if (!white && start >= 0) {
            if (i - start > best.second - best.first)
                best = {start, i};
            start = -1;
        }
    }
    return best;
}

// The longest white run down the middle of the window, then across the middle of that.
inline Box whiteClientArea(const display::Image& window)
{
    if (window.width == 0 || window.height == 0)
        return {};
    auto [top, bottom] = longestWhiteRun(window, false, window.width / 2);
    auto [left, right] = longestWhiteRun(window, true, (top + bottom) / 2);
    return {left, top, right, bottom};
}

} // namespace sidebyside
