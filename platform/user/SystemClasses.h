#pragma once

// The window system's own window classes, registered when it starts.

namespace user {

void registerButtonClass(); // "BUTTON"
void registerEditClass(); // "EDIT"
void registerStaticClass(); // "STATIC"
void registerMenuClass(); // "#32768", the popup menus

inline void registerSystemClasses()
{
    registerButtonClass();
    registerEditClass();
    registerStaticClass();
    registerMenuClass();
}

} // namespace user
