#include "MemoryDisplay.h"

#include <algorithm>

#include "Png.h"

namespace display {

MemoryDisplay::MemoryDisplay() = default;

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
    WindowId id = m_next++;
    NativeWindow w;
    w.params = params;
    w.size = {std::max(params.size.width, 0), std::max(params.size.height, 0)};
    if (params.position) {
        w.position = *params.position;
    } else {
        // New windows cascade from the top-left corner, as a desktop places them.
        w.position = {40 + 30 * m_cascade, 40 + 30 * m_cascade};
        m_cascade = (m_cascade + 1) % 10;
    }
    w.screen = Image {w.size.width, w.size.height,
                      std::vector<std::uint32_t>(static_cast<std::size_t>(w.size.width) * w.size.height, 0)};
    m_windows[id] = std::move(w);
    m_stacking.insert(m_stacking.begin(), id);
    return id;
}

void MemoryDisplay::destroyWindow(WindowId id)
{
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

void MemoryDisplay::setSize(WindowId id, Size size)
{
    NativeWindow* w = find(id);
    if (!w)
        return;
    size = {std::max(size.width, 0), std::max(size.height, 0)};
    Image resized {size.width, size.height,
                   std::vector<std::uint32_t>(static_cast<std::size_t>(size.width) * size.height, 0)};
    for (int y = 0; y < std::min(size.height, w->size.height); ++y)
        for (int x = 0; x < std::min(size.width, w->size.width); ++x)
            resized.pixels[static_cast<std::size_t>(y) * size.width + x] = w->screen.pixel(x, y);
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

void MemoryDisplay::raise(WindowId id)
{
    if (!find(id))
        return;
    std::erase(m_stacking, id);
    m_stacking.insert(m_stacking.begin(), id);
    m_focused = id;
}

void MemoryDisplay::present(WindowId id, const PixelView& pixels, std::span<const Rect> changed)
{
    NativeWindow* w = find(id);
    if (!w || !pixels.pixels)
        return;
    ++m_presents;
    for (const Rect& r : changed) {
        int x0 = std::max({r.x, 0});
        int y0 = std::max({r.y, 0});
        int x1 = std::min({r.x + r.width, pixels.width, w->size.width});
        int y1 = std::min({r.y + r.height, pixels.height, w->size.height});
        if (x1 <= x0 || y1 <= y0)
            continue;
        m_presentedPixels += static_cast<long long>(x1 - x0) * (y1 - y0);
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* src = pixels.pixels + static_cast<std::ptrdiff_t>(y) * pixels.stride + x0;
            std::copy(src, src + (x1 - x0), w->screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w->size.width + x0);
        }
    }
}

std::optional<Event> MemoryDisplay::waitEvent(int timeoutMs)
{
    if (m_events.empty() && timeoutMs != 0) {
        if (m_starved)
            m_starved();
        if (m_events.empty())
            throw InputStarved("the program waited for input that the test never gave");
    }
    if (m_events.empty())
        return std::nullopt;
    Event e = std::move(m_events.front());
    m_events.pop_front();
    if (e.type == EventType::Resized) {
        // The window has its new size by the time the program hears of it.
        if (NativeWindow* w = find(e.window); w && (w->size.width != e.size.width || w->size.height != e.size.height))
            setSize(e.window, e.size);
    }
    return e;
}

void MemoryDisplay::push(Event event) { m_events.push_back(std::move(event)); }

void MemoryDisplay::resize(WindowId id, int width, int height)
{
    Event e;
    e.type = EventType::Resized;
    e.window = id;
    e.time = m_now;
    e.size = {width, height};
    m_events.push_back(e);
}

const Image& MemoryDisplay::screen(WindowId id) const
{
    static const Image none;
    const NativeWindow* w = window(id);
    return w ? w->screen : none;
}

bool MemoryDisplay::savePng(WindowId id, const std::string& path) const
{
    const NativeWindow* w = window(id);
    return w && writePng(path, w->screen);
}

} // namespace display
