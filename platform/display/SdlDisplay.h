#pragma once

// The display on a real desktop through SDL2: each window is a native SDL window, pixels reach it
// through a WindowPresenter, and SDL's events become Events. One SdlDisplay at a time per process.
// A window that cannot be shown, or a display connection that breaks, ends the program with a message.

#include "Display.h"
#include "Image.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
union SDL_Event;
struct _XDisplay;

namespace display {

class WindowPresenter;

class SdlDisplay : public Display {
public:
    // Each side of a window's content is kept within 1..kMaxSide.
    static constexpr int kMaxSide = 8192;

    // Starts SDL's video; null with the reason in *error when there is no display to show windows on.
    // A video driver that shows nothing to a person (SDL's "offscreen" and "dummy") counts as none,
    // unless the user named it in SDL_VIDEODRIVER.
    static std::unique_ptr<SdlDisplay> create(std::string* error);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Window ids are SDL's own window ids (SDL_GetWindowFromID finds the native window).
    WindowId createWindow(const WindowParams& params) override;
    void destroyWindow(WindowId id) override;
    void setTitle(WindowId id, std::u16string_view title) override;
    void setPosition(WindowId id, Point position) override;
    Point position(WindowId id) const override;
    Insets frame(WindowId id) const override;
    // On X11 the window manager's own word (_NET_FRAME_EXTENTS), once for each kind of window.
    Insets frameFor(const WindowParams& params) override;
    void setSize(WindowId id, Size size) override;
    Size size(WindowId id) const override;
    void show(WindowId id) override;
    void hide(WindowId id) override;
    void raise(WindowId id) override;
    void setState(WindowId id, WindowState state) override;
    void present(WindowId id, const PixelView& pixels, std::span<const Rect> changed) override;
    std::optional<Event> waitEvent(int timeoutMs) override;
    bool inputWaiting() override;
    void wake() override;
    std::uint32_t now() const override;
    Rect workArea() const override;
    // Everywhere but on Wayland, where SDL 2.26 has no popup windows and the desktop places windows.
    bool placesWindows() const override;
    std::u16string clipboardText() const override;
    void setClipboardText(std::u16string_view text) override;

    // For tests: what the window shows now, as 0x00RRGGBB; empty for an unknown window.
    Image readPixels(WindowId id) const;

private:
    struct NativeWindow {
        SDL_Window* window = nullptr;
        std::unique_ptr<WindowPresenter> presenter;
        WindowId owner = 0;
        Size reported; // the last size the program knows of, so SDL's pairs of size events give one Resized
        bool popupMenu = false;
        // Where the content is, or is to be when the window is shown, and the desktop's frame around it:
        // SDL's own word on an X window not shown yet is where the frame's corner will go.
        Point position;
        bool placed = false; // the position is the program's or the desktop's, not a guess
        Insets frame;
        std::pair<bool, WindowKind> kind; // resizable, and what the desktop is told the window is
        bool shown = false;
        bool hidden = false; // hidden after it was shown
    };

    SdlDisplay() = default;
    SDL_Window* native(WindowId id) const;
    bool keyboardStaysWith(WindowId id) const;
    std::optional<Event> translate(const SDL_Event& event);
    std::optional<Event> translateX11Pointer(const SDL_Event& event) const;
    // Puts an X window that is not shown where the window manager will frame it around its content's
    // position.
    void placeForMapping(NativeWindow& w);
    // Reads where a shown window's content is, and its frame, from the X server.
    void readPlace(NativeWindow& w);

    std::map<WindowId, NativeWindow> m_windows;
    // On X11 the pointer is read from the X server's events, and each native window found by its X id.
    bool m_x11Pointer = false;
    std::map<unsigned long, WindowId> m_x11Windows;
    _XDisplay* m_x11Connection = nullptr;
    std::uint32_t m_wakeEvent = 0; // SDL's user event type for wake()
    SDL_Window* m_retired = nullptr; // on Wayland: the last window destroyed, hidden until the next goes
    std::map<std::pair<bool, WindowKind>, Insets> m_frames; // the desktop's frame of each kind of window
};

} // namespace display
