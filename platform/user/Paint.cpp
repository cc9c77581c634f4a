// The paint cycle: update regions, begin and end paint, update-window, and window contexts.

#include "Caret.h"
#include "Desktop.h"

#include <algorithm>
#include <vector>

namespace user {

namespace {

// Each context handed out is recorded with the window it was opened for, so that closing it checks
// both handles.
struct OpenContext {
    HDC hdc;
    HWND hwnd;
};

std::vector<OpenContext>& openContexts()
{
    static std::vector<OpenContext> all;
    return all;
}

// The context draws on the top-level window's surface, with its origin at w's client area and
// clipped to clip; with no top-level surface there is no context and nothing is recorded.
HDC openContext(Window& w, const gdi::Region& clip)
{
    Window* top = desktop().topLevelOf(w);
    if (!top || !top->surface)
        return nullptr;
    HDC hdc = gdi::createSurfaceDC(top->surface.get(), clientOriginOnSurface(w), clip);
    if (hdc)
        openContexts().push_back({hdc, w.handle});
    return hdc;
}

// What drawing through the context changed is presented later; only that, not all it could reach.
bool closeContext(HWND hwnd, HDC hdc)
{
    auto& all = openContexts();
    // A context released with a window other than the one it was opened for is not found: the call
    // fails and the context stays open.
    auto it = std::find_if(
        all.begin(), all.end(), [&](const OpenContext& c) { return c.hdc == hdc && c.hwnd == hwnd; });
    if (it == all.end())
        return false;
    all.erase(it);
    // If the window went away while the context was open, its drawing is not marked for
    // presenting, but the context is still deleted.
    if (Window* w = desktop().find(hwnd)) {
        if (Window* top = desktop().topLevelOf(*w))
            markDirty(*top, gdi::takeDamage(hdc));
    }
    DeleteDC(hdc);
    return true;
}

} // namespace

// rect is in w's client coordinates and is clipped to the client area; with no rect the whole
// client area is invalidated.
void invalidateWindow(Window& w, const RECT* rect, bool erase, bool children)
{
    RECT client = clientRectOf(w);
    RECT r = rect ? gdi::intersect(*rect, client) : client;
    if (gdi::isEmpty(r))
        return;
    w.update.add(r);
    if (erase)
        w.erasePending = true;
    // WS_CLIPCHILDREN keeps the invalidation on this window alone.
    if (!children || (w.style & WS_CLIPCHILDREN))
        return;
    for (HWND c : w.children) {
        Window* child = desktop().find(c);
        if (!child || !child->visibleFlag())
            continue;
        RECT overlap = gdi::intersect(r, child->rect);
        if (gdi::isEmpty(overlap))
            continue;
        // The overlap may cover the child's frame, so its non-client area is marked for repainting
        // too.
        invalidateNonClient(*child);
        RECT in = nonClientInsets(*child);
        // child->rect is in this window's client coordinates; subtracting its corner and its
        // insets gives child-client coordinates, e.g. overlap {10,10,50,50} with child at (5,5)
        // and insets left 2, top 20 becomes {3,-15,43,25}, which the child then clips.
        RECT mapped = gdi::offset(overlap, -(child->rect.left + in.left), -(child->rect.top + in.top));
        invalidateWindow(*child, &mapped, erase, true);
    }
}

void invalidateNonClient(Window& w)
{
    RECT in = nonClientInsets(w);
    // A window with no frame insets never gets a pending WM_NCPAINT.
    if (in.left || in.top || in.right || in.bottom)
        w.nonClientDirty = true;
}

} // namespace user

using user::desktop;
using user::Window;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (!user::initialized())
        return FALSE;
    if (!hwnd) {
        // The whole screen: every top-level window.
        for (HWND h : desktop().topLevels())
            InvalidateRect(h, nullptr, erase);
        return TRUE;
    }
    Window* w = desktop().find(hwnd);
    if (!w)
        return FALSE;
    user::invalidateWindow(*w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return FALSE;
    // The erase flag is dropped only once nothing is left to paint.
    if (rect)
        w->update.subtract(*rect);
    else
        w->update.clear();
    if (w->update.empty())
        w->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->update.bounds();
    // The erase is sent only while an update region remains and an erase is pending; the pending
    // flag is cleared before WM_ERASEBKGND goes out.
    if (erase && w->erasePending && !w->update.empty()) {
        // Erasing reaches only the update region, as the paint that follows would have erased it.
        POINT origin = user::clientOriginOnSurface(*w);
        gdi::Region clip = w->update;
        clip.offset(origin.x, origin.y);
        clip.intersect(user::clientContextRegion(*w));
        HDC hdc = user::openContext(*w, clip);
        w->erasePending = false;
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        user::closeContext(hwnd, hdc);
        // The erase handler may have destroyed the window, so it is looked up again.
        w = desktop().find(hwnd);
    }
    return w && !w->update.empty() ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w)
        return FALSE;
    // A hidden window keeps its update region for the paint it gets once shown.
    if (!user::isReallyVisible(*w))
        return TRUE;
    if (w->nonClientDirty) {
        w->nonClientDirty = false;
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = desktop().find(hwnd)))
            return TRUE;
    }
    if (!w->update.empty())
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    if (!(w = desktop().find(hwnd)))
        return TRUE;
    // The child list is copied because painting may add or remove children; bottom-most children
    // paint first, as in the loop's search.
    std::vector<HWND> children = w->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        UpdateWindow(*it);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w || !paint)
        return nullptr;
    // The caret is hidden for the paint and shown again by EndPaint, so the two calls must pair.
    user::hideCaretFor(hwnd);
    if (w->nonClientDirty) {
        w->nonClientDirty = false;
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = desktop().find(hwnd)))
            return nullptr;
    }
    // Take the update region and validate it; an empty one clips everything away.
    gdi::Region region = std::move(w->update);
    // The region is cleared explicitly after the move so the window is left with an empty,
    // validated update region.
    w->update.clear();
    bool erase = w->erasePending;
    w->erasePending = false;

    POINT origin = user::clientOriginOnSurface(*w);
    gdi::Region clip = region;
    clip.offset(origin.x, origin.y);
    clip.intersect(user::clientContextRegion(*w));

    HDC hdc = user::openContext(*w, clip);
    *paint = PAINTSTRUCT {};
    paint->hdc = hdc;
    paint->rcPaint = region.bounds();
    paint->fErase = FALSE;
    if (erase && hdc) {
        w->inPaint = true;
        LRESULT erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        // fErase tells the program it must still erase: it is TRUE when the handler returned zero.
        paint->fErase = erased ? FALSE : TRUE;
        if ((w = desktop().find(hwnd)))
            w->inPaint = false;
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!user::initialized())
        return TRUE;
    // Without a context only the caret is restored.
    if (paint && paint->hdc)
        user::closeContext(hwnd, paint->hdc);
    user::showCaretFor(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!user::initialized())
        return nullptr;
    Window* w = desktop().find(hwnd);
    if (!w)
        return nullptr;
    return user::openContext(*w, user::clientContextRegion(*w));
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    if (!user::initialized())
        return 0;
    return user::closeContext(hwnd, hdc) ? 1 : 0;
}

namespace user {

// Unlike GetDC, the origin is the window's outer corner and the clip is its visible window region,
// frame included; it must be given back through releaseContext.
HDC windowContext(Window& w)
{
    Window* top = desktop().topLevelOf(w);
    if (!top || !top->surface)
        return nullptr;
    HDC hdc = gdi::createSurfaceDC(top->surface.get(), windowOriginOnSurface(w), visibleWindowRegion(w));
    if (hdc)
        openContexts().push_back({hdc, w.handle});
    return hdc;
}

void releaseContext(HWND hwnd, HDC hdc)
{
    closeContext(hwnd, hdc);
}

} // namespace user
