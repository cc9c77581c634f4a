#pragma once

// The display in memory, for tests: windows with fixed-size content, a screen image per window holding
// what was presented, input the test injects, and a clock the test moves.

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Display.h"

namespace display {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t pixel(int x, int y) const
    {
        return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    }
};

// Thrown when something waits for input that the test never gave.
class InputStarved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MemoryDisplay : public Display {
public:
    struct NativeWindow {
        WindowParams params;
        Point position;
        Size size;
        bool visible = false;
        Image screen;
    };

    MemoryDisplay();

    WindowId createWindow(const WindowParams& params) override;
    void destroyWindow(WindowId id) override;
    void setTitle(WindowId id, std::u16string_view title) override;
    void setPosition(WindowId id, Point position) override;
    Point position(WindowId id) const override;
    void setSize(WindowId id, Size size) override;
    Size size(WindowId id) const override;
    void show(WindowId id) override;
    void hide(WindowId id) override;
    void raise(WindowId id) override;
    void present(WindowId id, const PixelView& pixels, std::span<const Rect> changed) override;
    std::optional<Event> waitEvent(int timeoutMs) override;
    std::uint32_t now() const override { return m_now; }
    Rect workArea() const override { return m_workArea; }
    std::u16string clipboardText() const override { return m_clipboard; }
    void setClipboardText(std::u16string_view text) override { m_clipboard = std::u16string(text); }

    // The test's side.
    void push(Event event);
    void advance(std::uint32_t ms) { m_now += ms; }
    void setWorkArea(Rect area) { m_workArea = area; }
    void setStarvationHandler(std::function<void()> handler) { m_starved = std::move(handler); }
    // Resizes a window as its user would: the size changes and a Resized event follows.
    void resize(WindowId id, int width, int height);

    const Image& screen(WindowId id) const;
    // Writes what the window shows as a PNG file.
    bool savePng(WindowId id, const std::string& path) const;
    const NativeWindow* window(WindowId id) const;
    const std::map<WindowId, NativeWindow>& windows() const { return m_windows; }
    // Windows in stacking order, the one on top first.
    const std::vector<WindowId>& stacking() const { return m_stacking; }
    WindowId focused() const { return m_focused; }
    std::size_t presentCount() const { return m_presents; }
    long long presentedPixels() const { return m_presentedPixels; }
    std::size_t pendingEvents() const { return m_events.size(); }

private:
    NativeWindow* find(WindowId id);

    std::map<WindowId, NativeWindow> m_windows;
    std::vector<WindowId> m_stacking;
    WindowId m_next = 1;
    WindowId m_focused = 0;
    int m_cascade = 0;
    std::deque<Event> m_events;
    std::uint32_t m_now = 0;
    Rect m_workArea {0, 0, 1920, 1080};
    std::u16string m_clipboard;
    std::function<void()> m_starved;
    std::size_t m_presents = 0;
    long long m_presentedPixels = 0;
};

} // namespace display
