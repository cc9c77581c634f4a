#pragma once

// Where pixels and input meet the outside: native top-level windows, presenting their pixels,
// input events and the clipboard. Backends: "sdl" (real windows) and "memory" (tests).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace display {

using WindowId = std::uint32_t; // 0 is no window

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// How wide a frame is on each side of what it surrounds.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Insets&) const = default;
};

// Pixels 0x00RRGGBB, rows top-down; stride in pixels.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// What the desktop is told a window is, so that it offers the right caption buttons and handling.
enum class WindowKind : std::uint8_t {
    Normal, // a main window
    Dialog, // a dialog or message box: a fixed size, kept above its owner, no minimise or maximise
};

struct WindowParams {
    std::u16string title;
    Size size; // the native window's content, which the window system draws
    std::optional<Point> position; // none: where the desktop puts new windows
    WindowId owner = 0; // placed over and kept above its owner
    bool resizable = false;
    bool decorated = true; // the desktop draws the caption, borders and close box
    WindowKind kind = WindowKind::Normal;
    // A popup menu: at exactly its position, above every other window, undecorated, with no taskbar
    // entry, and never holding the keyboard (that stays with its owner). Only where placesWindows().
    bool popupMenu = false;
};

// What a top-level window is on the desktop besides shown or hidden.
enum class WindowState : std::uint8_t { Normal, Minimized, Maximized };

enum class MouseButton : std::uint8_t { Left, Right, Middle };

namespace Mod {
inline constexpr std::uint16_t Shift = 1 << 0;
inline constexpr std::uint16_t Ctrl = 1 << 1;
inline constexpr std::uint16_t Alt = 1 << 2;
inline constexpr std::uint16_t Gui = 1 << 3;
inline constexpr std::uint16_t CapsLock = 1 << 4;
inline constexpr std::uint16_t NumLock = 1 << 5;
} // namespace Mod

enum class EventType : std::uint8_t {
    KeyDown,
    KeyUp,
    Text,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    Resized,
    Exposed,
    Close,
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Quit,
    Wake, // Display::wake was called
};

struct Event {
    EventType type = EventType::Quit;
    WindowId window = 0;
    std::uint32_t time = 0; // milliseconds on the display's clock

    // Keys: the platform's virtual-key code and scan code (with the extended-key flag).
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    bool extended = false;
    bool repeat = false;
    std::uint16_t modifiers = 0;

    // Text input, UTF-16.
    std::u16string text;

    // Mouse: position in the window's content, button, click count (2 for a double click), wheel steps.
    Point position;
    MouseButton button = MouseButton::Left;
    int clicks = 1;
    int wheel = 0;

    // Resized: the new content size.
    Size size;
};

class Display {
public:
    virtual ~Display() = default;

    virtual WindowId createWindow(const WindowParams& params) = 0;
    virtual void destroyWindow(WindowId id) = 0;
    virtual void setTitle(WindowId id, std::u16string_view title) = 0;
    // Where the window's content is on the screen: its top-left corner, inside the desktop's frame.
    virtual void setPosition(WindowId id, Point position) = 0;
    virtual Point position(WindowId id) const = 0;
    // The frame the desktop draws around the window's content, as far as it is known: for a window not
    // yet shown, what the desktop expects to draw. None for an undecorated window or a popup menu, and
    // none where the desktop tells nothing of its frames (no window manager; Wayland, where SDL reports
    // none of the decorations it leaves to libdecor).
    virtual Insets frame(WindowId id) const = 0;
    // The frame the desktop would draw around a new window of those parameters.
    virtual Insets frameFor(const WindowParams& params) = 0;
    virtual void setSize(WindowId id, Size size) = 0;
    virtual Size size(WindowId id) const = 0;
    virtual void show(WindowId id) = 0;
    virtual void hide(WindowId id) = 0;
    virtual void raise(WindowId id) = 0; // bring to front and give it the input focus
    // Asks the desktop to iconify, maximise or restore the window. What it does comes back as the
    // events a user's doing would bring (Minimized, Restored, Resized); a desktop that cannot, does
    // nothing.
    virtual void setState(WindowId id, WindowState state) = 0;

    // Shows the window's pixels; only the changed rectangles need to reach the screen.
    virtual void present(WindowId id, const PixelView& pixels, std::span<const Rect> changed) = 0;

    // Waits for the next input event; timeoutMs < 0 waits without limit. None on timeout.
    virtual std::optional<Event> waitEvent(int timeoutMs) = 0;
    // Whether a key or a mouse button has come that waitEvent has not given yet; takes nothing.
    virtual bool inputWaiting() = 0;
    // Ends a wait in progress, or the next one, with a Wake event. Callable from any thread.
    virtual void wake() = 0;
    virtual std::uint32_t now() const = 0;

    // The area of the screen where windows go.
    virtual Rect workArea() const = 0;
    // Whether a window can be put at a screen position the program chooses, so that a popup menu can be
    // a window of its own; where not, the window system draws popups over their owner.
    virtual bool placesWindows() const = 0;

    virtual std::u16string clipboardText() const = 0;
    virtual void setClipboardText(std::u16string_view text) = 0;
};

// "sdl" or "memory". Null, with the reason in *error, when the backend cannot start.
std::unique_ptr<Display> createDisplay(std::string_view backend, std::string* error = nullptr);

} // namespace display
