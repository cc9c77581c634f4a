#pragma once

// Input as the player gives it, on the memory display: a key's press and release, and the ways of opening
// the first popup of a window's menu bar and closing it again without choosing anything. Inline, so that
// only the suites that include it need the window system.

#include "MemoryDisplay.h"
#include "MenuGeometry.h"
#include "User.h"

#include <functional>
#include <gtest/gtest.h>

namespace test {

// A key pressed and released, as the display reports it at the time given: to the window with the
// keyboard, or to the window given.
inline void queueKey(display::MemoryDisplay& d, std::uint16_t vk, std::uint16_t modifiers = 0,
    std::uint32_t time = 0, display::WindowId window = 0)
{
    display::Event e;
    e.type = display::EventType::KeyDown;
    e.window = window;
    e.virtualKey = vk;
    e.modifiers = modifiers;
    e.time = time;
    d.push(e);
    e.type = display::EventType::KeyUp;
    d.push(e);
}

} // namespace test

namespace test::menu {

enum class Opening { F10ThenDown, F10ThenEnter, AltThenDown, ClickOnTitle };
enum class Closing { EscapeTwice, F10, Alt, ClickOnTitle, ClickOutside };

struct Way {
    const char* name;
    Opening opening;
    Closing closing;
};

// Every way of opening, and every way of closing, each at least once.
inline constexpr Way kWays[] = {
    {"F10 and Down, Esc twice", Opening::F10ThenDown, Closing::EscapeTwice},
    {"F10 and Enter, F10", Opening::F10ThenEnter, Closing::F10},
    {"Alt and Down, Alt", Opening::AltThenDown, Closing::Alt},
    {"a click on the title, another", Opening::ClickOnTitle, Closing::ClickOnTitle},
    {"a click on the title, one outside", Opening::ClickOnTitle, Closing::ClickOutside},
    {"a click on the title, Esc twice", Opening::ClickOnTitle, Closing::EscapeTwice},
};

inline void tap(display::MemoryDisplay& d, std::uint16_t vk)
{
    d.keyDown(vk);
    d.keyUp(vk);
}

inline void click(display::MemoryDisplay& d, display::Point at)
{
    d.pointerMove(at);
    d.pointerDown(at);
    d.pointerUp(at);
}

// The middle of a title of the bar, on the screen, for a window whose content's top-left is at window
// and a title whose rectangle starts titleLeft into it; and the middle of an item of the popup that opens
// under the title.
inline display::Point titleOnScreen(display::Point window, int titleLeft = 0)
{
    return {window.x + titleLeft + 10, window.y + kBarHeight / 2};
}
inline display::Point itemOnScreen(display::Point window, int item, int titleLeft = 0)
{
    return {window.x + titleLeft + 40, window.y + barItemY(item)};
}

// Chooses an item of a popup of the bar with the pointer: a click on its title, then one on the item in
// the popup window that opens under it. The input waits until something handles it.
inline void chooseItem(display::MemoryDisplay& d, display::Point window, int item, int titleLeft = 0)
{
    display::Point title = titleOnScreen(window, titleLeft);
    d.advance(1000); // not a double click with an earlier click on the title
    d.pointerDown(title);
    d.pointerUp(title);
    click(d, itemOnScreen(window, item, titleLeft));
}

inline void open(display::MemoryDisplay& d, display::Point window, Opening how)
{
    switch (how) {
    case Opening::F10ThenDown:
        tap(d, VK_F10);
        tap(d, VK_DOWN);
        break;
    case Opening::F10ThenEnter:
        tap(d, VK_F10);
        tap(d, VK_RETURN);
        break;
    case Opening::AltThenDown:
        tap(d, VK_MENU);
        tap(d, VK_DOWN);
        break;
    case Opening::ClickOnTitle:
        click(d, titleOnScreen(window));
        break;
    }
}

// `outside` is a point on the screen away from the bar and the popup.
inline void close(display::MemoryDisplay& d, display::Point window, display::Point outside, Closing how)
{
    switch (how) {
    case Closing::EscapeTwice:
        tap(d, VK_ESCAPE);
        tap(d, VK_ESCAPE);
        break;
    case Closing::F10:
        tap(d, VK_F10);
        break;
    case Closing::Alt:
        tap(d, VK_MENU);
        break;
    case Closing::ClickOnTitle:
        click(d, titleOnScreen(window));
        break;
    case Closing::ClickOutside:
        click(d, outside);
        break;
    }
    d.advance(1000); // no click that follows makes a double click with these
}

// Opens the first popup the given way, calls look once while it is open (when the menu waits for
// input), then closes it the given way and handles all the input. A menu that never waits, or does not
// close, fails the test.
inline void lookIntoFirstPopup(display::MemoryDisplay& d, display::Point window, display::Point outside,
    const Way& way, const std::function<void()>& look)
{
    bool looked = false;
    d.setStarvationHandler([&] {
        if (looked)
            return;
        looked = true;
        look();
        close(d, window, outside, way.closing);
    });
    open(d, window, way.opening);
    try {
        user::pumpMessages();
    } catch (const display::InputStarved& e) {
        ADD_FAILURE() << way.name << ": the menu did not close: " << e.what();
    }
    d.setStarvationHandler(nullptr);
    if (!looked)
        ADD_FAILURE() << way.name << ": the menu never waited for input";
}

} // namespace test::menu
