/*
 * Keeps the single text caret and draws it by XOR-inverting pixels straight on the owner's
 * top-level surface. refresh compares whether the caret should be visible, given its owner, hide
 * count, blink phase and any paint in progress, with whether it is drawn now, and draws or erases
 * to match. The drawn region is remembered so that erase inverts the same pixels back, clipped to
 * what the owner still shows. hideCaretFor and showCaretFor bracket painting, and msUntilNextTimer
 * with runDueTimers drive the blink. The public Win32-style calls keep the hide count and send the
 * object events; an owner that no longer exists makes the caret reset.
 */
#include "Caret.h"

#include "Desktop.h"
#include "Input.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace user {

namespace {

struct Caret {
    HWND owner = nullptr; // none: there is no caret
    POINT position {0, 0};
    int width = 1;
    int height = 1;
    // A new caret starts hidden once, so one ShowCaret is needed before it appears.
    int hideCount = 1;
    bool blinkOn = true;
    // This is in display milliseconds, and it is compared through a signed 32-bit difference so
    // that it survives wraparound.
    DWORD nextBlink = 0;

    // What is inverted on the screen now: the region of the owner's top-level surface.
    bool drawn = false;
    HWND drawnOn = nullptr;
    gdi::Region drawnRegion;
};

Caret& caret()
{
    static Caret c;
    return c;
}

// Windows inside BeginPaint and EndPaint, once for each open paint.
std::vector<HWND>& painting()
{
    static std::vector<HWND> all;
    return all;
}

DWORD now()
{
    return desktop().display().now();
}

LONG clampToLong(long long v)
{
    // Keeps an edge computed in long long, such as position plus width, inside the LONG range
    // instead of overflowing.
    return static_cast<LONG>(std::clamp<long long>(v, LONG_MIN, LONG_MAX));
}

// Inverts the region's pixels through the surface, which counts them as damage for the next present.
void invert(Window& top, const gdi::Region& region)
{
    gdi::Surface& surface = *top.surface;
    RECT bounds {0, 0, surface.width(), surface.height()};
    for (const RECT& r : region.rects()) {
        RECT c = gdi::intersect(r, bounds);
        if (gdi::isEmpty(c))
            continue;
        gdi::PixelRows rows = surface.write(c);
        for (LONG y = c.top; y < c.bottom; ++y) {
            gdi::Pixel* row = rows.row(y);
            for (LONG x = c.left; x < c.right; ++x)
                row[x] ^= 0xFFFFFF;
        }
    }
}

void erase(Caret& c)
{
    if (!c.drawn)
        return;
    c.drawn = false;
    Window* owner = desktop().find(c.owner);
    Window* top = desktop().find(c.drawnOn);
    // drawn is already false, so when the owner is gone or now sits under another top-level
    // window, the old pixels are simply left alone.
    if (!owner || !top || !top->surface || desktop().topLevelOf(*owner) != top)
        return;
    // Only what is still the owner's: anything else has been painted over since.
    gdi::Region region = c.drawnRegion;
    region.intersect(visibleClientRegion(*owner));
    invert(*top, region);
}

void draw(Caret& c)
{
    Window* owner = desktop().find(c.owner);
    Window* top = owner ? desktop().topLevelOf(*owner) : nullptr;
    if (!top || !top->surface || !isReallyVisible(*owner))
        return;
    POINT origin = clientOriginOnSurface(*owner);
    // The sums are taken in long long and clamped, so a large position plus a size cannot overflow
    // LONG.
    long long left = static_cast<long long>(origin.x) + c.position.x;
    long long topEdge = static_cast<long long>(origin.y) + c.position.y;
    RECT r {clampToLong(left), clampToLong(topEdge), clampToLong(left + c.width),
        clampToLong(topEdge + c.height)};
    gdi::Region region = visibleClientRegion(*owner);
    region.intersect(r);
    invert(*top, region);
    c.drawn = true;
    c.drawnOn = top->handle;
    c.drawnRegion = std::move(region);
}

// A window's paint may cover its children, so the caret hides while it or an ancestor paints.
bool beingPainted(HWND hwnd)
{
    return std::any_of(
        painting().begin(), painting().end(), [hwnd](HWND painted) { return isDescendant(painted, hwnd); });
}

// Brings the screen in line with the caret's state.
void refresh(Caret& c)
{
    // The caret should be drawn only with an owner, a hide count of 0, the blink in its on phase
    // and no paint running over the owner.
    bool wanted = c.owner && c.hideCount == 0 && c.blinkOn && !beingPainted(c.owner);
    if (wanted == c.drawn)
        return;
    if (wanted)
        draw(c);
    else
        erase(c);
}

void restartBlink(Caret& c)
{
    c.blinkOn = true;
    // The caret shows at once and stays on for a full kCaretBlinkMs.
    c.nextBlink = now() + kCaretBlinkMs;
}

// The caret, if there is one whose owner still exists.
Caret* liveCaret()
{
    if (!initialized())
        return nullptr;
    Caret& c = caret();
    if (!c.owner)
        return nullptr;
    if (!desktop().find(c.owner)) {
        // A caret whose owner has gone is reset to its defaults, which leaves no owner.
        c = Caret {};
        return nullptr;
    }
    return &c;
}

bool owns(const Caret& c, HWND hwnd)
{
    // A null handle stands for whatever window owns the caret.
    return !hwnd || hwnd == c.owner;
}

} // namespace

void hideCaretFor(HWND hwnd)
{
    // The entry is pushed before refresh, so beingPainted sees it. Nested paints push one entry
    // each, and showCaretFor removes only one.
    painting().push_back(hwnd);
    if (Caret* c = liveCaret(); c && isDescendant(hwnd, c->owner))
        refresh(*c);
}

void showCaretFor(HWND hwnd)
{
    auto& all = painting();
    if (auto it = std::find(all.begin(), all.end(), hwnd); it != all.end())
        all.erase(it);
    if (Caret* c = liveCaret(); c && isDescendant(hwnd, c->owner))
        refresh(*c);
}

void destroyCaretOf(HWND hwnd)
{
    // Every paint entry for the window is removed, not just one.
    std::erase(painting(), hwnd);
    if (Caret* c = liveCaret(); c && c->owner == hwnd)
        DestroyCaret();
}

HWND caretOwner(RECT* rect, bool* showing)
{
    Caret* c = liveCaret();
    if (!c)
        return nullptr;
    *rect = {c->position.x, c->position.y, clampToLong(static_cast<long long>(c->position.x) + c->width),
        clampToLong(static_cast<long long>(c->position.y) + c->height)};
    *showing = c->hideCount == 0;
    return c->owner;
}

int msUntilNextTimer()
{
    Caret* c = liveCaret();
    if (!c || c->hideCount > 0)
        return -1;
    // The unsigned difference, read as int32, handles wraparound. For example, with nextBlink 5
    // and now 0xFFFFFFFE, 7 ms remain. Overdue times give 0.
    auto remaining = static_cast<std::int32_t>(c->nextBlink - now());
    return std::max<std::int32_t>(remaining, 0);
}

void runDueTimers()
{
    Caret* c = liveCaret();
    // The blink is due once now - nextBlink, read as int32, is not negative. A hidden caret never
    // blinks.
    if (!c || c->hideCount > 0 || static_cast<std::int32_t>(now() - c->nextBlink) < 0)
        return;
    c->blinkOn = !c->blinkOn;
    c->nextBlink = now() + kCaretBlinkMs;
    refresh(*c);
}

} // namespace user

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!user::initialized() || !user::desktop().find(hwnd))
        return FALSE;
    // Any existing caret is erased and reported destroyed before the new one replaces it.
    DestroyCaret();
    user::Caret& c = user::caret();
    c = user::Caret {};
    c.owner = hwnd;
    // Sizes of zero or less become 1.
    c.width = width > 0 ? width : 1;
    c.height = height > 0 ? height : 1;
    NotifyWinEvent(EVENT_OBJECT_CREATE, hwnd, OBJID_CARET, CHILDID_SELF);
    return TRUE;
}

BOOL DestroyCaret()
{
    user::Caret* c = user::liveCaret();
    if (!c)
        return FALSE;
    user::erase(*c);
    HWND owner = c->owner;
    *c = user::Caret {};
    NotifyWinEvent(EVENT_OBJECT_DESTROY, owner, OBJID_CARET, CHILDID_SELF);
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    user::Caret* c = user::liveCaret();
    if (!c || !user::owns(*c, hwnd))
        return FALSE;
    // Only the call that brings the count to 0 shows the caret, restarts the blink and sends
    // EVENT_OBJECT_SHOW. Extra calls at 0 are accepted and change nothing.
    if (c->hideCount > 0 && --c->hideCount == 0) {
        user::restartBlink(*c);
        user::refresh(*c);
        NotifyWinEvent(EVENT_OBJECT_SHOW, c->owner, OBJID_CARET, CHILDID_SELF);
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    user::Caret* c = user::liveCaret();
    if (!c || !user::owns(*c, hwnd))
        return FALSE;
    // The count stops at INT_MAX. Only the first hide sends the event, but refresh runs every
    // time.
    if (c->hideCount < INT_MAX && ++c->hideCount == 1)
        NotifyWinEvent(EVENT_OBJECT_HIDE, c->owner, OBJID_CARET, CHILDID_SELF);
    user::refresh(*c);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    user::Caret* c = user::liveCaret();
    if (!c)
        return FALSE;
    // An unchanged position returns early, without restarting the blink or sending an event.
    if (c->position.x == x && c->position.y == y)
        return TRUE;
    // The caret is erased at the old place first, because refresh only checks the drawn flag and
    // would otherwise leave the old pixels inverted.
    user::erase(*c);
    c->position = {x, y};
    // A caret that moves shows at once where it went.
    user::restartBlink(*c);
    user::refresh(*c);
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, c->owner, OBJID_CARET, CHILDID_SELF);
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    user::Caret* c = user::liveCaret();
    if (!c || !point)
        return FALSE;
    *point = c->position;
    return TRUE;
}
