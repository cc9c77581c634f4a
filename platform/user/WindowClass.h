#pragma once

#include "User.h"

#include <string>

namespace user {

struct WindowClass {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool system = false; // the window system's own classes (button, edit, static, dialog)
};

const WindowClass* findClass(std::u16string_view name);
bool addClass(const WindowClass& cls);
void clearClasses();

} // namespace user
