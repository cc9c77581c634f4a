#pragma once

// The pointer on X11, read from the X server's own events: each comes with the window it was reported
// to and a position in that window. SDL 2.26 gives a button event the position of the last motion it
// saw and the window it last believed the pointer in; once a popup is open beside its owner, the two
// can belong to different windows, and a press in the popup reads as a press at the same numbers in
// the owner. Nothing off X11.

#include "Display.h"

#include <optional>

struct SDL_Window;
struct SDL_SysWMmsg;
struct _XDisplay;

namespace display::x11 {

// The X window SDL shows a window in, and the connection to the X server it shows it through.
struct Native {
    _XDisplay* connection = nullptr;
    unsigned long window = 0;
};

// None off X11.
std::optional<Native> nativeOf(SDL_Window* window);

// Whether a key, or a press or release of a mouse button, waits among the X server's events that SDL
// has not taken in yet: those Xlib holds and those the connection has for reading. Reads without
// waiting, takes nothing and hands nothing to SDL, which would cost the whole of its own processing.
bool inputQueued(_XDisplay* connection);

// Has the X server report the pointer's motion in the window as core events again. Where the server
// offers multi-touch, SDL asks for the X Input extension's motion events on each window it makes,
// which the server then sends in place of the core ones, and whose details only SDL's own handling
// of them can read.
void takeCoreMotion(SDL_Window* window);

struct PointerEvent {
    unsigned long window = 0; // the X window the server reported it to
    EventType type = EventType::MouseMove; // MouseDown, MouseUp, MouseMove or MouseWheel
    Point position; // in that window, which is where the pointer is only while nothing holds it
    MouseButton button = MouseButton::Left;
    int wheel = 0; // steps away from the user
};

// The pointer event an X event is: a button pressed or released, a wheel turned, the pointer moved or
// crossing into or out of a window. None for anything else, and for crossings that only tell of a
// grab beginning or ending, where the pointer did not move.
std::optional<PointerEvent> pointerEvent(const SDL_SysWMmsg& message);

} // namespace display::x11
