#pragma once

// The window system's state: the display it draws on, every window, the focus, the active window,
// the mouse capture and the message queue. One per process, as on the platform.

#include "Display.h"
#include "HandleTable.h"
#include "Window.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace user {

class MenuTracker;

// What takes the display's input before it becomes messages, while it runs: the menu loop. True if it
// took the event.
class InputFilter {
public:
    virtual bool handleEvent(const display::Event& event) = 0;

protected:
    ~InputFilter() = default;
};

struct QueuedMessage {
    MSG msg {};
    std::u16string text; // characters typed with a key-down, for TranslateMessage
};

class Desktop {
public:
    explicit Desktop(display::Display& display);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    display::Display& display() { return m_display; }

    // Windows by handle; null for a stale or foreign handle.
    Window* find(HWND hwnd) const;
    Window& create();
    void release(HWND hwnd);
    const std::vector<HWND>& topLevels() const { return m_topLevels; }
    // Windows whose parent is HWND_MESSAGE: in no list of windows but this one.
    std::vector<HWND>& messageOnly() { return m_messageOnly; }
    // A new top-level window goes to the top of its kind: topmost windows lie above all others.
    void addTopLevel(HWND hwnd);
    // An activated top-level window comes to the top of its kind, and the windows it owns with it, still
    // above it.
    void raise(HWND hwnd);
    Window* topLevelOf(Window& w) const;
    Window* byNative(display::WindowId id) const;

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;

    std::deque<QueuedMessage> queue;
    // Input or painting was handed out since the windows were last presented: what it drew is shown
    // before the next message, not when the loop next has nothing to do.
    bool showBeforeNext = false;
    std::optional<int> quitCode;
    DWORD messageTime = 0;
    POINT messagePos {0, 0};

    std::array<bool, 256> keyDown {};
    bool capsLock = false;
    bool numLock = false;
    // Alt or F10 pressed with no other key since: its release enters the menu bar.
    UINT menuKeyPending = 0;
    // The last key a low-level keyboard hook took: the text it typed is dropped with it.
    bool keyTaken = false;

    // The last button press, for double clicks.
    struct Click {
        HWND hwnd = nullptr;
        UINT button = 0;
        DWORD time = 0;
        POINT position {0, 0};
        bool wasDouble = false;
    } lastClick;
    HWND lastMouseWindow = nullptr;

    MenuTracker* tracker = nullptr;
    InputFilter* inputFilter = nullptr; // the tracker's, as the input sees it

private:
    display::Display& m_display;
    HandleTable<Window, HWND> m_windows;
    std::vector<HWND> m_topLevels; // z-order, topmost first
    std::vector<HWND> m_messageOnly;
};

// The process's window system (initialize, shutdown and the rest of its start and end are in User.h).
Desktop& desktop();
void installDesktop(Desktop* desktop); // null: the window system has ended

// Presents the changed parts of every top-level window's surface.
void presentAll();

// Geometry shared by painting, input and the non-client code. A top-level window's non-client area
// holds the desktop's frame, then the menu bar and the edges the window system draws.
RECT nonClientInsets(const Window& w);
// The same for a window of that style that is to be made, whose desktop frame would be that.
RECT nonClientInsetsFor(DWORD style, DWORD exStyle, bool menu, RECT frame);
RECT clientRectOf(const Window& w); // client coordinates: left and top 0
// The window's top-left on its top-level's surface: a top-level window's lies outside it, by its frame.
POINT windowOriginOnSurface(const Window& w);
POINT clientOriginOnSurface(const Window& w);
RECT windowRectOnSurface(const Window& w);
bool isReallyVisible(const Window& w); // it and all its ancestors are visible
gdi::Region visibleClientRegion(const Window& w); // surface coordinates: what of it shows
// Where a context on the client area draws (surface coordinates): children are left out only with
// WS_CLIPCHILDREN, siblings above only with WS_CLIPSIBLINGS, as the platform clips GetDC and BeginPaint.
gdi::Region clientContextRegion(const Window& w);
gdi::Region visibleWindowRegion(const Window& w); // surface coordinates, non-client included
bool isDescendant(HWND ancestor, HWND hwnd); // hwnd is ancestor or inside it

// Painting internals used across the window system.
void invalidateWindow(Window& w, const RECT* rect, bool erase, bool children);
void invalidateNonClient(Window& w);
void markDirty(Window& topLevel, const gdi::Region& region);
int menuBarHeight();
HFONT systemFont(); // the System font, of controls given none
HFONT messageFont(); // the desktop's font of menus and message boxes

// A context on the whole window, non-client area included, for the window system's own drawing.
HDC windowContext(Window& w);
void releaseContext(HWND hwnd, HDC hdc);

// Top-level windows and their native windows.
// Where a top-level window's surface is on the screen, as the desktop has it now: the window's rectangle
// is brought up to date first.
POINT surfaceOnScreen(Window& top);
// The same for a window shown over its owner, or any top-level window, by its rectangle as it stands.
POINT surfaceOrigin(const Window& top);
// What the desktop is told a window of that style is.
display::WindowParams nativeParams(DWORD style, bool popupMenu);
void showTopLevelNative(Window& w, bool show);
// A window shown over its owner went: the owner's area under it is presented again.
void uncoverOwner(Window& w);
// The native window's content took a new size: the surface and the window's rectangle follow it.
void resizeTopLevel(Window& w, int contentWidth, int contentHeight);
// The desktop iconified or restored a top-level window: the window system follows, as ShowWindow
// would, without asking the desktop again.
void followDesktop(Window& w, bool minimized);

} // namespace user
