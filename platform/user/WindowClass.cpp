#include "WindowClass.h"

#include "Desktop.h"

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

const WindowClass* findClass(std::u16string_view name)
{
    for (const WindowClass& cls : classes()) {
        if (cls.name.size() != name.size())
            continue;
        // Class names are compared without regard to ASCII case, as on the platform.
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            auto lower
                = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
            same = lower(cls.name[i]) == lower(name[i]);
        }
        if (same)
            return &cls;
    }
    return nullptr;
}

bool addClass(const WindowClass& cls)
{
    if (cls.name.empty() || !cls.proc || findClass(cls.name))
        return false;
    classes().push_back(cls);
    return true;
}

void clearClasses()
{
    classes().clear();
}

} // namespace user

BOOL RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return FALSE;
    user::WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.style = wc->style;
    cls.proc = wc->lpfnWndProc;
    cls.cursor = wc->hCursor;
    cls.background = wc->hbrBackground;
    return user::addClass(cls) ? TRUE : FALSE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* out)
{
    if (!className || !out)
        return FALSE;
    const user::WindowClass* cls = user::findClass(className);
    if (!cls)
        return FALSE;
    *out = WNDCLASSW {};
    out->style = cls->style;
    out->lpfnWndProc = cls->proc;
    out->hCursor = cls->cursor;
    out->hbrBackground = cls->background;
    out->lpszClassName = cls->name.c_str();
    return TRUE;
}
