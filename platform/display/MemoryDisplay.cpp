/*
 * An in-memory Display for tests: windows are records in m_windows, each keeping an Image of what
 * present last copied, and m_stacking lists their ids topmost first. Tests queue input through
 * keyDown, pointerDown, resize, minimize, setState and the like; each call stamps the event with
 * m_now and appends it to m_events, and waitEvent hands events out in that order. Key and text
 * events go to the window focused when they are queued, while pointer events carry screen
 * coordinates and find their window only when delivered. When the program would wait on an empty
 * queue, the starved hook gets one chance to add input before InputStarved is thrown.
 */
#include "MemoryDisplay.h"

#include "Png.h"

#include <algorithm>

namespace display {

namespace {

Size clampSize(Size size)
{
    // Negative sides become 0 and anything above kMaxSide becomes kMaxSide, so sizes kept by
    // createWindow and setSize can be allocated and indexed as width times height.
    return {std::clamp(size.width, 0, MemoryDisplay::kMaxSide),
        std::clamp(size.height, 0, MemoryDisplay::kMaxSide)};
}

// Black, as a window shows before anything is presented. The rows after the first are copies of it: in
// the sanitizer builds a loop of stores is checked store by store, and a new window's image would cost
// the fuzzer as much as all the drawing it then shows, while a copy is checked once as a whole.
Image blankImage(Size size)
{
    // A width of 0 gives empty rows, so the image holds no pixels whatever its height.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(size.width), 0);
    Image image {size.width, size.height, {}};
    image.pixels.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y)
        image.pixels.insert(image.pixels.end(), row.begin(), row.end());
    return image;
}

} // namespace

MemoryDisplay::MemoryDisplay() = default;

// Mutable lookup; null for an unknown id, which the callers below turn into a no-op or a default
// value.
MemoryDisplay::NativeWindow* MemoryDisplay::find(WindowId id)
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
}

const MemoryDisplay::NativeWindow* MemoryDisplay::window(WindowId id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
}

WindowId MemoryDisplay::createWindow(const WindowParams& params)
{
    // Ids go up by one per window, and the new window goes to the top of the stacking order.
    WindowId id = m_next++;
    NativeWindow w;
    w.params = params;
    w.frame = frameFor(params);
    w.size = clampSize(params.size);
    if (params.position) {
        w.position = *params.position;
    } else {
        // New windows cascade from the top-left corner, as a desktop places them, starting over after ten.
        w.position = {40 + 30 * m_cascade, 40 + 30 * m_cascade};
        // With m_cascade at 0 a window lands at (40, 40), at 1 at (70, 70), at 9 at (310, 310),
        // after which the count wraps back to 0.
        m_cascade = (m_cascade + 1) % 10;
    }
    // A new window shows black until something is presented to it.
    w.screen = blankImage(w.size);
    m_windows[id] = std::move(w);
    // The front of m_stacking is the top: windowAt searches from the front.
    m_stacking.insert(m_stacking.begin(), id);
    return id;
}

void MemoryDisplay::destroyWindow(WindowId id)
{
    // Events already queued for the window stay in the queue, and no event is queued for the
    // destruction.
    m_windows.erase(id);
    std::erase(m_stacking, id);
    if (m_focused == id)
        m_focused = 0;
}

void MemoryDisplay::setTitle(WindowId id, std::u16string_view title)
{
    if (NativeWindow* w = find(id))
        w->params.title = std::u16string(title);
}

void MemoryDisplay::setPosition(WindowId id, Point position)
{
    if (NativeWindow* w = find(id))
        w->position = position;
}

Point MemoryDisplay::position(WindowId id) const
{
    const NativeWindow* w = window(id);
    return w ? w->position : Point {};
}

Insets MemoryDisplay::frame(WindowId id) const
{
    const NativeWindow* w = window(id);
    return w ? w->frame : Insets {};
}

Insets MemoryDisplay::frameFor(const WindowParams& params)
{
    // Popup menus and undecorated windows have no frame; every other window gets m_frame.
    return params.decorated && !params.popupMenu ? m_frame : Insets {};
}

void MemoryDisplay::setSize(WindowId id, Size size)
{
    NativeWindow* w = find(id);
    if (!w)
        return;
    size = clampSize(size);
    // An unchanged size keeps the screen image as it is.
    if (size.width == w->size.width && size.height == w->size.height)
        return;
    // The part both sizes share keeps what was shown, as a desktop keeps it until the next present.
    Image resized = blankImage(size);
    // Example: going from 4x3 to 2x5 copies the left 2 pixels of the 3 old rows and leaves rows 3
    // and 4 black.
    int keepWidth = std::min(size.width, w->size.width);
    for (int y = 0; y < std::min(size.height, w->size.height); ++y) {
        auto from = w->screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w->size.width;
        std::copy(
            from, from + keepWidth, resized.pixels.begin() + static_cast<std::ptrdiff_t>(y) * size.width);
    }
    w->size = size;
    w->screen = std::move(resized);
}

Size MemoryDisplay::size(WindowId id) const
{
    const NativeWindow* w = window(id);
    return w ? w->size : Size {};
}

void MemoryDisplay::show(WindowId id)
{
    if (NativeWindow* w = find(id))
        w->visible = true;
}

void MemoryDisplay::hide(WindowId id)
{
    if (NativeWindow* w = find(id))
        w->visible = false;
}

// Moves owner to the top, then raises each window it owns so they stay above it, and in turn the
// windows those own.
void MemoryDisplay::raiseOwned(WindowId owner)
{
    std::erase(m_stacking, owner);
    m_stacking.insert(m_stacking.begin(), owner);
    // Owned windows stay above their owner; raising them bottom first keeps their own order.
    std::vector<WindowId> owned;
    // Walking bottom up and raising each owned window to the top in turn leaves the highest of
    // them on top again. Only ids larger than the owner count, so each recursion step goes to a
    // larger id and the recursion ends even if owners form a loop.
    for (auto it = m_stacking.rbegin(); it != m_stacking.rend(); ++it) {
        const NativeWindow* w = window(*it);
        if (w && w->params.owner == owner && *it > owner)
            owned.push_back(*it);
    }
    for (WindowId id : owned)
        raiseOwned(id);
}

void MemoryDisplay::raise(WindowId id)
{
    if (!find(id))
        return;
    raiseOwned(id);
    // Focus changes here without queuing FocusLost or FocusGained; focus() and the calls built on
    // it queue those.
    m_focused = id;
}

void MemoryDisplay::present(WindowId id, const PixelView& pixels, std::span<const Rect> changed)
{
    NativeWindow* w = find(id);
    // Nothing is shown or counted for an unknown window, a null or empty view, or a stride shorter
    // than a row.
    if (!w || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0 || pixels.stride < pixels.width)
        return;
    // Counted once per accepted call, even when every changed rectangle is clipped away.
    ++m_presents;
    // Copies are clipped to what both the view and the window hold.
    long long width = std::min(pixels.width, w->size.width);
    long long height = std::min(pixels.height, w->size.height);
    for (const Rect& r : changed) {
        long long x0 = std::max<long long>(r.x, 0);
        long long y0 = std::max<long long>(r.y, 0);
        // Example: window 100x50, view 120x40, rect {-10, 30, 50, 20} gives x 0..40 and y 30..40,
        // so 400 pixels are copied and counted. The sums use long long so that a rectangle near
        // INT_MAX cannot overflow.
        long long x1 = std::min(static_cast<long long>(r.x) + std::max(r.width, 0), width);
        long long y1 = std::min(static_cast<long long>(r.y) + std::max(r.height, 0), height);
        if (x1 <= x0 || y1 <= y0)
            continue;
        m_presentedPixels += (x1 - x0) * (y1 - y0);
        for (long long y = y0; y < y1; ++y) {
            const std::uint32_t* src = pixels.pixels + y * pixels.stride + x0;
            std::copy(src, src + (x1 - x0), w->screen.pixels.begin() + y * w->size.width + x0);
        }
    }
}

bool MemoryDisplay::inputWaiting()
{
    // Only key presses and releases and mouse button presses and releases count; text, motion and
    // wheel events do not, and the queue is left untouched.
    return std::any_of(m_events.begin(), m_events.end(), [](const Pending& p) {
        EventType t = p.event.type;
        return t == EventType::KeyDown || t == EventType::KeyUp || t == EventType::MouseDown
            || t == EventType::MouseUp;
    });
}

std::optional<Event> MemoryDisplay::waitEvent(int timeoutMs)
{
    // A pending wake overtakes any queued events and is cleared by being reported.
    if (m_woken.exchange(false))
        return stamped(EventType::Wake, 0);
    // A zero timeout on an empty queue just returns none, without calling the hook or throwing.
    if (m_events.empty() && timeoutMs != 0) {
        // The hook may queue input or call wake; both are checked again after it returns.
        if (m_starved)
            m_starved();
        if (m_woken.exchange(false))
            return stamped(EventType::Wake, 0);
        if (m_events.empty()) {
            std::string wait
                = timeoutMs < 0 ? "without a time limit" : "for " + std::to_string(timeoutMs) + " ms";
            // An empty queue after the hook ends the wait with InputStarved, its message giving
            // the timeout and m_now.
            throw InputStarved("the program waited " + wait + " at " + std::to_string(m_now)
                + " ms for input that the test never gave");
        }
    }
    while (!m_events.empty()) {
        Pending next = std::move(m_events.front());
        m_events.pop_front();
        // Events addressed to a window are delivered as they are, even if that window no longer
        // exists.
        if (!next.atPointer)
            return std::move(next.event);
        // A press over none of the program's windows goes to some other program.
        Point screen = next.event.position;
        // The window is looked up at delivery, so raises, moves and hides done before then decide
        // who gets the pointer event; its position then becomes relative to that window's content.
        next.event.window = windowAt(screen);
        if (const NativeWindow* w = window(next.event.window)) {
            // Example: a press at screen (150, 90) over a window at (40, 40) arrives at (110, 50).
            next.event.position = {screen.x - w->position.x, screen.y - w->position.y};
            return std::move(next.event);
        }
    }
    // Reached when the queue held only pointer events that missed every window, whatever the
    // timeout.
    return std::nullopt;
}

WindowId MemoryDisplay::windowAt(Point screen) const
{
    // Searches top first and skips hidden and minimized windows, so the topmost shown window
    // containing the point wins; 0 when none does.
    for (WindowId id : m_stacking) {
        const NativeWindow* w = window(id);
        if (!w || !w->visible || w->minimized)
            continue;
        // long long keeps the difference from overflowing for extreme coordinates.
        long long dx = static_cast<long long>(screen.x) - w->position.x;
        long long dy = static_cast<long long>(screen.y) - w->position.y;
        if (dx >= 0 && dy >= 0 && dx < w->size.width && dy < w->size.height)
            return id;
    }
    return 0;
}

Event MemoryDisplay::stamped(EventType type, WindowId id) const
{
    Event e;
    e.type = type;
    e.window = id;
    // The time is m_now as it stands; queuing an event does not advance it.
    e.time = m_now;
    return e;
}

void MemoryDisplay::push(Event event)
{
    m_events.push_back(Pending {std::move(event)});
}

void MemoryDisplay::queueKey(EventType type, std::uint16_t virtualKey, std::uint16_t scanCode, bool extended,
    bool repeat, std::uint16_t modifiers)
{
    // The target is the window focused at queue time, 0 if none, not at delivery.
    Event e = stamped(type, m_focused);
    e.virtualKey = virtualKey;
    e.scanCode = scanCode;
    e.extended = extended;
    e.repeat = repeat;
    e.modifiers = modifiers;
    m_events.push_back(Pending {std::move(e)});
}

void MemoryDisplay::keyDown(
    std::uint16_t virtualKey, std::uint16_t scanCode, bool extended, bool repeat, std::uint16_t modifiers)
{
    queueKey(EventType::KeyDown, virtualKey, scanCode, extended, repeat, modifiers);
}

void MemoryDisplay::keyUp(
    std::uint16_t virtualKey, std::uint16_t scanCode, bool extended, bool repeat, std::uint16_t modifiers)
{
    queueKey(EventType::KeyUp, virtualKey, scanCode, extended, repeat, modifiers);
}

void MemoryDisplay::text(std::u16string text)
{
    Event e = stamped(EventType::Text, m_focused);
    e.text = std::move(text);
    m_events.push_back(Pending {std::move(e)});
}

void MemoryDisplay::queueMouse(
    EventType type, WindowId id, int x, int y, MouseButton button, int clicks, std::uint16_t modifiers)
{
    Event e = stamped(type, id);
    e.position = {x, y};
    e.button = button;
    e.clicks = clicks;
    e.modifiers = modifiers;
    m_events.push_back(Pending {std::move(e)});
}

void MemoryDisplay::mouseDown(
    WindowId id, int x, int y, MouseButton button, int clicks, std::uint16_t modifiers)
{
    queueMouse(EventType::MouseDown, id, x, y, button, clicks, modifiers);
}

void MemoryDisplay::mouseUp(
    WindowId id, int x, int y, MouseButton button, int clicks, std::uint16_t modifiers)
{
    queueMouse(EventType::MouseUp, id, x, y, button, clicks, modifiers);
}

void MemoryDisplay::pointerDown(Point screen, MouseButton button, int clicks, std::uint16_t modifiers)
{
    queueMouse(EventType::MouseDown, 0, screen.x, screen.y, button, clicks, modifiers);
    // Marked so that waitEvent resolves these screen coordinates through windowAt.
    m_events.back().atPointer = true;
}

void MemoryDisplay::pointerUp(Point screen, MouseButton button, int clicks, std::uint16_t modifiers)
{
    queueMouse(EventType::MouseUp, 0, screen.x, screen.y, button, clicks, modifiers);
    m_events.back().atPointer = true;
}

void MemoryDisplay::pointerMove(Point screen, std::uint16_t modifiers)
{
    queueMouse(EventType::MouseMove, 0, screen.x, screen.y, MouseButton::Left, 1, modifiers);
    m_events.back().atPointer = true;
}

void MemoryDisplay::mouseMove(WindowId id, int x, int y, std::uint16_t modifiers)
{
    queueMouse(EventType::MouseMove, id, x, y, MouseButton::Left, 1, modifiers);
}

void MemoryDisplay::wheel(WindowId id, int x, int y, int steps, std::uint16_t modifiers)
{
    Event e = stamped(EventType::MouseWheel, id);
    e.position = {x, y};
    e.wheel = steps;
    e.modifiers = modifiers;
    m_events.push_back(Pending {std::move(e)});
}

void MemoryDisplay::resize(WindowId id, int width, int height)
{
    // The window's size and image change at once; only the Resized event waits in the queue.
    setSize(id, {width, height});
    Event e = stamped(EventType::Resized, id);
    // For an unknown id the event still goes out with the clamped request: resize(id, -5, 20)
    // reports 0x20.
    e.size = find(id) ? find(id)->size : clampSize({width, height});
    m_events.push_back(Pending {std::move(e)});
}

void MemoryDisplay::close(WindowId id)
{
    m_events.push_back(Pending {stamped(EventType::Close, id)});
}

void MemoryDisplay::focus(WindowId id)
{
    // Refocusing the focused window queues only FocusGained; switching from another window queues
    // that window's FocusLost first.
    if (m_focused && m_focused != id)
        m_events.push_back(Pending {stamped(EventType::FocusLost, m_focused)});
    m_focused = id;
    m_events.push_back(Pending {stamped(EventType::FocusGained, id)});
}

// As SDL reports it under a window manager: an iconified window loses the keyboard after it is
// minimised, a restored one gets it back after it is restored.
void MemoryDisplay::minimize(WindowId id)
{
    // The flag hides the window from windowAt; the Minimized event is queued even for an unknown
    // id.
    if (NativeWindow* w = find(id))
        w->minimized = true;
    m_events.push_back(Pending {stamped(EventType::Minimized, id)});
    if (m_focused == id) {
        m_events.push_back(Pending {stamped(EventType::FocusLost, id)});
        m_focused = 0;
    }
}

void MemoryDisplay::restore(WindowId id)
{
    if (NativeWindow* w = find(id))
        w->minimized = false;
    m_events.push_back(Pending {stamped(EventType::Restored, id)});
    // Restoring also focuses the window, queuing FocusLost for any other focused window and then
    // FocusGained.
    focus(id);
}

void MemoryDisplay::setState(WindowId id, WindowState state)
{
    NativeWindow* w = find(id);
    if (!w)
        return;
    if (state == WindowState::Minimized) {
        if (!w->minimized)
            minimize(id);
        return;
    }
    // A minimized window is restored first; asking for Normal stops there, so a window minimized
    // while maximized comes back still maximized.
    if (w->minimized) {
        restore(id);
        if (state == WindowState::Normal)
            return;
    }
    if (w->maximized == (state == WindowState::Maximized))
        return;
    w->maximized = state == WindowState::Maximized;
    Rect to = w->normal;
    if (w->maximized) {
        // Saves the current place so that a later Normal can return to it.
        w->normal = {w->position.x, w->position.y, w->size.width, w->size.height};
        // Example: a window at (40, 40) sized 300x200 is maximized to m_workArea; asking for
        // Normal later moves it back to (40, 40) and resizes it to 300x200, each change queuing
        // Resized.
        to = m_workArea;
    }
    // The move queues no event; only the size change is reported.
    w->position = {to.x, to.y};
    resize(id, to.width, to.height);
}

void MemoryDisplay::quit()
{
    m_events.push_back(Pending {stamped(EventType::Quit, 0)});
}

const Image& MemoryDisplay::screen(WindowId id) const
{
    // Unknown ids get a shared empty image of size 0x0.
    static const Image none;
    const NativeWindow* w = window(id);
    return w ? w->screen : none;
}

bool MemoryDisplay::savePng(WindowId id, const std::string& path) const
{
    const NativeWindow* w = window(id);
    // False for an unknown window or when writePng fails.
    return w && writePng(path, w->screen);
}

} // namespace display
