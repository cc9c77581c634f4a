// Creating, destroying, showing and describing windows.

#include "Caret.h"
#include "Desktop.h"
#include "Focus.h"
#include "Menu.h"
#include "Messages.h"
#include "WindowClass.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace user {

// A window shown over its owner has no native window. Its rectangle on its own surface is shifted
// by the difference of the two screen origins and marked dirty on the owner, so the owner's pixels
// are presented there again. For example, a menu at (110, 220) over an owner at (100, 200) dirties
// its rectangle moved by (10, 20).
void uncoverOwner(Window& w)
{
    Window* owner = desktop().find(w.owner);
    if (!owner || !owner->surface)
        return;
    markDirty(*owner,
        gdi::Region(gdi::offset(
            windowRectOnSurface(w), w.rect.left - owner->rect.left, w.rect.top - owner->rect.top)));
}

namespace {

constexpr int kDefaultClientWidth = 800;
constexpr int kDefaultClientHeight = 600;

// The default rectangle of an overlapped window holds an 800 × 600 client area below a one-line menu
// bar, as far as the work area allows.
RECT defaultTopLevelSize(const Window& w)
{
    // The insets are the non-client widths around the client area. Adding them turns the 800 × 600
    // client size into an outer window size.
    RECT in = nonClientInsets(w);
    int width = kDefaultClientWidth + in.left + in.right;
    int height = kDefaultClientHeight + in.top + in.bottom + (w.menu ? 0 : menuBarHeight());
    display::Rect work = desktop().display().workArea();
    // A work area of zero width or height leaves that dimension unclamped.
    if (work.width > 0)
        width = std::min(width, work.width);
    if (work.height > 0)
        height = std::min(height, work.height);
    return {0, 0, width, height};
}

// The display can move a native window itself, so its position is read back before rect is used as
// screen coordinates. The size is kept from rect, not read from the display. A window without a
// native window keeps its rect as it is.
void syncTopLevelPosition(Window& w)
{
    if (!w.native)
        return;
    display::Point p = desktop().display().position(w.native);
    LONG width = w.rect.right - w.rect.left;
    LONG height = w.rect.bottom - w.rect.top;
    w.rect = {p.x, p.y, p.x + width, p.y + height};
}

// WM_SIZE packs the client width and height into the low and high words. WM_MOVE packs the screen
// position of the client area's top-left corner, which is the window origin plus the left and top
// insets.
void sendSizeAndMove(Window& w)
{
    HWND h = w.handle;
    // A minimised window has no client area, as GetClientRect says.
    RECT client = w.minimized ? RECT {0, 0, 0, 0} : clientRectOf(w);
    SendMessageW(h, WM_SIZE, w.minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    // The WM_SIZE handler may destroy the window, so it is looked up again before its rect is read
    // for WM_MOVE.
    Window* again = desktop().find(h);
    if (!again)
        return;
    POINT origin {again->rect.left, again->rect.top};
    RECT in = nonClientInsets(*again);
    SendMessageW(h, WM_MOVE, 0,
        MAKELPARAM(static_cast<WORD>(origin.x + in.left), static_cast<WORD>(origin.y + in.top)));
}

// WM_DESTROY reaches a window before its children, top-down. Each child is marked destroying
// first, so a DestroyWindow call on it from a handler returns FALSE instead of starting a second
// destruction.
void destroyPhaseOne(HWND h)
{
    Window* w = desktop().find(h);
    if (!w)
        return;
    NotifyWinEvent(EVENT_OBJECT_DESTROY, h, OBJID_WINDOW, CHILDID_SELF);
    SendMessageW(h, WM_DESTROY, 0, 0);
    // The handler may already have destroyed it; then no children are left to notify.
    w = desktop().find(h);
    if (!w)
        return;
    // This walks a copy, since a handler may change the child list while it is being walked.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        if (Window* cw = desktop().find(c))
            cw->destroying = true;
        destroyPhaseOne(c);
    }
}

// This runs in the reverse order to phase one. Children get WM_NCDESTROY and are released before
// their parent, so by the time the parent gets WM_NCDESTROY, none of its children exist.
void destroyPhaseTwo(HWND h)
{
    Window* w = desktop().find(h);
    if (!w)
        return;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        destroyPhaseTwo(c);
    SendMessageW(h, WM_NCDESTROY, 0, 0);
    w = desktop().find(h);
    if (!w)
        return;
    // Every reference the desktop keeps to the handle is cleared before the release. After that,
    // no parent list, capture, caret, click or mouse state, or queued message names a window that
    // is gone.
    if (w->parent) {
        if (Window* parent = desktop().find(w->parent))
            std::erase(parent->children, h);
    }
    // The menu handle is freed only for a top-level window. A child's creation value went into id
    // instead.
    if (w->menu && !w->isChild())
        destroyMenuHandle(w->menu);
    if (w->native)
        desktop().display().destroyWindow(w->native);
    if (desktop().capture == h)
        desktop().capture = nullptr;
    destroyCaretOf(h);
    if (desktop().lastClick.hwnd == h)
        desktop().lastClick = {};
    if (desktop().lastMouseWindow == h)
        desktop().lastMouseWindow = nullptr;
    // What was posted to it and not yet taken goes with it.
    std::erase_if(desktop().queue, [h](const QueuedMessage& q) { return q.msg.hwnd == h; });
    windowDestroyed(h);
    desktop().release(h);
}

// A minimised window has no client area: it gives up the focus and the activation, and the next
// top-level window takes them, as the platform documents for SW_MINIMIZE.
void minimize(Window& w)
{
    HWND h = w.handle;
    w.minimized = true;
    // Minimising also sets the visible flag, so SW_MINIMIZE on a hidden window leaves it visible
    // and minimised.
    w.style |= WS_VISIBLE;
    NotifyWinEvent(EVENT_SYSTEM_MINIMIZESTART, h, OBJID_WINDOW, CHILDID_SELF);
    sendSizeAndMove(w);
    // WM_SIZE may destroy the window, hence the lookup before activation passes to the next
    // top-level window.
    if (desktop().find(h) && desktop().active == h)
        activateNext(h);
    // Focus held by the window or any of its descendants is dropped.
    if (desktop().focus && isDescendant(h, desktop().focus))
        SetFocus(nullptr);
}

// Restoring shows the whole window again and activates it; the activation gives it the focus.
void restore(Window& w)
{
    HWND h = w.handle;
    w.minimized = false;
    w.style |= WS_VISIBLE;
    NotifyWinEvent(EVENT_SYSTEM_MINIMIZEEND, h, OBJID_WINDOW, CHILDID_SELF);
    // The whole surface is dirtied so all of it is presented again. The client and non-client
    // areas are invalidated, so the window repaints in full after being minimised.
    if (w.surface)
        w.dirty.add(RECT {0, 0, w.surface->width(), w.surface->height()});
    invalidateNonClient(w);
    invalidateWindow(w, nullptr, true, true);
    sendSizeAndMove(w);
    Window* again = desktop().find(h);
    // A disabled window is restored but not activated.
    if (!again || !again->enabledFlag())
        return;
    if (desktop().active != h)
        activateWindow(h, WA_ACTIVE);
    else if (!desktop().focus || !isDescendant(h, desktop().focus))
        SetFocus(h); // it was active while minimised, when nothing could hold the focus
}

// The desktop is asked to do to the native window what the window system did; a window drawn over its
// owner has none.
void tellDisplay(const Window& w, display::WindowState state)
{
    // A child has no native window of its own, and a window drawn over its owner has a native id
    // of zero, so both are skipped.
    if (w.native && !w.isChild())
        desktop().display().setState(w.native, state);
}

} // namespace

// This brings the window system's state in line with a minimise or restore of the native window.
// Unlike ShowWindow's minimise and restore, it does not call tellDisplay.
void followDesktop(Window& w, bool minimized)
{
    if (minimized && !w.minimized)
        minimize(w);
    else if (!minimized && w.minimized)
        restore(w);
}

void showTopLevelNative(Window& w, bool show)
{
    if (w.overOwner) {
        // Shown, all of it is presented over its owner; gone, the owner's own pixels show again there.
        if (show && w.surface)
            w.dirty.add(RECT {0, 0, w.surface->width(), w.surface->height()});
        else if (!show)
            uncoverOwner(w);
        return;
    }
    if (!w.native)
        return;
    // The position is read back after showing, so rect matches where the display put the native
    // window.
    if (show) {
        desktop().display().show(w.native);
        syncTopLevelPosition(w);
        // A window newly on screen shows all of its surface, not only what is drawn from now on.
        if (w.surface)
            w.dirty.add(RECT {0, 0, w.surface->width(), w.surface->height()});
    } else {
        desktop().display().hide(w.native);
    }
}

void resizeTopLevel(Window& w, int width, int height)
{
    // Negative sizes are pinned to zero. For example, growing a client area from 400 × 300 to 500
    // × 300 without CS_HREDRAW invalidates only the strip from x 400 to 500, at full height.
    width = std::max(width, 0);
    height = std::max(height, 0);
    RECT oldClient = clientRectOf(w);
    w.rect.right = w.rect.left + width;
    w.rect.bottom = w.rect.top + height;
    if (w.surface)
        w.surface->resize(width, height, 0xFFFFFF);
    w.dirty.add(RECT {0, 0, width, height});
    RECT newClient = clientRectOf(w);
    invalidateNonClient(w);
    UINT classStyle = w.windowClass ? w.windowClass->style : 0;
    // The client origin is 0,0, so right and bottom are the client width and height.
    bool widthChanged = newClient.right != oldClient.right;
    bool heightChanged = newClient.bottom != oldClient.bottom;
    if (((classStyle & CS_HREDRAW) && widthChanged) || ((classStyle & CS_VREDRAW) && heightChanged)) {
        invalidateWindow(w, nullptr, true, true);
    } else {
        // Only the newly exposed strips need painting.
        gdi::Region exposed(newClient);
        // Shrinking exposes nothing, so then only the non-client area is invalidated.
        exposed.subtract(oldClient);
        for (const RECT& r : exposed.rects())
            invalidateWindow(w, &r, true, true);
    }
    // The location event, WM_SIZE and WM_MOVE follow only a change of client size. A same-size
    // call sends none of them from here.
    if (widthChanged || heightChanged) {
        NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, w.handle, OBJID_WINDOW, CHILDID_SELF);
        sendSizeAndMove(w);
    }
}

} // namespace user

using user::desktop;
using user::Window;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param)
{
    if (!user::initialized() || !className)
        return nullptr;
    // The module's own class of the name, else the system's.
    const user::WindowClass* cls = user::findClass(className, instance);
    if (!cls)
        return nullptr;
    // A message-only window has no parent window, is never shown and takes only messages.
    bool messageOnly = parent == HWND_MESSAGE;
    // A parent handle that is not a window fails, as does WS_CHILD without a real parent.
    // HWND_MESSAGE counts as no parent window.
    Window* parentWindow = parent && !messageOnly ? desktop().find(parent) : nullptr;
    if (parent && !messageOnly && !parentWindow)
        return nullptr;
    if ((style & WS_CHILD) && !parentWindow)
        return nullptr;

    Window& w = desktop().create();
    HWND h = w.handle;
    user::windowCreated(h);
    w.windowClass = cls;
    w.proc = cls->proc;
    w.extra.resize(static_cast<std::size_t>(cls->windowExtra));
    w.text = windowName ? windowName : u"";
    w.exStyle = exStyle;
    bool visible = (style & WS_VISIBLE) != 0;
    // WS_VISIBLE is held back, so the window is created hidden. ShowWindow then shows it after
    // WM_CREATE, which brings WM_SHOWWINDOW and activation.
    w.style = style & ~WS_VISIBLE;
    if (!(style & (WS_CHILD | WS_POPUP)))
        w.style |= WS_CLIPSIBLINGS | WS_CAPTION; // overlapped windows always have a caption

    if (messageOnly) {
        // A message-only window drops WS_CHILD and the overlapped additions. It goes on its own
        // list, not among the top-level windows, and gets no native window or surface.
        w.style &= ~(WS_CHILD | WS_CAPTION | WS_CLIPSIBLINGS);
        w.messageOnly = true;
        desktop().messageOnly().push_back(h);
    } else if (w.isChild()) {
        w.parent = parent;
        // For a child, the menu argument is its control id.
        w.id = reinterpret_cast<LONG_PTR>(menuOrId);
        w.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
        // It is inserted at the front because a new child is topmost in z-order.
        parentWindow->children.insert(parentWindow->children.begin(), h);
    } else {
        // The owner is always a top-level window: a child given as parent makes its top-level
        // ancestor the owner.
        w.owner = parentWindow ? desktop().topLevelOf(*parentWindow)->handle : nullptr;
        // Only a handle the menu code recognises is kept as the window's menu.
        w.menu = user::isMenuHandle(menuOrId) ? menuOrId : nullptr;
        RECT size = (width == CW_USEDEFAULT) ? user::defaultTopLevelSize(w)
                                             : RECT {0, 0, std::max(width, 0), std::max(height, 0)};
        // A popup menu is a window of its own where the display can place one, else it is shown over
        // its owner's window.
        bool menu = cls == user::findClass(user::kMenuClassName);
        if (menu && w.owner && !desktop().display().placesWindows()) {
            w.overOwner = true;
            int left = x == CW_USEDEFAULT ? 0 : x;
            // When x is CW_USEDEFAULT, the window goes to 0,0 whatever y is.
            int top = x == CW_USEDEFAULT ? 0 : y;
            w.rect = {left, top, left + size.right, top + size.bottom};
        } else {
            display::WindowParams params;
            params.title = w.text;
            params.size = {size.right, size.bottom};
            if (x != CW_USEDEFAULT)
                params.position = display::Point {x, y};
            params.owner = 0;
            if (w.owner) {
                if (Window* ownerWindow = desktop().find(w.owner))
                    params.owner = ownerWindow->native;
            }
            params.resizable = (w.style & WS_THICKFRAME) != 0;
            params.decorated = (w.style & WS_CAPTION) == WS_CAPTION;
            params.popupMenu = menu;
            // A captioned window that can be neither sized nor minimised nor maximised is what a
            // desktop calls a dialog; the two box styles mean that only on a window with a system menu.
            bool boxes = (w.style & WS_SYSMENU) && (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
            if (params.decorated && !params.resizable && !boxes)
                params.kind = display::WindowKind::Dialog;
            w.native = desktop().display().createWindow(params);
            display::Point p = desktop().display().position(w.native);
            // The position comes from the display, which chose it when none was given. The size is
            // the requested outer size.
            w.rect = {p.x, p.y, p.x + size.right, p.y + size.bottom};
        }
        // Every top-level window, native or drawn over its owner, draws to a surface of its own
        // outer size.
        w.surface = std::make_unique<gdi::Surface>(size.right, size.bottom, 0xFFFFFF);
        desktop().addTopLevel(h);
    }
    user::invalidateNonClient(w);

    CREATESTRUCTW cs {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = w.rect.left;
    cs.y = w.rect.top;
    cs.cx = w.rect.right - w.rect.left;
    cs.cy = w.rect.bottom - w.rect.top;
    // WM_NCCREATE and WM_CREATE see the style as requested, WS_VISIBLE included, though the window
    // does not yet have it.
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    LPARAM lp = reinterpret_cast<LPARAM>(&cs);

    // If WM_NCCREATE returns zero or WM_CREATE returns -1, creation is aborted: the window is
    // destroyed and null is returned. After each message the handle is checked again, since the
    // handler may have destroyed it.
    if (!SendMessageW(h, WM_NCCREATE, 0, lp)) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!desktop().find(h))
        return nullptr;
    if (SendMessageW(h, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    Window* created = desktop().find(h);
    if (!created)
        return nullptr;
    // WM_SIZE and WM_MOVE go out once creation has succeeded and before the window is shown.
    user::sendSizeAndMove(*created);
    if (!desktop().find(h))
        return nullptr;
    NotifyWinEvent(EVENT_OBJECT_CREATE, h, OBJID_WINDOW, CHILDID_SELF);
    if (visible)
        ShowWindow(h, SW_SHOW);
    // A handler run by the show may destroy the window too, and then the caller gets null.
    return desktop().find(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!user::initialized())
        return FALSE;
    Window* w = desktop().find(hwnd);
    // The destroying flag makes nested calls return FALSE for a window already being destroyed.
    // These can come from handlers or from the owned-window loop.
    if (!w || w->destroying)
        return FALSE;
    w->destroying = true;

    // Owned windows go first.
    std::vector<HWND> owned;
    // Owned windows are found among the top-level windows by their owner field. They are destroyed
    // recursively before their owner gets any message.
    for (HWND top : desktop().topLevels()) {
        Window* t = desktop().find(top);
        if (t && t->owner == hwnd)
            owned.push_back(top);
    }
    for (HWND o : owned)
        DestroyWindow(o);

    // Destroying the owned windows runs handlers that may destroy this window too. Its destruction
    // then counts as done.
    w = desktop().find(hwnd);
    if (!w)
        return TRUE;
    bool wasVisible = w->visibleFlag();
    // The window is hidden first, then capture, focus and activation are moved off it. All of this
    // happens before WM_DESTROY, so no handler sees it as visible, captured, focused or active.
    w->style &= ~WS_VISIBLE;
    if (wasVisible)
        NotifyWinEvent(EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    if (w->isChild() && wasVisible) {
        if (Window* parent = desktop().find(w->parent)) {
            RECT r = w->rect;
            // A visible child leaves a hole in its parent, so the area it covered is invalidated
            // in the parent's client coordinates.
            user::invalidateWindow(*parent, &r, true, true);
        }
    }
    if (desktop().capture && user::isDescendant(hwnd, desktop().capture))
        ReleaseCapture();
    user::loseFocusFrom(hwnd);
    if (!w->isChild() && desktop().active == hwnd)
        user::activateNext(hwnd);
    if (Window* going = desktop().find(hwnd); going && (going->native || going->overOwner))
        user::showTopLevelNative(*going, false);

    user::destroyPhaseOne(hwnd);
    user::destroyPhaseTwo(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return user::initialized() && desktop().find(hwnd) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    if (!user::initialized())
        return FALSE;
    Window* w = desktop().find(hwnd);
    if (!w)
        return FALSE;
    // The return value is always the visibility before the call, whatever the command did.
    BOOL wasVisible = w->visibleFlag() ? TRUE : FALSE;
    bool show = command != SW_HIDE;

    if (command == SW_MINIMIZE) {
        // SW_MINIMIZE ignores children and windows already minimised. The display is told only if
        // the window survived the messages minimize sent.
        if (!w->isChild() && !w->minimized) {
            user::minimize(*w);
            if (Window* again = desktop().find(hwnd))
                user::tellDisplay(*again, display::WindowState::Minimized);
        }
        return wasVisible;
    }
    // Restoring and maximising are the desktop's to carry out on the native window; a minimised window is
    // restored first.
    bool sized = command == SW_RESTORE || command == SW_SHOWMAXIMIZED;
    auto sizeState
        = command == SW_SHOWMAXIMIZED ? display::WindowState::Maximized : display::WindowState::Normal;
    // A minimised window given SW_RESTORE or SW_SHOWMAXIMIZED is first restored by the window
    // system. Then the display is asked for the normal or maximised state.
    if (sized && w->minimized) {
        user::restore(*w);
        if (Window* again = desktop().find(hwnd))
            user::tellDisplay(*again, sizeState);
        return wasVisible;
    }
    // If visibility does not change, no message is sent. Maximising still activates an enabled
    // top-level window, and SW_RESTORE or SW_SHOWMAXIMIZED still passes its state to the display.
    if (show == static_cast<bool>(wasVisible)) {
        if (sized) {
            if (command == SW_SHOWMAXIMIZED && !w->isChild() && w->enabledFlag())
                user::activateWindow(hwnd, WA_ACTIVE);
            if (Window* again = desktop().find(hwnd))
                user::tellDisplay(*again, sizeState);
        }
        return wasVisible;
    }

    // WM_SHOWWINDOW goes out before the flag changes. If it destroys the window, the old
    // visibility is still returned.
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    w = desktop().find(hwnd);
    if (!w)
        return wasVisible;
    if (show) {
        w->style |= WS_VISIBLE;
        NotifyWinEvent(EVENT_OBJECT_SHOW, hwnd, OBJID_WINDOW, CHILDID_SELF);
        user::invalidateNonClient(*w);
        user::invalidateWindow(*w, nullptr, true, true);
        // Only a top-level window that is not message-only reaches the display. A child becomes
        // visible through invalidation alone.
        if (!w->isChild() && !w->messageOnly) {
            user::showTopLevelNative(*w, true);
            // SW_SHOWNA and SW_SHOWNOACTIVATE show without activating. Any other show command
            // activates an enabled window.
            bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
            if (activate && w->enabledFlag())
                user::activateWindow(hwnd, WA_ACTIVE);
            if (Window* again = desktop().find(hwnd); again && command == SW_SHOWMAXIMIZED)
                user::tellDisplay(*again, sizeState);
        }
    } else {
        w->style &= ~WS_VISIBLE;
        NotifyWinEvent(EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
        if (w->isChild()) {
            if (Window* parent = desktop().find(w->parent)) {
                RECT r = w->rect;
                user::invalidateWindow(*parent, &r, true, true);
            }
        } else {
            user::showTopLevelNative(*w, false);
        }
        // Hiding gives up the focus through loseFocusFrom. A hidden active top-level window also
        // hands the activation on.
        user::loseFocusFrom(hwnd);
        if (!w->isChild() && desktop().active == hwnd)
            user::activateNext(hwnd);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    if (!user::initialized())
        return FALSE;
    Window* w = desktop().find(hwnd);
    return w && user::isReallyVisible(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    return w && w->minimized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    if (!user::initialized())
        return FALSE;
    Window* w = desktop().find(hwnd);
    if (!w)
        return FALSE;
    // This returns whether the window was disabled before. A call that changes nothing returns
    // early, with no event or message.
    BOOL wasDisabled = w->enabledFlag() ? FALSE : TRUE;
    if (static_cast<bool>(enable) == w->enabledFlag())
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window cannot keep the focus or the capture.
        if (desktop().focus && user::isDescendant(hwnd, desktop().focus))
            SetFocus(nullptr);
        if (desktop().capture && user::isDescendant(hwnd, desktop().capture))
            ReleaseCapture();
    }
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    // The window redraws what its state changes itself (the controls do); its client area stays valid.
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (Window* again = desktop().find(hwnd))
        user::invalidateNonClient(*again);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    return w && w->enabledFlag() ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return nullptr;
    // A child's parent, or a popup's owner; an overlapped window has none, whatever owns it.
    if (w->isChild())
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT relation)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return nullptr;
    switch (relation) {
    case GA_PARENT:
        return w->parent; // the desktop's own window is none here
    case GA_ROOT:
        // GA_ROOT stops at the top-level window of the parent chain and ignores owners.
        // GA_ROOTOWNER below also follows popup owners.
        return desktop().topLevelOf(*w)->handle;
    case GA_ROOTOWNER: {
        // Up the chain GetParent walks: parents, and the owners of popups.
        HWND root = hwnd;
        // The walk ends where GetParent returns null: at an overlapped window, or at a popup with
        // no owner.
        while (HWND up = GetParent(root))
            root = up;
        return root;
    }
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    // The test starts from hwnd's parent, and hwnd must itself have WS_CHILD.
    return w && w->isChild() && user::isDescendant(parent, w->parent) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param)
{
    if (!user::initialized() || !callback)
        return FALSE;
    // The list as it is now: the callback may create or destroy windows.
    std::vector<HWND> tops = desktop().topLevels();
    for (HWND h : tops) {
        // A window destroyed by an earlier callback is skipped rather than passed on.
        if (desktop().find(h) && !callback(h, param))
            return FALSE;
    }
    return TRUE;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return nullptr;
    switch (relation) {
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        // Top-level siblings come from the desktop's list and child siblings from the parent's.
        // Children are topmost first, so for them NEXT is the one below. Either end of the list
        // gives null.
        const std::vector<HWND>* siblings = &desktop().topLevels();
        if (w->parent) {
            Window* parent = desktop().find(w->parent);
            if (!parent)
                return nullptr;
            siblings = &parent->children;
        }
        auto it = std::find(siblings->begin(), siblings->end(), hwnd);
        if (it == siblings->end())
            return nullptr;
        if (relation == GW_HWNDNEXT)
            return (it + 1 == siblings->end()) ? nullptr : *(it + 1);
        return it == siblings->begin() ? nullptr : *(it - 1);
    }
    default:
        return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* w = user::initialized() ? desktop().find(dialog) : nullptr;
    if (!w)
        return nullptr;
    // Only direct children are searched. If ids repeat, the child nearest the top of the z-order
    // wins.
    for (HWND c : w->children) {
        Window* child = desktop().find(c);
        if (child && child->id == id)
            return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    // A top-level window reports 0, even if its id was set through SetWindowLongPtrW.
    return w && w->isChild() ? static_cast<int>(w->id) : 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!user::initialized() || !desktop().find(hwnd))
        return FALSE;
    // The text goes through WM_SETTEXT, so the window procedure decides what is stored. A null
    // text becomes an empty string, and a nonzero result from the procedure counts as success.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // The buffer is terminated before the window is checked, so a failing call leaves an empty
    // string.
    buffer[0] = 0;
    if (!user::initialized() || !desktop().find(hwnd))
        return 0;
    // The size is passed as the buffer's capacity in characters, and the count returned is
    // whatever the procedure reports.
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd)
{
    if (!user::initialized() || !desktop().find(hwnd))
        return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w || !rect)
        return FALSE;
    *rect = w->minimized ? RECT {0, 0, 0, 0} : user::clientRectOf(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w || !rect)
        return FALSE;
    if (!w->isChild()) {
        // A top-level rect is already in screen coordinates once it is refreshed from the display.
        user::syncTopLevelPosition(*w);
        *rect = w->rect;
        return TRUE;
    }
    // A child's rect is relative to its parent's client area, so the parent's client origin on
    // screen is added. For example, a child at (10, 20) in a parent whose client origin is (300,
    // 400) reports (310, 420).
    POINT origin {w->rect.left, w->rect.top};
    Window* parent = desktop().find(w->parent);
    if (parent) {
        POINT p {0, 0};
        ClientToScreen(parent->handle, &p);
        origin.x += p.x;
        origin.y += p.y;
    }
    *rect = {origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
        origin.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return FALSE;
    if (!w->isChild()) {
        desktop().display().setPosition(w->native, {x, y});
        desktop().display().setSize(w->native, {std::max(width, 0), std::max(height, 0)});
        RECT old = w->rect;
        // rect takes the new origin but keeps its old size. resizeTopLevel then compares against
        // that old size to find the exposed strips and decide on the events.
        w->rect = {x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
        // One change, one event: a new size raises it as the window is sized.
        bool sized
            = old.right - old.left != std::max(width, 0) || old.bottom - old.top != std::max(height, 0);
        // A pure move raises its location event here. A resize raises it inside resizeTopLevel, so
        // each call raises only one.
        if (!sized && (old.left != x || old.top != y))
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
        user::resizeTopLevel(*w, width, height);
        return TRUE;
    }
    Window* parent = desktop().find(w->parent);
    RECT old = w->rect;
    // A child takes its new rect at once. With repaint set and the child visible, the area it left
    // in the parent and the whole child are invalidated.
    w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    if (repaint && parent && w->visibleFlag()) {
        user::invalidateWindow(*parent, &old, true, true);
        user::invalidateNonClient(*w);
        user::invalidateWindow(*w, nullptr, true, true);
    }
    // A child always gets WM_SIZE and WM_MOVE, even when nothing changed.
    user::sendSizeAndMove(*w);
    return TRUE;
}

namespace {

// Points may be anything: sums with them are widened and pinned at the 32-bit range's edge.
LONG pinned(long long v)
{
    return static_cast<LONG>(
        std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

} // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w || !point)
        return FALSE;
    Window* top = desktop().topLevelOf(*w);
    user::syncTopLevelPosition(*top);
    POINT origin = user::clientOriginOnSurface(*w);
    // The sum is widened to 64 bits before adding, so a point near the LONG limit is pinned at the
    // limit rather than wrapping. LONG max plus an origin of 100 gives LONG max.
    point->x = pinned(static_cast<long long>(point->x) + top->rect.left + origin.x);
    point->y = pinned(static_cast<long long>(point->y) + top->rect.top + origin.y);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    if (!point)
        return FALSE;
    // The screen position of the client origin is found once and subtracted. A point converted
    // both ways comes back unchanged unless it was pinned.
    POINT zero {0, 0};
    if (!ClientToScreen(hwnd, &zero))
        return FALSE;
    point->x = pinned(static_cast<long long>(point->x) - zero.x);
    point->y = pinned(static_cast<long long>(point->y) - zero.y);
    return TRUE;
}

namespace user {

namespace {

// The window extra bytes a value at that offset would take, or none when they are not all the window's.
std::byte* extraAt(Window& w, int index)
{
    // The sum is formed in size_t after the negative check. With 12 extra bytes and an 8-byte
    // LONG_PTR, indexes 0 to 4 are accepted and 5 is refused.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w.extra.size())
        return nullptr;
    return w.extra.data() + index;
}

} // namespace

} // namespace user

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return 0;
    if (index >= 0) {
        LONG_PTR value = 0;
        // An out-of-range index reads as 0. memcpy is used because the offset need not be aligned
        // for a LONG_PTR.
        if (const std::byte* at = user::extraAt(*w, index))
            std::memcpy(&value, at, sizeof value);
        return value;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return 0;
    // The old value is read first through the getter. For extra bytes it is returned only if the
    // write happened, so an out-of-range index gives 0.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    if (index >= 0) {
        std::byte* at = user::extraAt(*w, index);
        if (at)
            std::memcpy(at, &value, sizeof value);
        return at ? old : 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is ignored, but the current one is still returned.
        if (value)
            w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_ID:
        w->id = value;
        break;
    case GWL_STYLE:
        // WS_VISIBLE cannot be set or cleared here. The bit is kept from the current style, so
        // visibility changes only through the show, minimise, restore and destroy paths.
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        // An unknown negative index changes nothing and returns 0.
        return 0;
    }
    return old;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w || !buffer || size <= 0 || !w->windowClass)
        return 0;
    const std::u16string& name = w->windowClass->name;
    // The name is truncated to leave room for the terminator. A 4-character name in a buffer of 3
    // copies 2 characters and returns 2.
    int n = std::min<int>(static_cast<int>(name.size()), size - 1);
    std::copy_n(name.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}
