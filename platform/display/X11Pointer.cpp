/*
 * Ties SDL windows to the X server's own pointer events. nativeOf finds the X window and
 * connection behind an SDL window; takeCoreMotion uses them to change the window's X Input
 * selection, and pointerEvent turns an X event passed on in an SDL system message into a
 * PointerEvent. inputQueued peeks at Xlib's queue without taking anything. Xlib and libXi
 * functions are found by name at run time, and a missing one makes each call do nothing or give
 * none.
 */
#include "X11Pointer.h"

#include "X11Library.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

namespace display::x11 {

namespace {

using GetSelectedEvents = XIEventMask* (*)(::Display*, Window, int*);
using SelectEvents = int (*)(::Display*, Window, XIEventMask*, int);
using Free = int (*)(void*);
using CheckIfEvent = Bool (*)(::Display*, XEvent*, Bool (*)(::Display*, XEvent*, XPointer), XPointer);

} // namespace

std::optional<Native> nativeOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version set to the SDL the program was built with.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return Native {info.info.x11.display, info.info.x11.window};
}

bool inputQueued(_XDisplay* connection)
{
    // Looked up once, on the first call.
    static auto check = function<CheckIfEvent>("XCheckIfEvent");
    if (!connection || !check)
        return false;
    // The test never matches, so nothing leaves the queue; it only notes what it is shown.
    auto note = [](::Display*, XEvent* event, XPointer found) -> Bool {
        // Only buttons 1 to 3 count; wheel steps (buttons 4 and 5) are not input here.
        bool input = event->type == KeyPress || event->type == KeyRelease
            || ((event->type == ButtonPress || event->type == ButtonRelease)
                && event->xbutton.button >= Button1 && event->xbutton.button <= Button3);
        if (input)
            *reinterpret_cast<bool*>(found) = true;
        return False;
    };
    bool found = false;
    XEvent unused;
    check(connection, &unused, note, reinterpret_cast<XPointer>(&found));
    return found;
}

void takeCoreMotion(SDL_Window* window)
{
    std::optional<Native> native = nativeOf(window);
    if (!native)
        return;
    auto selected = inputFunction<GetSelectedEvents>("XIGetSelectedEvents");
    auto select = inputFunction<SelectEvents>("XISelectEvents");
    auto release = function<Free>("XFree");
    if (!selected || !select || !release)
        return;
    int count = 0;
    // One mask per device, count of them; the array is released with XFree once done.
    XIEventMask* masks = selected(native->connection, native->window, &count);
    if (!masks)
        return;
    // Each device's selection stays as SDL made it, but for the motion.
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        // mask_len counts bytes, and the motion bit lies in byte XI_Motion / 8, so a shorter mask
        // cannot hold it and is left alone.
        if (masks[i].mask_len > XI_Motion / 8 && XIMaskIsSet(masks[i].mask, XI_Motion)) {
            XIClearMask(masks[i].mask, XI_Motion);
            changed = true;
        }
    }
    // The whole array is selected again only if a motion bit was cleared, keeping every other bit.
    if (changed)
        select(native->connection, native->window, masks, count);
    release(masks);
}

std::optional<PointerEvent> pointerEvent(const SDL_SysWMmsg& message)
{
    if (message.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& x = message.msg.x11.event;
    PointerEvent event;
    switch (x.type) {
    case ButtonPress:
    case ButtonRelease: {
        event.window = x.xbutton.window;
        event.position = {x.xbutton.x, x.xbutton.y};
        bool pressed = x.type == ButtonPress;
        switch (x.xbutton.button) {
        case Button1:
        case Button2:
        case Button3:
            event.type = pressed ? EventType::MouseDown : EventType::MouseUp;
            // Button1 is left, Button2 middle, Button3 right.
            event.button = x.xbutton.button == Button1 ? MouseButton::Left
                : x.xbutton.button == Button2          ? MouseButton::Middle
                                                       : MouseButton::Right;
            return event;
        case Button4:
        case Button5:
            // A wheel's step is a press and a release of its button: the press is the step.
            if (!pressed)
                return std::nullopt;
            event.type = EventType::MouseWheel;
            // Button4 steps away from the user, so +1; Button5 gives -1.
            event.wheel = x.xbutton.button == Button4 ? 1 : -1;
            return event;
        default:
            return std::nullopt; // sideways wheels and the side buttons
        }
    }
    // Keeps the default type MouseMove.
    case MotionNotify:
        event.window = x.xmotion.window;
        event.position = {x.xmotion.x, x.xmotion.y};
        return event;
    case EnterNotify:
    case LeaveNotify:
        // Crossings that stay also keep the type MouseMove, so entering or leaving reads as a move
        // to the crossing's position.
        if (x.xcrossing.mode == NotifyGrab || x.xcrossing.mode == NotifyUngrab)
            return std::nullopt;
        event.window = x.xcrossing.window;
        event.position = {x.xcrossing.x, x.xcrossing.y};
        return event;
    default:
        return std::nullopt;
    }
}

} // namespace display::x11
