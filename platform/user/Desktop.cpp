/*
 * Keeps the process's one Desktop, its table of windows behind handles, the top-level windows in
 * z-order and the message-only windows, and works out the geometry that painting and input share.
 * A window's place on its top-level's surface is found by adding each parent's client origin down
 * the chain; a top-level window's own origin is 0,0. The regions for drawing start from a window's
 * rectangle and are cut by its children, each ancestor's client area and the siblings above.
 * desktop() must follow installDesktop.
 */
#include "Desktop.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace user {

namespace {

// Not owned here: installDesktop sets it and clears it at the end.
Desktop* g_desktop = nullptr;

} // namespace

Desktop::Desktop(display::Display& display)
    : m_display(display)
{ }

Desktop::~Desktop() = default;

Window* Desktop::find(HWND hwnd) const
{
    return m_windows.find(hwnd);
}

// The handle is written back so the window knows its own; it is in no list until added to one.
Window& Desktop::create()
{
    auto [window, handle] = m_windows.create();
    window->handle = handle;
    return *window;
}

// Erasing from both lists is harmless where the handle is in neither.
void Desktop::release(HWND hwnd)
{
    m_windows.release(hwnd);
    std::erase(m_topLevels, hwnd);
    std::erase(m_messageOnly, hwnd);
}

namespace {

bool isTopmost(const Window* w)
{
    return w && (w->exStyle & WS_EX_TOPMOST);
}

} // namespace

// Topmost windows go to the front; others go to the first non-topmost slot. With [T1, T2, A], a
// new topmost gives [N, T1, T2, A] and a plain one gives [T1, T2, N, A]. A handle no longer in the
// table counts as not topmost.
void Desktop::addTopLevel(HWND hwnd)
{
    auto below = std::find_if(
        m_topLevels.begin(), m_topLevels.end(), [this](HWND h) { return !isTopmost(find(h)); });
    m_topLevels.insert(isTopmost(find(hwnd)) ? m_topLevels.begin() : below, hwnd);
}

// A window belongs to the group if it is hwnd or is owned by it, through any length of owner
// chain.
void Desktop::raise(HWND hwnd)
{
    auto owns = [this, hwnd](HWND h) {
        for (Window* w = find(h); w; w = find(w->owner)) {
            if (w->handle == hwnd)
                return true;
        }
        return false;
    };
    // The group keeps its z-order; reinserting it from the bottom up lands each one above the
    // last. With [A, X, B], X owned by B, raising B gives [A], then [B, A], then [X, B, A].
    std::vector<HWND> group;
    std::copy_if(m_topLevels.begin(), m_topLevels.end(), std::back_inserter(group), owns);
    std::erase_if(m_topLevels, owns);
    // Each keeps its kind: the topmost ones go to the very top, the others just below the topmost.
    for (auto it = group.rbegin(); it != group.rend(); ++it)
        addTopLevel(*it);
}

Window* Desktop::topLevelOf(Window& w) const
{
    Window* p = &w;
    while (p && p->parent)
        p = find(p->parent);
    return p;
}

Window* Desktop::byNative(display::WindowId id) const
{
    for (HWND h : m_topLevels) {
        Window* w = find(h);
        if (w && w->native == id)
            return w;
    }
    return nullptr;
}

void installDesktop(Desktop* desktop)
{
    g_desktop = desktop;
}

bool initialized()
{
    return g_desktop != nullptr;
}

// Aborts with a message rather than handing back a reference through a null pointer.
Desktop& desktop()
{
    if (!g_desktop) {
        std::fprintf(
            stderr, "%s:%d: the window system is used before it was initialised\n", __FILE__, __LINE__);
        std::abort();
    }
    return *g_desktop;
}

int menuBarHeight()
{
    return 20;
}

// The menu band lies above the edges, which go on all four sides. With a menu, WS_EX_CLIENTEDGE
// and a plain border: edge 3, insets {3, 23, 3, 3}.
RECT nonClientInsets(const Window& w)
{
    RECT in {0, 0, 0, 0};
    if (!w.isChild() && w.menu)
        in.top += menuBarHeight();
    int edge = 0;
    if (w.exStyle & WS_EX_CLIENTEDGE)
        edge += 2;
    // The desktop draws the caption and frame of top-level windows; a plain border is ours.
    if ((w.style & WS_CAPTION) == WS_BORDER)
        edge += 1;
    in.left += edge;
    in.top += edge;
    in.right += edge;
    in.bottom += edge;
    return in;
}

// Clamped at zero: a window 4 pixels wide with 3-pixel edges on each side has a client width of 0.
RECT clientRectOf(const Window& w)
{
    RECT in = nonClientInsets(w);
    LONG width = std::max<LONG>(0, (w.rect.right - w.rect.left) - in.left - in.right);
    LONG height = std::max<LONG>(0, (w.rect.bottom - w.rect.top) - in.top - in.bottom);
    return {0, 0, width, height};
}

// A child's rectangle is in its parent's client coordinates, so its origin adds the parent's
// client origin. A top-level parent with insets {2, 22} and a child at (10, 5) gives (12, 27).
POINT windowOriginOnSurface(const Window& w)
{
    if (!w.parent)
        return {0, 0};
    Window* parent = desktop().find(w.parent);
    if (!parent)
        return {0, 0};
    POINT p = clientOriginOnSurface(*parent);
    return {p.x + w.rect.left, p.y + w.rect.top};
}

POINT clientOriginOnSurface(const Window& w)
{
    POINT o = windowOriginOnSurface(w);
    RECT in = nonClientInsets(w);
    return {o.x + in.left, o.y + in.top};
}

RECT windowRectOnSurface(const Window& w)
{
    POINT o = windowOriginOnSurface(w);
    return {o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

// Only the top-level window's minimised flag counts; a parent handle that no longer resolves ends
// the walk as hidden.
bool isReallyVisible(const Window& w)
{
    const Window* p = &w;
    while (p) {
        if (!p->visibleFlag() || p->destroying || p->messageOnly)
            return false;
        if (!p->parent)
            return !p->minimized;
        p = desktop().find(p->parent);
    }
    return false;
}

namespace {

// Clips a region on the surface to the client areas of window w's ancestors, and leaves out the
// siblings above w and above each ancestor: all of them, or (as a device context is clipped) only
// where the window at that level has WS_CLIPSIBLINGS.
void clipToAncestry(const Window& w, gdi::Region& region, bool siblingsByStyle)
{
    const Window* p = &w;
    while (p->parent) {
        Window* parent = desktop().find(p->parent);
        if (!parent)
            break;
        POINT origin = clientOriginOnSurface(*parent);
        RECT client = gdi::offset(clientRectOf(*parent), origin.x, origin.y);
        region.intersect(client);
        bool clipSiblings = !siblingsByStyle || (p->style & WS_CLIPSIBLINGS);
        // Children are listed top first: those before p lie above it, and the walk stops on
        // reaching p.
        for (HWND sibling : parent->children) {
            if (!clipSiblings || sibling == p->handle)
                break;
            Window* s = desktop().find(sibling);
            if (s && s->visibleFlag())
                region.subtract(windowRectOnSurface(*s));
        }
        p = parent;
    }
    const Window* top = p;
    // Without a surface, nothing of the window can be drawn, so the region ends up empty.
    if (top->surface)
        region.intersect(RECT {0, 0, top->surface->width(), top->surface->height()});
    else
        region.clear();
}

} // namespace

namespace {

gdi::Region clientRegion(const Window& w, bool byStyle)
{
    if (!isReallyVisible(w))
        return {};
    POINT origin = clientOriginOnSurface(w);
    gdi::Region region(gdi::offset(clientRectOf(w), origin.x, origin.y));
    // Children are cut out when showing what is visible, but when a context is clipped, only with
    // WS_CLIPCHILDREN.
    if (!byStyle || (w.style & WS_CLIPCHILDREN)) {
        for (HWND child : w.children) {
            Window* c = desktop().find(child);
            if (c && c->visibleFlag())
                region.subtract(windowRectOnSurface(*c));
        }
    }
    clipToAncestry(w, region, byStyle);
    return region;
}

} // namespace

gdi::Region visibleClientRegion(const Window& w)
{
    return clientRegion(w, false);
}

gdi::Region clientContextRegion(const Window& w)
{
    return clientRegion(w, true);
}

// Nothing is cut at the window's own level, non-client area included; only ancestors and the
// siblings above clip it.
gdi::Region visibleWindowRegion(const Window& w)
{
    if (!isReallyVisible(w))
        return {};
    gdi::Region region(windowRectOnSurface(w));
    clipToAncestry(w, region, false);
    return region;
}

// A window counts as its own descendant; a stale handle is in nothing.
bool isDescendant(HWND ancestor, HWND hwnd)
{
    Window* w = desktop().find(hwnd);
    while (w) {
        if (w->handle == ancestor)
            return true;
        w = w->parent ? desktop().find(w->parent) : nullptr;
    }
    return false;
}

// Adds to the top-level's dirty region, which is presented later rather than at once.
void markDirty(Window& topLevel, const gdi::Region& region)
{
    topLevel.dirty.add(region);
}

} // namespace user
