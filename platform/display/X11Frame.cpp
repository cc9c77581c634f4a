/*
 * Reads the window manager's frame around an SDL window and where the window's content lies on the
 * screen. Every Xlib call goes through a function found by name at run time, and any missing
 * function, or a window that is not an X window, gives none. longProperty reads a list of 32-bit
 * items, which extentsOf turns into Insets. requestFrameExtents checks the root window's
 * _NET_SUPPORTED list and returns extents already set; otherwise it sends the request and waits up
 * to kAnswerTimeMs, peeking at Xlib's queue without taking events SDL still needs.
 */
#include "X11Frame.h"

#include "X11Library.h"
#include "X11Pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <algorithm>
#include <poll.h>
#include <utility>
#include <vector>

namespace display {

namespace {

using InternAtom = Atom (*)(::Display*, const char*, Bool);
using GetWindowProperty = int (*)(::Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
    unsigned long*, unsigned long*, unsigned char**);
using Free = int (*)(void*);
using SendEvent = Status (*)(::Display*, Window, Bool, long, XEvent*);
using Sync = int (*)(::Display*, Bool);
using CheckIfEvent = Bool (*)(::Display*, XEvent*, Bool (*)(::Display*, XEvent*, XPointer), XPointer);
using ConnectionNumber = int (*)(::Display*);
using DefaultRootWindow = Window (*)(::Display*);
using TranslateCoordinates = Bool (*)(::Display*, Window, Window, int, int, int*, int*, Window*);

// How long a window manager that offers to estimate frames is given to answer.
constexpr Uint32 kAnswerTimeMs = 250;

// A property of 32-bit items; empty where the window has none of that type.
std::vector<long> longProperty(::Display* display, Window window, const char* name, Atom type)
{
    auto intern = x11::function<InternAtom>("XInternAtom");
    auto get = x11::function<GetWindowProperty>("XGetWindowProperty");
    auto release = x11::function<Free>("XFree");
    if (!intern || !get || !release)
        return {};
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    // Asks for up to 1024 items from the start without deleting the property; only a reply of
    // format 32 and of the requested type is copied, and Xlib hands such items back as longs, so
    // count longs are read.
    if (get(display, window, intern(display, name, False), 0, 1024, False, type, &actualType, &format, &count,
            &left, &data)
            == Success
        && data && format == 32 && actualType == type) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    // The reply's data is freed even when its type or format did not match.
    if (data)
        release(data);
    return items;
}

std::optional<Insets> extentsOf(const x11::Native& w)
{
    // left, right, top, bottom
    std::vector<long> e = longProperty(w.connection, w.window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // Anything but exactly four items, including an absent property, means no frame is known.
    if (e.size() != 4)
        return std::nullopt;
    // Passed in the order left, top, right, bottom.
    return Insets {
        static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3])};
}

// Shared with notesChange through XCheckIfEvent's pointer argument.
struct Watched {
    Window window;
    Atom property;
    bool seen;
};

// Looks through the events Xlib has queued for the property's change, taking none of them: they stay
// for SDL, which reads the frame from the same change.
Bool notesChange(::Display*, XEvent* event, XPointer arg)
{
    auto* watched = reinterpret_cast<Watched*>(arg);
    if (event->type == PropertyNotify && event->xproperty.window == watched->window
        && event->xproperty.atom == watched->property)
        watched->seen = true;
    // False for every event means XCheckIfEvent removes nothing from the queue.
    return False;
}

} // namespace

std::optional<Insets> requestFrameExtents(SDL_Window* window)
{
    std::optional<x11::Native> w = x11::nativeOf(window);
    auto intern = x11::function<InternAtom>("XInternAtom");
    auto send = x11::function<SendEvent>("XSendEvent");
    auto sync = x11::function<Sync>("XSync");
    auto check = x11::function<CheckIfEvent>("XCheckIfEvent");
    auto connection = x11::function<ConnectionNumber>("XConnectionNumber");
    auto root = x11::function<DefaultRootWindow>("XDefaultRootWindow");
    if (!w || !intern || !send || !sync || !check || !connection || !root)
        return std::nullopt;
    // Only a window manager that says it estimates frames is asked: no other would ever answer.
    Atom request = intern(w->connection, "_NET_REQUEST_FRAME_EXTENTS", False);
    std::vector<long> supported = longProperty(w->connection, root(w->connection), "_NET_SUPPORTED", XA_ATOM);
    // The atom is compared as a long because longProperty returns every item as one.
    if (std::find(supported.begin(), supported.end(), static_cast<long>(request)) == supported.end())
        return std::nullopt;
    if (std::optional<Insets> known = extentsOf(*w))
        return known;

    // The request carries no data beyond its type and window; it goes to the root window with the
    // substructure masks.
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = w->window;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    send(w->connection, root(w->connection), False, SubstructureRedirectMask | SubstructureNotifyMask,
        &message);
    Watched watched {w->window, intern(w->connection, "_NET_FRAME_EXTENTS", False), false};
    Uint32 deadline = SDL_GetTicks() + kAnswerTimeMs;
    // Because notesChange takes nothing, a change found once is found again on every later look;
    // so the first sighting earns one more read, and the second ends the wait.
    for (bool readAgain = false;;) {
        // Flushes the request and brings every pending reply and event into Xlib's queue, so the
        // read and the look below both see an answer that has arrived.
        sync(w->connection, False);
        if (std::optional<Insets> answer = extentsOf(*w))
            return answer;
        XEvent ignored;
        watched.seen = false;
        check(w->connection, &ignored, &notesChange, reinterpret_cast<XPointer>(&watched));
        if (watched.seen) {
            // It changed after it was read, or it changed to something that is no frame.
            if (std::exchange(readAgain, true))
                return std::nullopt;
            continue;
        }
        Uint32 now = SDL_GetTicks();
        if (now >= deadline)
            return std::nullopt;
        // Anything arriving from the server may be the answer.
        pollfd fd {connection(w->connection), POLLIN, 0};
        // Wakes on any data from the server or at the deadline; its result is not needed, as the
        // loop reads again and tests the deadline itself.
        poll(&fd, 1, static_cast<int>(deadline - now));
    }
}

// Only reads the property, without asking the window manager.
std::optional<Insets> frameExtents(SDL_Window* window)
{
    std::optional<x11::Native> w = x11::nativeOf(window);
    return w ? extentsOf(*w) : std::nullopt;
}

std::optional<Point> contentOnScreen(SDL_Window* window)
{
    std::optional<x11::Native> w = x11::nativeOf(window);
    auto translate = x11::function<TranslateCoordinates>("XTranslateCoordinates");
    auto root = x11::function<DefaultRootWindow>("XDefaultRootWindow");
    if (!w || !translate || !root)
        return std::nullopt;
    Point p;
    Window child = 0;
    // Translating the window's own origin (0, 0) into root coordinates gives its content's
    // top-left on the screen; a false return gives none.
    if (!translate(w->connection, w->window, root(w->connection), 0, 0, &p.x, &p.y, &child))
        return std::nullopt;
    return p;
}

} // namespace display
