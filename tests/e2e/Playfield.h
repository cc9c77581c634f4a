#pragma once

// What the player sees of the game in a screenshot of its window's content (menu bar, 2-pixel client
// edge, client area), and where its menus are.

#include "GdiInternal.h"
#include "Image.h"
#include "MenuGeometry.h"

#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace e2e {

// One of the tank pictures, as the program draws it.
inline display::Image picture(const std::string& name)
{
    std::ifstream in(std::string(BRANTOR_SOURCE_DIR) + "/resources/" + name + ".bmp", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HBITMAP bitmap = gdi::loadBitmap(std::as_bytes(std::span(bytes.data(), bytes.size())));
    display::Image image;
    if (const gdi::Surface* s = gdi::bitmapSurface(bitmap))
        image = {s->width(), s->height(), s->pixels()};
    DeleteObject(bitmap);
    return image;
}

// A pixel of the client area in a picture of the window's content.
inline std::uint32_t clientPixel(const display::Image& window, int x, int y)
{
    return window.pixel(2 + x, 22 + y);
}

// The playfield shows nothing but the tank's picture, exactly, with its top-left at (x, y).
inline bool showsTank(
    const display::Image& window, const display::Image& tank, int x, int y, int width = 800, int height = 600)
{
    if (window.width < 2 + width || window.height < 22 + height)
        return false;
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx) {
            int px = cx - x;
            int py = cy - y;
            bool inside = px >= 0 && py >= 0 && px < tank.width && py < tank.height;
            std::uint32_t want = inside ? tank.pixel(px, py) : 0xFFFFFFu;
            if (clientPixel(window, cx, cy) != want)
                return false;
        }
    return true;
}

// What the client area shows with nothing but the tank's picture at (x, y) on the white playfield.
inline display::Image playfieldWith(
    const display::Image& tank, int x, int y, int width = 800, int height = 600)
{
    display::Image field;
    field.width = width;
    field.height = height;
    field.pixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFu);
    for (int ty = 0; ty < tank.height; ++ty)
        for (int tx = 0; tx < tank.width; ++tx)
            if (x + tx >= 0 && y + ty >= 0 && x + tx < width && y + ty < height)
                field.pixels[static_cast<std::size_t>(y + ty) * width + (x + tx)] = tank.pixel(tx, ty);
    return field;
}

// The setup panel is up: its buttons are drawn where the playfield is white otherwise.
inline bool showsSetupPanel(const display::Image& window)
{
    return window.width > 400 && window.height > 520 && clientPixel(window, 330, 480) != 0xFFFFFF;
}

// Window coordinates of a menu bar title: 0 Файл, 1 Справка.
inline int menuTitleX(int popup)
{
    return popup == 0 ? 20 : 70;
}

// A popup is open: its title is highlighted, and left of its first item's text, where the playfield
// is white, it shows the menu's face or the selection.
inline bool showsMenuOpen(const display::Image& window, int popup)
{
    if (window.width < 100 || window.height < 60)
        return false;
    std::uint32_t item = window.pixel(menuTitleX(popup) - 8, test::menu::barItemY(0));
    return window.pixel(menuTitleX(popup), 3) == 0x0078D7 && (item == 0xF0F0F0 || item == 0x0078D7);
}

// Chooses an item of a bar popup as a player does: a click on the title, then, once the popup shows, a
// click on the item. click(x, y) takes window coordinates; waitFor(predicate) waits for the screen to
// show what the predicate wants.
template <typename Click, typename WaitFor>
bool chooseFromMenu(Click click, WaitFor waitFor, int popup, int item)
{
    click(menuTitleX(popup), 10);
    if (!waitFor([popup](const display::Image& img) { return showsMenuOpen(img, popup); }))
        return false;
    click(menuTitleX(popup) + 30, test::menu::barItemY(item));
    return true;
}

} // namespace e2e
