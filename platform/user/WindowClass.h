#pragma once

#include "User.h"

#include <string>

namespace user {

struct Window;

struct WindowClass {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr; // the module that registered it; null for the system's
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windowExtra = 0; // bytes of every window of the class, for Get/SetWindowLongPtr
    bool system = false; // registered by the window system's own module: the system's classes
};

// The class of that name as the module of the instance sees it: its own class of the name, else the
// system's. A null instance finds only the system's classes.
const WindowClass* findClass(std::u16string_view name, HINSTANCE instance = nullptr);
bool addClass(const WindowClass& cls);
// A popup menu's window, of the menu class.
bool isMenuWindow(const Window& w);
void clearClasses();

} // namespace user
