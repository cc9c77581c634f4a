/*
 * Keeps the desktop's active top-level window, keyboard focus and mouse capture, and moves them
 * while telling the windows that lose and gain them. SetFocus first activates the top-level window
 * of its target, so the focus stays inside the active window, and activateNext and loseFocusFrom
 * pick a successor when a window leaves. Any SendMessageW can run window code that destroys
 * windows or moves activation or focus. So after each send the code looks the handle up again and
 * stops if the state has moved on. GetKeyState and GetGUIThreadInfo report the key, caret and menu
 * state held on the desktop.
 */
#include "Focus.h"

#include "Caret.h"
#include "Desktop.h"
#include "Menu.h"
#include "MenuTracker.h"
#include "WindowClass.h"

namespace user {

namespace {

// Only a visible, enabled, unminimised top-level window that is not being destroyed and is not a
// menu window can become active.
bool canTakeActivation(const Window& w)
{
    return !w.isChild() && !w.destroying && w.visibleFlag() && w.enabledFlag() && !w.minimized
        && !isMenuWindow(w);
}

} // namespace

void activateWindow(HWND hwnd, WORD how)
{
    Desktop& d = desktop();
    HWND old = d.active;
    if (old == hwnd)
        return;
    // Set before any message goes out, so handlers that ask for the active window already see
    // hwnd, and a nested call for the same hwnd returns at once.
    d.active = hwnd;
    if (d.find(old)) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
        if (Window* w = d.find(old))
            invalidateNonClient(*w);
    }
    // The focus always lies inside the active window.
    if (d.focus && !(hwnd && isDescendant(hwnd, d.focus)))
        SetFocus(nullptr);
    // The old window's handlers may have activated another window or destroyed hwnd; this
    // activation then gives way and stops.
    if (d.active != hwnd || !d.find(hwnd))
        return;
    Window* w = d.find(hwnd);
    d.raise(hwnd);
    NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, OBJID_WINDOW, CHILDID_SELF);
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    // Checked again because WM_NCACTIVATE ran window code too.
    if (!d.find(hwnd) || d.active != hwnd)
        return;
    // The high word is 1 for a minimised window; lParam is the window that was active before,
    // which may be null or already gone.
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, w->minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
    if ((w = d.find(hwnd))) {
        invalidateNonClient(*w);
        if (w->native)
            d.display().raise(w->native);
    }
}

void activateNext(HWND leaving)
{
    Desktop& d = desktop();
    Window* w = d.find(leaving);
    HWND next = nullptr;
    // The owner comes first, so a closing dialog hands activation back to the window that owns it,
    // if that window can still take it.
    if (w && w->owner) {
        Window* owner = d.find(w->owner);
        if (owner && canTakeActivation(*owner))
            next = w->owner;
    }
    if (!next) {
        // Otherwise the first qualifying window in topLevels order wins.
        for (HWND h : d.topLevels()) {
            Window* t = d.find(h);
            if (h != leaving && t && canTakeActivation(*t)) {
                next = h;
                break;
            }
        }
    }
    if (next) {
        activateWindow(next, WA_ACTIVE);
    } else if (d.active == leaving) {
        d.active = nullptr;
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, leaving, OBJID_WINDOW, CHILDID_SELF);
        SendMessageW(leaving, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        if (d.focus && isDescendant(leaving, d.focus))
            SetFocus(nullptr);
    }
}

void loseFocusFrom(HWND hwnd)
{
    Desktop& d = desktop();
    if (!d.focus || !isDescendant(hwnd, d.focus))
        return;
    Window* w = d.find(hwnd);
    HWND heir = nullptr;
    // Only a child hands the focus on; for a top-level window heir stays null and the focus is
    // cleared.
    if (w && w->isChild()) {
        // The nearest ancestor that can still hold it.
        Window* p = d.find(w->parent);
        // Climbs past hidden or dying parents but never above the top-level one; e.g. a child of a
        // hidden panel P inside visible top-level T gets heir T.
        while (p && (p->destroying || !p->visibleFlag()) && p->isChild())
            p = d.find(p->parent);
        if (p && !p->destroying && p->visibleFlag())
            heir = p->handle;
    }
    SetFocus(heir);
}

} // namespace user

using user::desktop;

// Returns the previous focus, or null when refused or when that window no longer exists; a null
// hwnd clears the focus.
HWND SetFocus(HWND hwnd)
{
    if (!user::initialized())
        return nullptr;
    user::Desktop& d = desktop();
    HWND old = d.focus;
    if (hwnd) {
        user::Window* w = d.find(hwnd);
        if (!w || w->destroying)
            return nullptr;
        // A window inside a disabled top-level window cannot take the focus.
        user::Window* top = d.topLevelOf(*w);
        if (!top->enabledFlag())
            return nullptr;
        // WM_ACTIVATE handlers may set the focus themselves, so old is read again after
        // activation.
        if (d.active != top->handle)
            user::activateWindow(top->handle, WA_ACTIVE);
        if (!d.find(hwnd))
            return nullptr;
        old = d.focus;
    }
    if (old == hwnd)
        return old;
    // Set before WM_KILLFOCUS, so the losing window's handler sees the new focus.
    d.focus = hwnd;
    if (d.find(old))
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (!hwnd && d.find(old))
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, old, OBJID_CLIENT, CHILDID_SELF); // no window has it now
    // Skipped if the WM_KILLFOCUS handler moved the focus elsewhere or destroyed hwnd.
    if (hwnd && d.focus == hwnd && d.find(hwnd)) {
        NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return d.find(old) ? old : nullptr;
}

HWND GetFocus()
{
    return user::initialized() ? desktop().focus : nullptr;
}

HWND GetActiveWindow()
{
    return user::initialized() ? desktop().active : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    if (!user::initialized())
        return nullptr;
    user::Window* w = desktop().find(hwnd);
    if (!w || w->isChild())
        return nullptr;
    HWND old = desktop().active;
    user::activateWindow(hwnd, WA_ACTIVE);
    return old;
}

HWND SetCapture(HWND hwnd)
{
    if (!user::initialized())
        return nullptr;
    user::Desktop& d = desktop();
    HWND old = d.capture;
    // An unknown handle is refused and the current capture is returned unchanged.
    if (!d.find(hwnd))
        return old;
    d.capture = hwnd;
    if (old && old != hwnd && d.find(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    if (!user::initialized())
        return FALSE;
    user::Desktop& d = desktop();
    HWND old = d.capture;
    d.capture = nullptr;
    if (old && d.find(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return user::initialized() ? desktop().capture : nullptr;
}

// Bit 0x8000 means the key is down; the low bit is the toggle, kept only for Caps Lock and Num
// Lock. Keys outside 0..255 read as 0.
short GetKeyState(int virtualKey)
{
    if (!user::initialized() || virtualKey < 0 || virtualKey > 255)
        return 0;
    user::Desktop& d = desktop();
    short state = d.keyDown[static_cast<std::size_t>(virtualKey)] ? static_cast<short>(0x8000) : 0;
    if (virtualKey == static_cast<int>(VK_CAPITAL) && d.capsLock)
        state |= 1;
    if (virtualKey == static_cast<int>(VK_NUMLOCK) && d.numLock)
        state |= 1;
    return state;
}

BOOL GetGUIThreadInfo(DWORD thread, GUITHREADINFO* info)
{
    // Only thread ids 0 and 1 are accepted.
    if (!user::initialized() || !info || info->cbSize != sizeof(GUITHREADINFO)
        || (thread != 0 && thread != 1))
        return FALSE;
    user::Desktop& d = desktop();
    *info = GUITHREADINFO {
        sizeof(GUITHREADINFO), 0, d.active, d.focus, d.capture, nullptr, nullptr, nullptr, {0, 0, 0, 0}};
    // While a menu tracker runs, the menu mode is set, with the popup mode added when it is not
    // tracking a bar.
    if (user::MenuTracker* tracker = d.tracker) {
        info->flags |= GUI_INMENUMODE | (tracker->bar() ? 0 : GUI_POPUPMENUMODE);
        info->hwndMenuOwner = tracker->owner();
    }
    bool showing = false;
    info->hwndCaret = user::caretOwner(&info->rcCaret, &showing);
    if (info->hwndCaret && showing)
        info->flags |= GUI_CARETBLINKING;
    return TRUE;
}
