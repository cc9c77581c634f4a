// The window of an open popup menu: it paints what the menu loop shows of it, and takes the clicks a
// program or an accessibility tool posts to it, as the loop takes the desktop's.

#include "Desktop.h"
#include "Menu.h"
#include "MenuTracker.h"
#include "WindowClass.h"

namespace user {

namespace {

LRESULT menuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (desktop().tracker && hdc)
            desktop().tracker->drawPopup(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the popup's painting covers all of it
    case WM_CLOSE:
        return 0; // a menu goes when its loop ends, not when asked to close
    case MN_GETHMENU: {
        MenuTracker* tracker = desktop().tracker;
        return tracker && tracker->popupWindow() == hwnd ? reinterpret_cast<LRESULT>(tracker->openMenu()) : 0;
    }
    case WM_LBUTTONUP:
        if (MenuTracker* tracker = desktop().tracker; tracker && tracker->popupWindow() == hwnd)
            tracker->releaseOnPopup({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerMenuClass()
{
    WindowClass cls;
    cls.name = kMenuClassName;
    // The platform saves what lies under a menu and puts it back when the menu goes.
    cls.style = CS_SAVEBITS;
    cls.proc = &menuWindowProc;
    cls.system = true;
    addClass(cls);
}

} // namespace user
