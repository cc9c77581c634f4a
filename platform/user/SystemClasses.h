#pragma once

// The window system's own window classes, registered when it starts.

namespace user {

void registerButtonClass(); // "BUTTON"
void registerEditClass(); // "EDIT"
void registerStaticClass(); // "STATIC"

inline void registerSystemClasses()
{
    registerButtonClass();
    registerEditClass();
    registerStaticClass();
}

} // namespace user
