// The message loop's side of the queue: getting and dispatching messages, turning the display's input
// into them one event at a time, the lazy paint message, and presenting what changed.

#include "MessageLoop.h"

#include "Caret.h"
#include "Desktop.h"
#include "Input.h"
#include "Messages.h"
#include "Timers.h"
#include "WinEvents.h"

#include <algorithm>

namespace user {

namespace {

std::u16string g_lastKeyText; // characters of the key-down message most recently removed

// The first window, top-level windows first and parents before children, that has something to paint.
HWND findInvalid(HWND h)
{
    Window* w = desktop().find(h);
    if (!w || !isReallyVisible(*w))
        return nullptr;
    if (w->nonClientDirty) {
        w->nonClientDirty = false;
        SendMessageW(h, WM_NCPAINT, 1, 0);
        w = desktop().find(h);
        if (!w)
            return nullptr;
    }
    if (!w->update.empty())
        return h;
    std::vector<HWND> children = w->children;
    // Paint bottom-most children first so that the ones above are drawn last.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (HWND found = findInvalid(*it))
            return found;
    }
    return nullptr;
}

HWND findWindowToPaint()
{
    std::vector<HWND> tops = desktop().topLevels();
    for (HWND h : tops) {
        if (HWND found = findInvalid(h))
            return found;
    }
    return nullptr;
}

// Input is turned into messages one event at a time, when everything before it has been handled, so
// that each event goes to the window that has the focus or the capture by then.
bool pollDisplay()
{
    auto event = desktop().display().waitEvent(0);
    if (!event)
        return false;
    handleDisplayEvent(*event);
    return true;
}

// Milliseconds until the caret's blink or a window's timer; -1 when neither is waited for.
int soonestTimer()
{
    int caret = msUntilNextTimer();
    int window = msUntilNextWindowTimer();
    if (caret < 0 || window < 0)
        return std::max(caret, window);
    return std::min(caret, window);
}

bool isKeyOrButton(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
        || (message >= WM_NCLBUTTONDOWN && message <= WM_NCRBUTTONUP);
}

bool isInput(UINT message)
{
    return isKeyOrButton(message) || message == WM_MOUSEMOVE || message == WM_MOUSEWHEEL
        || message == WM_NCMOUSEMOVE;
}

bool matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (hwnd && msg.hwnd != hwnd && !isDescendant(hwnd, msg.hwnd))
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// A menu loop takes input itself: it is woken after every event it may have taken, to see whether it is
// done, with a message that does nothing.
bool wakeMenuLoop(MSG& out)
{
    Desktop& d = desktop();
    if (!d.tracker || !d.queue.empty())
        return false;
    out = MSG {nullptr, WM_NULL, 0, 0, d.messageTime, {0, 0}};
    return true;
}

} // namespace

// Returns the next message; with wait, blocks on the display until there is one.
bool nextMessage(MSG& out, HWND hwnd, UINT filterMin, UINT filterMax, bool wait, bool remove)
{
    Desktop& d = desktop();
    for (;;) {
        deliverWinEvents();
        takeInbox();
        auto it = std::find_if(d.queue.begin(), d.queue.end(),
            [&](const QueuedMessage& q) { return matches(q.msg, hwnd, filterMin, filterMax); });
        if (it != d.queue.end()) {
            // However many messages keep coming, the player sees at once what a key, a click or a
            // paint drew, as the screen shows a window's drawing without waiting for its program.
            if (d.showBeforeNext)
                presentAll();
            out = it->msg;
            if (remove) {
                g_lastKeyText = it->text;
                d.queue.erase(it);
                d.showBeforeNext = isInput(out.message);
            }
            d.messageTime = out.time;
            return true;
        }
        // What is queued now is outside the filter: only what comes after it may pass.
        std::size_t unmatched = d.queue.size();
        if (d.quitCode) {
            out = MSG {nullptr, WM_QUIT, static_cast<WPARAM>(*d.quitCode), 0, d.messageTime, {0, 0}};
            if (remove)
                d.quitCode.reset();
            return true;
        }
        if (pollDisplay()) {
            if (wakeMenuLoop(out))
                return true;
            continue;
        }
        runDueTimers();
        if (d.queue.size() != unmatched)
            continue;
        if (HWND h = findWindowToPaint()) {
            if (matches(MSG {h, WM_PAINT, 0, 0, 0, {0, 0}}, hwnd, filterMin, filterMax)) {
                out = MSG {h, WM_PAINT, 0, 0, d.messageTime, {0, 0}};
                d.showBeforeNext = true;
                return true;
            }
        }
        // Timers come last of all, when nothing else waits.
        if (dueTimerMessage(out, hwnd, filterMin, filterMax, remove))
            return true;
        presentAll();
        if (!wait)
            return false;
        if (d.queue.size() != unmatched || d.quitCode)
            continue;
        if (auto event = d.display().waitEvent(soonestTimer())) {
            handleDisplayEvent(*event);
            if (wakeMenuLoop(out))
                return true;
        }
    }
}

const std::u16string& lastKeyText()
{
    return g_lastKeyText;
}

void pumpMessages()
{
    MSG msg;
    while (nextMessage(msg, nullptr, 0, 0, false, true)) {
        if (msg.message == WM_QUIT) {
            desktop().quitCode = static_cast<int>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    presentAll();
}

namespace {

// Where a window shown over its owner lies on the owner's surface.
RECT rectOnOwner(const Window& over, const Window& owner)
{
    POINT at = surfaceOrigin(owner);
    return gdi::offset(windowRectOnSurface(over), over.rect.left - at.x, over.rect.top - at.y);
}

// The windows shown over a top-level window, the lowest first.
std::vector<Window*> shownOver(const Window& w)
{
    std::vector<Window*> over;
    const std::vector<HWND>& tops = desktop().topLevels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* o = desktop().find(*it);
        if (o && o->overOwner && o->owner == w.handle && o->visibleFlag() && o->surface)
            over.push_back(o);
    }
    return over;
}

// The pixels presented for a window: its surface, or, with windows shown over it, its surface with
// theirs on top in the rectangles that are presented; its own surface stays as it drew it.
display::PixelView presented(Window& w, const std::vector<display::Rect>& rects)
{
    const gdi::Surface& surface = *w.surface;
    std::vector<Window*> over = shownOver(w);
    if (over.empty())
        return {surface.pixels().data(), surface.width(), surface.height(), surface.width()};
    w.composed.resize(surface.pixels().size());
    auto copy = [&](const gdi::Surface& from, POINT fromOrigin, const RECT& r) {
        for (LONG y = r.top; y < r.bottom; ++y)
            std::copy_n(from.row(y - fromOrigin.y) + (r.left - fromOrigin.x), r.right - r.left,
                w.composed.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width())
                    + r.left);
    };
    for (const display::Rect& d : rects) {
        RECT r {d.x, d.y, d.x + d.width, d.y + d.height};
        copy(surface, {0, 0}, r);
        for (Window* o : over) {
            RECT at = rectOnOwner(*o, w);
            RECT part = gdi::intersect(r, at);
            if (!gdi::isEmpty(part))
                copy(*o->surface, {at.left, at.top}, part);
        }
    }
    return {w.composed.data(), surface.width(), surface.height(), surface.width()};
}

} // namespace

void presentAll()
{
    Desktop& d = desktop();
    d.showBeforeNext = false;
    std::vector<HWND> tops = d.topLevels();
    // What changed on a window shown over its owner changed on the owner's screen.
    for (HWND h : tops) {
        Window* w = d.find(h);
        if (!w || !w->overOwner)
            continue;
        if (w->surface)
            w->dirty.add(w->surface->takeDamage());
        if (w->dirty.empty())
            continue;
        Window* owner = d.find(w->owner);
        if (owner && owner->surface && w->visibleFlag()) {
            RECT at = rectOnOwner(*w, *owner);
            gdi::Region moved = w->dirty;
            moved.offset(at.left, at.top);
            markDirty(*owner, moved);
        }
        w->dirty.clear();
    }
    for (HWND h : tops) {
        Window* w = d.find(h);
        if (!w || !w->native || !w->surface)
            continue;
        // What any writer changed on the surface is presented with what the window system marked.
        w->dirty.add(w->surface->takeDamage());
        if (w->dirty.empty())
            continue;
        if (!w->visibleFlag() || w->minimized) {
            w->dirty.clear();
            continue;
        }
        w->dirty.intersect(RECT {0, 0, w->surface->width(), w->surface->height()});
        std::vector<display::Rect> rects;
        rects.reserve(w->dirty.rects().size());
        for (const RECT& r : w->dirty.rects())
            rects.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
        w->dirty.clear();
        if (!rects.empty())
            d.display().present(w->native, presented(*w, rects), rects);
    }
}

} // namespace user

using user::desktop;

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg || !user::initialized())
        return -1;
    user::nextMessage(*msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove)
{
    if (!msg || !user::initialized())
        return FALSE;
    return user::nextMessage(*msg, hwnd, filterMin, filterMax, false, (remove & PM_REMOVE) != 0) ? TRUE
                                                                                                 : FALSE;
}

BOOL GetInputState()
{
    if (!user::initialized())
        return FALSE;
    user::Desktop& d = desktop();
    bool queued = std::any_of(d.queue.begin(), d.queue.end(),
        [](const user::QueuedMessage& q) { return user::isKeyOrButton(q.msg.message); });
    return queued || d.display().inputWaiting() ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || !user::initialized())
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::u16string chars = user::lastKeyText();
    if (chars.empty()) {
        // Keys that type control characters; printable text comes from the display with the key.
        UINT vk = static_cast<UINT>(msg->wParam);
        bool ctrl = GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
        if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE)
            chars.push_back(static_cast<char16_t>(vk));
        else if (ctrl && vk >= 'A' && vk <= 'Z')
            chars.push_back(static_cast<char16_t>(vk - 'A' + 1));
    }
    if (chars.empty())
        return FALSE;
    // Characters are posted messages: they come before input that is still waiting.
    auto& queue = desktop().queue;
    auto at = queue.begin();
    for (char16_t c : chars) {
        user::QueuedMessage q;
        q.msg = MSG {msg->hwnd, charMessage, c, msg->lParam, msg->time, msg->pt};
        at = queue.insert(at, std::move(q)) + 1;
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg || !user::initialized())
        return 0;
    // A timer with a procedure of its own calls it, window or not; only a live timer's is called.
    if (msg->message == WM_TIMER && msg->lParam && user::isTimerProc(msg->hwnd, msg->wParam, msg->lParam)) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(
            msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(desktop().display().now()));
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    desktop().messageTime = msg->time;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
