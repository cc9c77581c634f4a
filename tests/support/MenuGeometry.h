#pragma once

// Where the player finds the menus on the screen, for every test that clicks them: the bar along the
// top of the window's content, a popup of the bar right under its title, and the popup's items below
// its frame. A popup is a window of its own; a point given here holds on the screen, whichever window
// shows it.

#include <initializer_list>

namespace test::menu {

inline constexpr int kBarHeight = 20;
inline constexpr int kFrame = 3;
inline constexpr int kItemHeight = 22;
inline constexpr int kSeparatorHeight = 9;

// The middle of an item of a bar's popup (which has no separators), down from the window's content top.
constexpr int barItemY(int index)
{
    return kBarHeight + kFrame + kItemHeight * index + kItemHeight / 2;
}

// The middle of an item of a popup whose rows have these heights, down from the popup's top.
inline int itemY(std::initializer_list<int> rowHeights, int index)
{
    int y = kFrame;
    int i = 0;
    for (int h : rowHeights) {
        if (i++ == index)
            return y + h / 2;
        y += h;
    }
    return y;
}

// The height of a popup whose rows have these heights.
inline int popupHeight(std::initializer_list<int> rowHeights)
{
    int height = 2 * kFrame;
    for (int h : rowHeights)
        height += h;
    return height;
}

} // namespace test::menu
