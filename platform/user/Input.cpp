// Input routing: display events become the platform's keyboard and mouse messages.

#include "Input.h"

#include "Desktop.h"
#include "Focus.h"
#include "KeyboardHooks.h"
#include "Menu.h"
#include "Messages.h"
#include "WindowClass.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace user {

namespace {

constexpr DWORD kDoubleClickTime = 500;

// A point of an event may be anything: sums with it are widened and pinned at the 32-bit range's edge.
LONG pinned(long long v)
{
    return static_cast<LONG>(
        std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

LPARAM keyParam(const display::Event& e, bool down, bool previouslyDown, bool alt)
{
    DWORD l = 1;
    l |= static_cast<DWORD>(e.scanCode & 0xFF) << 16;
    if (e.extended)
        l |= 1u << 24;
    if (alt)
        l |= 1u << 29;
    if (previouslyDown)
        l |= 1u << 30;
    if (!down)
        l |= 1u << 31;
    return static_cast<LPARAM>(l);
}

void handleKey(const display::Event& e)
{
    Desktop& d = desktop();
    // A key a hook takes (a screen reader's command) never reaches the window system, nor does the text
    // it typed.
    d.keyTaken = keyTakenByHooks(e);
    if (d.keyTaken)
        return;
    bool down = e.type == display::EventType::KeyDown;
    UINT vk = e.virtualKey & 0xFF;
    bool previouslyDown = down ? (e.repeat || d.keyDown[vk]) : true;
    d.keyDown[vk] = down;
    if (vk == VK_CAPITAL && down && !e.repeat)
        d.capsLock = !d.capsLock;
    if (vk == VK_NUMLOCK && down && !e.repeat)
        d.numLock = !d.numLock;
    if (d.inputFilter && d.inputFilter->handleEvent(e))
        return;

    bool alt = (e.modifiers & display::Mod::Alt) != 0;
    bool ctrl = (e.modifiers & display::Mod::Ctrl) != 0;
    HWND target = d.focus;
    // Keys pressed while no window has the focus arrive as system keys: at the active window, or, when
    // none is active (a minimised one), at the window the display gave them to.
    bool system = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !ctrl) || !target;
    if (!target)
        target = d.active;
    if (!target) {
        if (Window* w = d.byNative(e.window))
            target = w->handle;
    }
    if (!target || !d.find(target))
        return;
    Window* top = d.topLevelOf(*d.find(target));
    if (!top->enabledFlag())
        return;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    postMessage(target, message, vk, keyParam(e, down, previouslyDown, alt), e.time, {});
}

void handleText(const display::Event& e)
{
    Desktop& d = desktop();
    if (d.keyTaken)
        return;
    if (d.inputFilter && d.inputFilter->handleEvent(e))
        return;
    // Text belongs to the key that typed it, for TranslateMessage to turn into characters.
    if (!d.queue.empty()) {
        QueuedMessage& last = d.queue.back();
        if ((last.msg.message == WM_KEYDOWN || last.msg.message == WM_SYSKEYDOWN) && last.text.empty()) {
            last.text = e.text;
            return;
        }
    }
    HWND target = d.focus;
    if (!target)
        return;
    bool alt = (e.modifiers & display::Mod::Alt) != 0;
    for (char16_t c : e.text)
        postMessage(target, alt ? WM_SYSCHAR : WM_CHAR, c, 1, e.time, {});
}

// The windows under a point of a top-level window (window coordinates), front to back: each visible,
// enabled child over the point with its own children first, then the siblings beneath it, then the
// parent. Hidden and disabled windows are passed over, as WindowFromPoint passes over them.
void windowsUnder(Window& w, POINT p, std::vector<HWND>& out)
{
    POINT client = clientOriginOnSurface(w);
    RECT area = gdi::offset(clientRectOf(w), client.x, client.y);
    if (gdi::contains(area, p)) {
        for (HWND c : w.children) {
            Window* child = desktop().find(c);
            if (child && child->visibleFlag() && child->enabledFlag()
                && gdi::contains(windowRectOnSurface(*child), p))
                windowsUnder(*child, p, out);
        }
    }
    out.push_back(w.handle);
}

// The window the mouse message is for, and where on it the point lies: the first window under the point
// whose hit test is not HTTRANSPARENT; none if all of them let it through.
std::pair<HWND, LRESULT> mouseTarget(Window& top, POINT p, POINT screen)
{
    std::vector<HWND> under;
    windowsUnder(top, p, under);
    LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    for (HWND h : under) {
        if (!desktop().find(h))
            continue;
        LRESULT hit = SendMessageW(h, WM_NCHITTEST, 0, at);
        if (hit != HTTRANSPARENT && desktop().find(h))
            return {h, hit};
    }
    return {nullptr, HTNOWHERE};
}

WPARAM mouseKeys(const display::Event& e)
{
    Desktop& d = desktop();
    WPARAM keys = 0;
    if (e.modifiers & display::Mod::Shift)
        keys |= MK_SHIFT;
    if (e.modifiers & display::Mod::Ctrl)
        keys |= MK_CONTROL;
    if (d.keyDown[1])
        keys |= MK_LBUTTON;
    if (d.keyDown[2])
        keys |= MK_RBUTTON;
    if (d.keyDown[4])
        keys |= MK_MBUTTON;
    return keys;
}

UINT buttonMessage(display::MouseButton b, bool down, bool doubleClick)
{
    UINT base = b == display::MouseButton::Left ? WM_LBUTTONDOWN
        : b == display::MouseButton::Right      ? WM_RBUTTONDOWN
                                                : WM_MBUTTONDOWN;
    if (!down)
        return base + 1;
    return doubleClick ? base + 2 : base;
}

void handleMouse(const display::Event& e)
{
    Desktop& d = desktop();
    if (e.type == display::EventType::MouseDown || e.type == display::EventType::MouseUp) {
        std::size_t key = e.button == display::MouseButton::Left ? 1
            : e.button == display::MouseButton::Right            ? 2
                                                                 : 4;
        d.keyDown[key] = e.type == display::EventType::MouseDown;
    }
    if (d.inputFilter && d.inputFilter->handleEvent(e))
        return;
    Window* top = d.byNative(e.window);
    if (!top)
        return;
    POINT p {e.position.x, e.position.y};
    POINT screen {pinned(static_cast<long long>(top->rect.left) + p.x),
        pinned(static_cast<long long>(top->rect.top) + p.y)};
    d.messagePos = screen;

    if (e.type == display::EventType::MouseWheel) {
        if (d.focus)
            postMessage(d.focus, WM_MOUSEWHEEL,
                MAKEWPARAM(static_cast<WORD>(mouseKeys(e)), static_cast<WORD>(e.wheel * 120)),
                MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), e.time, {});
        return;
    }

    // Input aimed at a disabled window (the owner of a modal box) is dropped.
    if (!d.capture && !top->enabledFlag())
        return;
    bool down = e.type == display::EventType::MouseDown;
    HWND topHandle = top->handle;
    if (down && d.active != topHandle)
        activateWindow(topHandle, WA_CLICKACTIVE);
    HWND target = d.capture;
    LRESULT hit = HTCLIENT;
    if (!target) {
        if (!(top = d.find(topHandle)))
            return;
        std::tie(target, hit) = mouseTarget(*top, p, screen);
    }
    Window* tw = d.find(target);
    if (!tw)
        return;
    POINT client = screen;
    ScreenToClient(target, &client);
    LPARAM clientPos = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    LPARAM screenPos = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    d.lastMouseWindow = target;

    if (e.type == display::EventType::MouseMove) {
        if (hit == HTCLIENT)
            postMessage(target, WM_MOUSEMOVE, mouseKeys(e), clientPos, e.time, {});
        else
            postMessage(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), screenPos, e.time, {});
        return;
    }

    bool doubleClick = down && notePress(target, e.button, e.time, screen);
    UINT message = buttonMessage(e.button, down, doubleClick);
    if (hit == HTCLIENT) {
        bool wantsDouble = tw->windowClass && (tw->windowClass->style & CS_DBLCLKS);
        if (doubleClick && !wantsDouble)
            message = buttonMessage(e.button, true, false);
        postMessage(target, message, mouseKeys(e), clientPos, e.time, {});
    } else {
        postMessage(target, message - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), screenPos,
            e.time, {});
    }
}

void handleFocus(const display::Event& e, bool gained)
{
    Desktop& d = desktop();
    Window* w = d.byNative(e.window);
    // A menu never holds the keyboard: it stays with the menu's owner.
    if (!w || isMenuWindow(*w))
        return;
    if (!gained) {
        if (d.active == w->handle)
            activateNext(w->handle);
        return;
    }
    // An iconified window takes nothing from the keyboard; restoring it activates it.
    if (d.active == w->handle || w->minimized)
        return;
    if (!w->enabledFlag()) {
        // A window disabled by a modal box passes the activation to that box.
        for (HWND h : d.topLevels()) {
            Window* t = d.find(h);
            if (t && t->owner == w->handle && t->visibleFlag() && t->enabledFlag()) {
                activateWindow(h, WA_ACTIVE);
                return;
            }
        }
        return;
    }
    activateWindow(w->handle, WA_ACTIVE);
}

} // namespace

bool notePress(HWND target, display::MouseButton button, DWORD time, POINT screen)
{
    // A second press of the same button on the same window, soon and close by, is a double click.
    Desktop::Click& last = desktop().lastClick;
    UINT buttonId = static_cast<UINT>(button) + 1;
    int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    bool doubleClick = !last.wasDouble && last.hwnd == target && last.button == buttonId
        && time - last.time <= kDoubleClickTime
        && std::llabs(static_cast<long long>(screen.x) - last.position.x) <= half
        && std::llabs(static_cast<long long>(screen.y) - last.position.y) <= half;
    last = {target, buttonId, time, screen, doubleClick};
    return doubleClick;
}

void handleDisplayEvent(const display::Event& e)
{
    Desktop& d = desktop();
    using display::EventType;
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
        handleKey(e);
        break;
    case EventType::Text:
        handleText(e);
        break;
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseMove:
    case EventType::MouseWheel:
        handleMouse(e);
        break;
    case EventType::Resized:
        if (Window* w = d.byNative(e.window))
            resizeTopLevel(*w, e.size.width, e.size.height);
        break;
    case EventType::Exposed:
        if (Window* w = d.byNative(e.window); w && w->surface)
            w->dirty.add(RECT {0, 0, w->surface->width(), w->surface->height()});
        break;
    case EventType::Close:
        if (d.inputFilter)
            d.inputFilter->handleEvent(e);
        if (Window* w = d.byNative(e.window); w && w->enabledFlag())
            postMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0, e.time, {});
        break;
    case EventType::FocusGained:
    case EventType::FocusLost:
        if (d.inputFilter)
            d.inputFilter->handleEvent(e);
        handleFocus(e, e.type == EventType::FocusGained);
        break;
    case EventType::Minimized:
        // A menu is no window the desktop iconifies.
        if (Window* w = d.byNative(e.window); w && !isMenuWindow(*w))
            followDesktop(*w, true);
        break;
    case EventType::Restored:
        if (Window* w = d.byNative(e.window))
            followDesktop(*w, false);
        break;
    case EventType::Wake:
        // Another thread posted a message: the queue takes it as it looks for the next one.
        break;
    case EventType::Quit:
        for (HWND h : d.topLevels()) {
            Window* w = d.find(h);
            if (w && !w->owner && w->visibleFlag())
                postMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0, e.time, {});
        }
        break;
    }
}

} // namespace user
