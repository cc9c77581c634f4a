/*
 * Keeps the registered window classes in one process-wide list and resolves a class name for a
 * module. A program's class is keyed by its name and registering instance, the system's by name
 * alone. RegisterClassW checks a WNDCLASSW, decides from its instance whether the class is the
 * system's, and hands a copy to addClass, which refuses duplicates. findClass prefers the module's
 * own class over a system class of the same name. Windows hold pointers into the list, so
 * clearClasses is only safe to call once no window is left.
 */
#include "WindowClass.h"

#include "Desktop.h"
#include "Menu.h"

#include <algorithm>
#include <deque>

namespace user {

namespace {

// A deque keeps the addresses stable: windows point at their class.
std::deque<WindowClass>& classes()
{
    static std::deque<WindowClass> all;
    return all;
}

} // namespace

namespace {

// Class names are compared without regard to ASCII case, as on the platform.
bool sameName(std::u16string_view a, std::u16string_view b)
{
    // Only A to Z fold, by adding 32 to reach a to z. So "Edit" and "EDIT" match, but letters
    // outside ASCII must match exactly.
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
        return lower(x) == lower(y);
    });
}

const WindowClass* findOf(std::u16string_view name, bool system, HINSTANCE instance)
{
    for (const WindowClass& cls : classes()) {
        // A system class matches on name alone. A program's class must also have the same
        // instance, so two modules may each own a class of one name.
        if (cls.system == system && (system || cls.instance == instance) && sameName(cls.name, name))
            return &cls;
    }
    return nullptr;
}

} // namespace

const WindowClass* findClass(std::u16string_view name, HINSTANCE instance)
{
    if (instance) {
        if (const WindowClass* own = findOf(name, false, instance))
            return own;
    }
    // This falls back to the system's classes. With a null instance it is the only search made.
    return findOf(name, true, nullptr);
}

bool addClass(const WindowClass& cls)
{
    // Duplicates are judged the way lookups are: the same system flag, the same instance for a
    // program's class, and a name equal without regard to ASCII case.
    if (cls.name.empty() || !cls.proc || findOf(cls.name, cls.system, cls.instance))
        return false;
    classes().push_back(cls);
    return true;
}

bool isMenuWindow(const Window& w)
{
    // The classes are compared by address. The deque keeps each class where it was, so the pointer
    // a window holds equals the one findClass returns.
    return w.windowClass && w.windowClass == findClass(kMenuClassName);
}

void clearClasses()
{
    classes().clear();
}

} // namespace user

BOOL RegisterClassW(const WNDCLASSW* wc)
{
    // A class belongs to the module that registers it: the program's, or the window system's own, whose
    // classes are the system's.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || !wc->hInstance || wc->cbWndExtra < 0)
        return FALSE;
    // Only two instances are accepted. The window system's module makes a system class, stored
    // with a null instance, and the program's own module makes a program class; any other instance
    // fails.
    bool system = wc->hInstance == GetModuleHandleW(u"user32.dll");
    if (!system && wc->hInstance != GetModuleHandleW(nullptr))
        return FALSE;
    user::WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.style = wc->style;
    cls.proc = wc->lpfnWndProc;
    cls.instance = system ? nullptr : wc->hInstance;
    cls.cursor = wc->hCursor;
    cls.background = wc->hbrBackground;
    cls.windowExtra = wc->cbWndExtra;
    cls.system = system;
    return user::addClass(cls) ? TRUE : FALSE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* out)
{
    if (!className || !out)
        return FALSE;
    const user::WindowClass* cls = user::findClass(className, instance);
    if (!cls)
        return FALSE;
    *out = WNDCLASSW {};
    out->style = cls->style;
    out->lpfnWndProc = cls->proc;
    out->hInstance = cls->instance;
    out->hCursor = cls->cursor;
    out->hbrBackground = cls->background;
    out->cbWndExtra = cls->windowExtra;
    out->lpszClassName = cls->name.c_str();
    return TRUE;
}
