#pragma once

// What a player reads off the screen, in words that do not depend on fonts or on how a desktop draws
// its controls: the playfield is plain, shows a tank picture at a place, or shows the setup panel; a
// popup menu's items are enabled (black text) or grayed (no black at all).

#include "ClientArea.h"
#include "E2eFixture.h"
#include "Playfield.h"

#include <optional>
#include <string>
#include <vector>

namespace sidebyside {

inline int luminance(std::uint32_t p)
{
    return (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
}

// The bounding box of the pixels that are not white, if any.
inline std::optional<Box> inkBounds(const display::Image& img)
{
    std::optional<Box> box;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!isWhite(img.pixel(x, y)))
                extend(box, x, y);
    return box;
}

// One of the four pictures, exactly, at the one place where the playfield is not white, with white
// everywhere else; its name and place, or nothing.
inline std::optional<std::string> tankOn(const display::Image& field)
{
    std::optional<Box> ink = inkBounds(field);
    if (!ink)
        return std::nullopt;
    for (const char* name : {"tank_up", "tank_down", "tank_left", "tank_right"}) {
        display::Image tank = e2e::picture(name);
        std::optional<Box> own = inkBounds(tank);
        if (!own || own->width() != ink->width() || own->height() != ink->height())
            continue;
        int x = ink->left - own->left;
        int y = ink->top - own->top;
        if (e2e::playfieldWith(tank, x, y, field.width, field.height).pixels == field.pixels)
            return std::string(name) + " at " + std::to_string(x) + "," + std::to_string(y);
    }
    return std::nullopt;
}

// The setup panel: each control's outline drawn, where it stands; white everywhere around them.
inline bool showsControlsAt(const display::Image& field, const std::vector<Box>& controls)
{
    for (const Box& c : controls) {
        for (int x = c.left; x < c.right; ++x)
            if (isWhite(field.pixel(x, c.top)) || isWhite(field.pixel(x, c.bottom - 1)))
                return false;
        for (int y = c.top; y < c.bottom; ++y)
            if (isWhite(field.pixel(c.left, y)) || isWhite(field.pixel(c.right - 1, y)))
                return false;
    }
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x) {
            bool inside = false;
            for (const Box& c : controls)
                inside = inside || c.contains(x, y);
            if (!inside && !isWhite(field.pixel(x, y)))
                return false;
        }
    return true;
}

// Whether two parts of a picture of the same size look alike, but for a caret: pixels that differ all
// lie in a column at most two pixels wide.
inline bool alikeButForACaret(const display::Image& img, const Box& a, const Box& b)
{
    int left = a.width();
    int right = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (img.pixel(a.left + x, a.top + y) != img.pixel(b.left + x, b.top + y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < 0 || right - left < 2;
}

// A popup menu as the screen shows it once it opened: where it is (what changed below the menu bar)
// and, for each item in order, whether its text has black in it; and the screen it was read from.
struct Popup {
    Box frame;
    std::vector<Box> items;
    std::vector<bool> enabled;
    display::Image shown;
};

// The popup is looked for where it opens, in the region under the menu bar's titles.
inline std::optional<Popup> popupBetween(
    const display::Image& before, const display::Image& after, Box region)
{
    if (before.width != after.width || before.height != after.height)
        return std::nullopt;
    std::optional<Box> changed;
    for (int y = std::max(region.top, 0); y < std::min(region.bottom, after.height); ++y)
        for (int x = std::max(region.left, 0); x < std::min(region.right, after.width); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                extend(changed, x, y);
    if (!changed || changed->width() < 20 || changed->height() < 10)
        return std::nullopt;
    Popup popup {*changed, {}, {}, after};
    // Inside the frame, the rows with text in them, one band of rows for each item.
    Box inner {changed->left + 4, changed->top + 4, changed->right - 4, changed->bottom - 4};
    int bandTop = -1;
    int darkest = 255;
    for (int y = inner.top; y <= inner.bottom; ++y) {
        int rowDarkest = 255;
        for (int x = inner.left; y < inner.bottom && x < inner.right; ++x)
            rowDarkest = std::min(rowDarkest, luminance(after.pixel(x, y)));
        bool ink = rowDarkest < 0xC0;
        if (ink && bandTop < 0) {
            bandTop = y;
            darkest = 255;
        }
        if (ink)
            darkest = std::min(darkest, rowDarkest);
        if (!ink && bandTop >= 0) {
            popup.items.push_back({inner.left, bandTop, inner.right, y});
            popup.enabled.push_back(darkest < 0x40);
            bandTop = -1;
        }
    }
    return popup;
}

// Each item's row as the popup first showed it, with a few rows of its ground above and below, for
// reading its words.
inline std::vector<display::Image> itemPictures(const Popup& popup)
{
    std::vector<display::Image> pictures;
    for (const Box& item : popup.items) {
        int top = std::max(item.top - 3, popup.frame.top + 2);
        int bottom = std::min(item.bottom + 3, popup.frame.bottom - 2);
        pictures.push_back(e2e::crop(popup.shown, {item.left, top, item.width(), bottom - top}));
    }
    return pictures;
}

// Which item of an open popup shows highlighted now: the one whose row no longer looks as the popup
// first showed it; -1 for none, -2 when the popup is no longer there (its outline is gone).
inline int highlightedItem(const Popup& popup, const display::Image& now)
{
    auto same = [&](const display::Image& a, const display::Image& b, const Box& box) {
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
        return true;
    };
    if (now.width != popup.shown.width || now.height != popup.shown.height)
        return -2;
    const Box& f = popup.frame;
    if (!same(now, popup.shown, {f.left, f.top, f.right, f.top + 1})
        || !same(now, popup.shown, {f.left, f.bottom - 1, f.right, f.bottom})
        || !same(now, popup.shown, {f.left, f.top, f.left + 1, f.bottom})
        || !same(now, popup.shown, {f.right - 1, f.top, f.right, f.bottom}))
        return -2;
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
        const Box& item = popup.items[i];
        Box row {popup.frame.left + 2, item.top - 1, popup.frame.right - 2, item.bottom + 1};
        if (!same(now, popup.shown, row))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace sidebyside
