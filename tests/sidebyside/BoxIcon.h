#pragma once

// The icon of a message box as a player tells it, whatever the system's artwork: its colour, its shape
// and the sign on it. Information is an i on a blue disc, a question a ? on a blue disc, a warning an !
// on a yellow triangle, an error a cross on a red disc.

#include "ClientArea.h"

#include <optional>
#include <string>

namespace sidebyside {

struct IconSeen {
    Box place; // in the picture
    std::string colour; // "blue", "yellow", "red", or a hue in degrees
    std::string shape; // "disc", "triangle" or "square"
    std::string sign; // "i", "!", "?", "x", or how many parts it has
    std::string kind; // "information", "question", "warning", "error", or empty for none of them

    // In words, for the comparison: the kind, and what shows it.
    std::string words() const;
};

// The icon in a picture of a box's client area: the region of coloured pixels and what lies in it;
// none where nothing is coloured.
std::optional<IconSeen> iconIn(const display::Image& box);

} // namespace sidebyside
