#pragma once

// The display in memory, for tests: windows with fixed-size content, a screen image per window holding
// what was presented, input the test injects, and a clock the test moves.

#include "Display.h"
#include "Image.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace display {

// Thrown when something waits for input that the test never gave.
class InputStarved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MemoryDisplay : public Display {
public:
    // Each side of a window's content is kept within 0..kMaxSide, so an odd size cannot exhaust memory.
    static constexpr int kMaxSide = 8192;

    struct NativeWindow {
        WindowParams params; // as created; params.title follows setTitle
        Point position;
        Insets frame; // the desktop's frame around the content
        Size size;
        bool visible = false;
        bool minimized = false;
        bool maximized = false;
        Rect normal; // where a maximised window goes back to
        Image screen; // what the player would see of the window's content
    };

    MemoryDisplay();

    WindowId createWindow(const WindowParams& params) override;
    void destroyWindow(WindowId id) override;
    void setTitle(WindowId id, std::u16string_view title) override;
    void setPosition(WindowId id, Point position) override;
    Point position(WindowId id) const override;
    Insets frame(WindowId id) const override;
    Insets frameFor(const WindowParams& params) override;
    void setSize(WindowId id, Size size) override;
    Size size(WindowId id) const override;
    void show(WindowId id) override;
    void hide(WindowId id) override;
    void raise(WindowId id) override;
    // As a desktop does it: minimize() and restore() below, or, maximised, the work area's size at its
    // corner and a Resized event.
    void setState(WindowId id, WindowState state) override;
    void present(WindowId id, const PixelView& pixels, std::span<const Rect> changed) override;
    // Events come in the order they were given. An empty queue with a timeout other than 0 asks the
    // starvation handler for more and throws InputStarved if it gave none; waiting never moves the clock.
    std::optional<Event> waitEvent(int timeoutMs) override;
    bool inputWaiting() override;
    void wake() override { m_woken = true; }
    std::uint32_t now() const override { return m_now; }
    Rect workArea() const override { return m_workArea; }
    bool placesWindows() const override { return m_placesWindows; }
    std::u16string clipboardText() const override { return m_clipboard; }
    void setClipboardText(std::u16string_view text) override { m_clipboard = std::u16string(text); }

    // The test's side. Every helper stamps its event with now(); keys and text go to the focused window.
    void push(Event event); // as given, time included
    void keyDown(std::uint16_t virtualKey, std::uint16_t scanCode = 0, bool extended = false,
        bool repeat = false, std::uint16_t modifiers = 0);
    void keyUp(std::uint16_t virtualKey, std::uint16_t scanCode = 0, bool extended = false,
        bool repeat = false, std::uint16_t modifiers = 0);
    void text(std::u16string text);
    void mouseDown(WindowId id, int x, int y, MouseButton button = MouseButton::Left, int clicks = 1,
        std::uint16_t modifiers = 0);
    void mouseUp(WindowId id, int x, int y, MouseButton button = MouseButton::Left, int clicks = 1,
        std::uint16_t modifiers = 0);
    void mouseMove(WindowId id, int x, int y, std::uint16_t modifiers = 0);
    void wheel(WindowId id, int x, int y, int steps, std::uint16_t modifiers = 0);
    // Resizes a window as its user would: the size changes at once and a Resized event follows.
    void resize(WindowId id, int width, int height);
    void close(WindowId id);
    // FocusLost to the window that had the focus (if another), then FocusGained to this one.
    void focus(WindowId id);
    // Iconifies a window as its user would: Minimized, then FocusLost if it had the keyboard.
    void minimize(WindowId id);
    // Restored, then the keyboard as focus() gives it.
    void restore(WindowId id);
    void quit();

    // The pointer as the player moves it over the screen: each event goes to the topmost visible window
    // under the point when it is taken, in that window's coordinates; over none of the windows, nowhere.
    void pointerDown(
        Point screen, MouseButton button = MouseButton::Left, int clicks = 1, std::uint16_t modifiers = 0);
    void pointerUp(
        Point screen, MouseButton button = MouseButton::Left, int clicks = 1, std::uint16_t modifiers = 0);
    void pointerMove(Point screen, std::uint16_t modifiers = 0);

    void advance(std::uint32_t ms) { m_now += ms; }
    void setWorkArea(Rect area) { m_workArea = area; }
    // The frame this desktop draws around decorated windows from now on; none unless a test gives one.
    void setFrame(Insets frame) { m_frame = frame; }
    // A desktop that puts every window where it likes (as Wayland's does), or one that places them.
    void setPlacesWindows(bool places) { m_placesWindows = places; }
    // The topmost visible window whose content holds a screen point; 0 for none.
    WindowId windowAt(Point screen) const;
    // Called when something waits on an empty queue; it may inject more input.
    void setStarvationHandler(std::function<void()> handler) { m_starved = std::move(handler); }

    // An empty image for an unknown window.
    const Image& screen(WindowId id) const;
    // Writes what the window shows as a PNG file; false for an unknown or empty window or a write error.
    bool savePng(WindowId id, const std::string& path) const;
    const NativeWindow* window(WindowId id) const;
    const std::map<WindowId, NativeWindow>& windows() const { return m_windows; }
    // Windows in stacking order, the one on top first.
    const std::vector<WindowId>& stacking() const { return m_stacking; }
    WindowId focused() const { return m_focused; }
    std::size_t presentCount() const { return m_presents; }
    // The sum of the areas of the presented rectangles after clipping to the window.
    long long presentedPixels() const { return m_presentedPixels; }
    std::size_t pendingEvents() const { return m_events.size(); }

private:
    NativeWindow* find(WindowId id);
    Event stamped(EventType type, WindowId id) const;
    void queueKey(EventType type, std::uint16_t virtualKey, std::uint16_t scanCode, bool extended,
        bool repeat, std::uint16_t modifiers);
    void queueMouse(
        EventType type, WindowId id, int x, int y, MouseButton button, int clicks, std::uint16_t modifiers);
    void raiseOwned(WindowId owner);

    struct Pending {
        Event event;
        bool atPointer = false; // window and position come from event.position on the screen, when taken
    };

    std::map<WindowId, NativeWindow> m_windows;
    std::vector<WindowId> m_stacking;
    WindowId m_next = 1;
    WindowId m_focused = 0;
    int m_cascade = 0;
    std::deque<Pending> m_events;
    std::uint32_t m_now = 0;
    Rect m_workArea {0, 0, 1920, 1080};
    bool m_placesWindows = true;
    Insets m_frame;
    std::u16string m_clipboard;
    std::function<void()> m_starved;
    std::atomic<bool> m_woken = false;
    std::size_t m_presents = 0;
    long long m_presentedPixels = 0;
};

} // namespace display
