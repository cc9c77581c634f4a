#pragma once

#include "Window.h"

#include <string>
#include <vector>

namespace user {

struct MenuItem {
    std::u16string text;
    UINT id = 0;
    UINT flags = 0; // MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR
    HMENU popup = nullptr;
    RECT rect {0, 0, 0, 0}; // laid out when drawn: menu bar coordinates or popup coordinates
};

struct Menu {
    HMENU handle = nullptr;
    bool popup = false;
    std::vector<MenuItem> items;
};

Menu* findMenu(HMENU menu);
bool isMenuHandle(HMENU menu);
void destroyMenuHandle(HMENU menu);

// Items' text as bars and popups measure and draw it, in the desktop's menu font.
int menuTextWidth(HDC hdc, const std::u16string& text);
HDC menuMeasuringContext();
void drawMenuItemText(HDC hdc, const MenuItem& item, RECT r, bool selected, UINT format);

// The menu bar of a top-level window: layout, drawing and hit-testing, in window coordinates.
void layoutMenuBar(Window& w);
void drawMenuBar(Window& w, HDC windowDc);
int menuBarItemAt(Window& w, POINT windowPoint); // -1 if none

// The window class of open popup menus; its windows are top-level, owned, and never active.
inline constexpr char16_t kMenuClassName[] = u"#32768";
void registerMenuClass();

// Runs the menu loop of a window's menu bar: from the keyboard (first title selected) or the mouse
// (the title under the point opened).
void trackMenuBar(HWND hwnd, bool byKeyboard, int openIndex);

} // namespace user
