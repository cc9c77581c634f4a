#include "SdlDisplay.h"

#include "FatalDisplayError.h"
#include "KeyMap.h"
#include "SessionBusProbe.h"
#include "Utf8.h"
#include "WaylandConnection.h"
#include "WindowPresenter.h"
#include "X11Dialog.h"
#include "X11Errors.h"
#include "X11Frame.h"
#include "X11Pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <clocale>
#include <cstring>

namespace display {

namespace {

// X keeps window coordinates in 16 bits, and SDL reads some large values as "undefined" or "centred".
int clampCoordinate(int v)
{
    return std::clamp(v, -32768, 32767);
}

Size clampSize(Size size)
{
    return {
        std::clamp(size.width, 1, SdlDisplay::kMaxSide), std::clamp(size.height, 1, SdlDisplay::kMaxSide)};
}

bool sameSize(Size a, Size b)
{
    return a.width == b.width && a.height == b.height;
}

bool onWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "wayland";
}

bool onX11()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "x11";
}

// Whether the desktop draws a frame around the window at all.
bool framed(const WindowParams& params)
{
    return params.decorated && !params.popupMenu;
}

// SDL's video drivers that draw into memory only.
bool showsNothing(std::string_view driver)
{
    for (std::string_view unseen : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(std::string(driver).c_str(), std::string(unseen).c_str()) == 0)
            return true;
    return false;
}

// Whether the driver is one of those the user listed in SDL_VIDEODRIVER (comma-separated, any case).
bool namedByUser(std::string_view driver)
{
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view list = wanted ? wanted : "";
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), driver.size()) == 0)
            return true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

// As long as the start waits for a session bus to answer: a bus answers its hello within milliseconds.
constexpr std::chrono::milliseconds kSessionBusPatience(250);

} // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::create(std::string* error)
{
    // Without the user's locale, Xlib sends a Cyrillic title to the desktop as raw bytes; numbers keep
    // the C format so that nothing else in the program parses or prints them differently.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    // The accelerated path draws the window surface through software OpenGL under Xvfb, many times
    // slower. Where SDL has no window surface without it (Wayland), a renderer takes its place.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window system decides when the program ends, not the last window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL's own capture while a button is down grabs the pointer for the window with the keyboard, not
    // for the one pressed (never a popup menu), and lets it go at the next crossing, the X server's
    // hold on the pressed window with it. Without it, that hold keeps the release for the pressed window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    tolerateDestroyedWindows();
    endWhenTheXServerIsLost();
    keepSessionBusIfItAnswers(kSessionBusPatience);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    // With neither an X server nor a Wayland compositor, SDL settles for a driver that shows nothing,
    // and the program would run on unseen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (showsNothing(driver) && !namedByUser(driver))) {
        if (error)
            *error
                = std::string("neither an X server nor a Wayland compositor answered; SDL offers only its \"")
                + (driver ? driver : "") + "\" video driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_StartTextInput();
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    display->m_wakeEvent = SDL_RegisterEvents(1);
    if (onX11()) {
        display->m_x11Pointer = true;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
            SDL_EventState(type, SDL_IGNORE);
    }
    return display;
}

SdlDisplay::~SdlDisplay()
{
    for (auto& [id, w] : m_windows) {
        w.presenter.reset();
        SDL_DestroyWindow(w.window);
    }
    m_windows.clear();
    if (m_retired)
        SDL_DestroyWindow(m_retired);
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

SDL_Window* SdlDisplay::native(WindowId id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.window;
}

WindowId SdlDisplay::createWindow(const WindowParams& params)
{
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (params.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (!params.decorated)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* owner = native(params.owner);
    if (owner)
        flags |= SDL_WINDOW_SKIP_TASKBAR; // owned windows have no taskbar button of their own
    // On X11 a popup menu is an override-redirect window: the desktop neither moves nor decorates it.
    if (params.popupMenu)
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    // A new X window is framed by the window manager with the frame's corner where the window was put.
    Insets frame = frameFor(params);
    int x = params.position ? clampCoordinate(params.position->x - frame.left)
                            : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    int y = params.position ? clampCoordinate(params.position->y - frame.top)
                            : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    Size size = clampSize(params.size);
    SDL_Window* window = SDL_CreateWindow(toUtf8(params.title).c_str(), x, y, size.width, size.height, flags);
    if (!window)
        endForDisplay(std::string("cannot create a window: ") + SDL_GetError());
    // Before anything else about the window: a renderer may have SDL make the native window anew.
    std::string error;
    std::unique_ptr<WindowPresenter> presenter = WindowPresenter::create(window, &error);
    if (!presenter)
        endForDisplay("cannot show a window on the \"" + std::string(SDL_GetCurrentVideoDriver())
            + "\" video driver: " + error);
    // Marks the window transient for its owner, so the desktop keeps it above; modality is not ours.
    if (owner && !params.popupMenu)
        SDL_SetWindowModalFor(window, owner);
    if (params.kind == WindowKind::Dialog)
        describeAsDialog(window);
    WindowId id = SDL_GetWindowID(window);
    if (m_x11Pointer) {
        if (std::optional<x11::Native> native = x11::nativeOf(window)) {
            m_x11Windows[native->window] = id;
            m_x11Connection = native->connection;
        }
        x11::takeCoreMotion(window);
    }
    NativeWindow& w = m_windows[id];
    w.window = window;
    w.presenter = std::move(presenter);
    w.owner = owner ? params.owner : 0;
    w.reported = size;
    w.popupMenu = params.popupMenu;
    w.frame = frame;
    w.kind = {params.resizable, params.kind};
    if (params.position) {
        w.position = {clampCoordinate(params.position->x), clampCoordinate(params.position->y)};
        w.placed = true;
    }
    return id;
}

void SdlDisplay::destroyWindow(WindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    it->second.presenter.reset();
    SDL_Window* window = it->second.window;
    m_windows.erase(it);
    std::erase_if(m_x11Windows, [&](const auto& entry) { return entry.second == id; });
    if (!onWayland()) {
        SDL_DestroyWindow(window);
        return;
    }
    // libdecor (0.1.1) may still call SDL about a window's frame after SDL 2.26 has freed the window,
    // and SDL then crashes: a window that goes is hidden, and destroyed only when the next one goes.
    SDL_HideWindow(window);
    if (m_retired)
        SDL_DestroyWindow(m_retired);
    m_retired = window;
}

void SdlDisplay::setTitle(WindowId id, std::u16string_view title)
{
    if (SDL_Window* w = native(id))
        SDL_SetWindowTitle(w, toUtf8(title).c_str());
}

void SdlDisplay::setPosition(WindowId id, Point position)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    NativeWindow& w = it->second;
    w.position = {clampCoordinate(position.x), clampCoordinate(position.y)};
    w.placed = true;
    if (!w.shown || w.hidden) {
        placeForMapping(w);
        return;
    }
    // Once the window manager has framed the window, SDL places its content and waits for the move.
    SDL_SetWindowPosition(w.window, w.position.x, w.position.y);
    readPlace(w);
}

void SdlDisplay::placeForMapping(NativeWindow& w)
{
    // SDL moves the X window by the frame it knows of, which may be none yet.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) != 0)
        top = left = 0;
    SDL_SetWindowPosition(w.window, clampCoordinate(w.position.x - w.frame.left + left),
        clampCoordinate(w.position.y - w.frame.top + top));
}

void SdlDisplay::readPlace(NativeWindow& w)
{
    if (!onX11())
        return;
    if (std::optional<Point> p = contentOnScreen(w.window)) {
        w.position = *p;
        w.placed = true;
    }
    if (!w.popupMenu) {
        if (std::optional<Insets> f = frameExtents(w.window)) {
            w.frame = *f;
            m_frames[w.kind] = *f;
        }
    }
}

Point SdlDisplay::position(WindowId id) const
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return {};
    // Where there is no X server, SDL's word is all there is (on Wayland it is 0, 0).
    if (!onX11()) {
        Point p;
        SDL_GetWindowPosition(it->second.window, &p.x, &p.y);
        return p;
    }
    return it->second.position;
}

Insets SdlDisplay::frame(WindowId id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? Insets {} : it->second.frame;
}

Insets SdlDisplay::frameFor(const WindowParams& params)
{
    // Off X11 the desktop's decorations are not known: Wayland's are drawn by libdecor around the
    // content, and SDL tells nothing of them.
    if (!framed(params) || !onX11())
        return {};
    std::pair<bool, WindowKind> kind {params.resizable, params.kind};
    if (auto it = m_frames.find(kind); it != m_frames.end())
        return it->second;
    // The window manager is asked about a window of that kind that is never shown.
    Insets frame;
    SDL_Window* probe = SDL_CreateWindow(
        "", 0, 0, 100, 100, SDL_WINDOW_HIDDEN | (params.resizable ? SDL_WINDOW_RESIZABLE : 0));
    if (probe) {
        if (params.kind == WindowKind::Dialog)
            describeAsDialog(probe);
        frame = requestFrameExtents(probe).value_or(Insets {});
        SDL_DestroyWindow(probe);
    }
    m_frames[kind] = frame;
    return frame;
}

void SdlDisplay::setSize(WindowId id, Size size)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    size = clampSize(size);
    SDL_SetWindowSize(it->second.window, size.width, size.height);
    // The program chose this size; SDL's report of it is no news.
    SDL_GetWindowSize(it->second.window, &it->second.reported.width, &it->second.reported.height);
}

Size SdlDisplay::size(WindowId id) const
{
    Size s;
    if (SDL_Window* w = native(id))
        SDL_GetWindowSize(w, &s.width, &s.height);
    return s;
}

void SdlDisplay::show(WindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    SDL_Window* owner = native(it->second.owner);
    bool ownerHadKeyboard = it->second.popupMenu && owner && SDL_GetKeyboardFocus() == owner;
    // A window hidden and shown again is framed anew where it was.
    if (it->second.hidden && it->second.placed)
        placeForMapping(it->second);
    SDL_ShowWindow(it->second.window);
    // SDL has waited for the window to be mapped, and so framed: its own word on where it went comes
    // only with the events that follow.
    it->second.shown = true;
    it->second.hidden = false;
    readPlace(it->second);
    // SDL can name a Wayland window's owner only once the window is shown; on X11 this repeats what
    // creation did.
    if (owner && !it->second.popupMenu)
        SDL_SetWindowModalFor(it->second.window, owner);
    // Without a window manager SDL gives every window it shows the keyboard: a menu gives it back.
    if (ownerHadKeyboard)
        SDL_SetWindowInputFocus(owner);
}

// A popup menu never holds the keyboard for the program: the keyboard passing between a window and its
// menus is no news, so those focus events are not reported.
bool SdlDisplay::keyboardStaysWith(WindowId id) const
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return false;
    if (it->second.popupMenu)
        return true;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    bool hasMenu = false;
    for (const auto& [menuId, menu] : m_windows) {
        if (!menu.popupMenu || menu.owner != id)
            continue;
        hasMenu = true;
        if (menu.window == focus)
            return true;
    }
    return hasMenu && focus == it->second.window;
}

bool SdlDisplay::placesWindows() const
{
    return !onWayland();
}

void SdlDisplay::hide(WindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    SDL_HideWindow(it->second.window);
    if (it->second.shown)
        it->second.hidden = true;
}

void SdlDisplay::raise(WindowId id)
{
    // Raising alone leaves the focus where it was, for instance nowhere after a second window closed.
    if (SDL_Window* w = native(id)) {
        SDL_RaiseWindow(w);
        SDL_SetWindowInputFocus(w);
    }
}

void SdlDisplay::setState(WindowId id, WindowState state)
{
    SDL_Window* w = native(id);
    if (!w)
        return;
    switch (state) {
    case WindowState::Minimized:
        SDL_MinimizeWindow(w);
        break;
    case WindowState::Maximized:
        SDL_MaximizeWindow(w);
        break;
    case WindowState::Normal:
        SDL_RestoreWindow(w);
        break;
    }
}

void SdlDisplay::present(WindowId id, const PixelView& pixels, std::span<const Rect> changed)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end() || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0
        || pixels.stride < pixels.width)
        return;
    if (!it->second.presenter->present(pixels, changed))
        endForDisplay(std::string("cannot show a window: ") + SDL_GetError());
}

Image SdlDisplay::readPixels(WindowId id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? Image() : it->second.presenter->readPixels();
}

std::optional<Event> SdlDisplay::waitEvent(int timeoutMs)
{
    Uint32 start = SDL_GetTicks();
    for (;;) {
        // Once the connection has broken with events still queued, libdecor's frame plugin (0.1.1),
        // through which SDL 2.26 reads the compositor's events, dispatches them in a loop that never
        // ends: SDL is not asked to read again.
        if (onWayland() && !m_windows.empty() && waylandConnectionLost(m_windows.begin()->second.window))
            endForDisplay("the connection to the Wayland compositor was lost");
        SDL_Event e;
        int got = 0;
        if (timeoutMs == 0) {
            got = SDL_PollEvent(&e);
        } else if (timeoutMs < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            Uint32 elapsed = SDL_GetTicks() - start;
            // Past the deadline, events already queued are still taken, but nothing more is waited for.
            got = elapsed >= static_cast<Uint32>(timeoutMs)
                ? SDL_PollEvent(&e)
                : SDL_WaitEventTimeout(&e, timeoutMs - static_cast<int>(elapsed));
        }
        if (!got)
            return std::nullopt;
        if (std::optional<Event> event = translate(e))
            return event;
    }
}

bool SdlDisplay::inputWaiting()
{
    // SDL's own reading of its connection is the whole of its event processing: on X11 the X server's
    // events are looked at where they wait instead.
    if (!m_x11Pointer)
        SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0
        || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) > 0)
        return true;
    if (!m_x11Pointer)
        return false;
    // The buttons SDL has taken in come among the X server's events it hands on.
    std::vector<SDL_Event> waiting(static_cast<std::size_t>(
        std::max(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT), 0)));
    int count = SDL_PeepEvents(
        waiting.data(), static_cast<int>(waiting.size()), SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    for (int i = 0; i < count; ++i) {
        std::optional<Event> e = translateX11Pointer(waiting[static_cast<std::size_t>(i)]);
        if (e && (e->type == EventType::MouseDown || e->type == EventType::MouseUp))
            return true;
    }
    return x11::inputQueued(m_x11Connection);
}

void SdlDisplay::wake()
{
    if (m_wakeEvent == static_cast<std::uint32_t>(-1))
        return;
    SDL_Event e {};
    e.type = m_wakeEvent;
    SDL_PushEvent(&e);
}

std::optional<Event> SdlDisplay::translate(const SDL_Event& e)
{
    auto make = [&](EventType type, Uint32 window) {
        Event event;
        event.type = type;
        event.window = window;
        event.time = e.common.timestamp;
        return event;
    };
    auto mouseButton = [](Uint8 b) -> std::optional<MouseButton> {
        switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
        }
    };
    if (e.type == m_wakeEvent && m_wakeEvent != static_cast<std::uint32_t>(-1))
        return make(EventType::Wake, 0);
    switch (e.type) {
    case SDL_QUIT:
        // SDL tells of a compositor that went away only this way, as of a SIGTERM or a SIGINT.
        if (!m_windows.empty() && waylandConnectionLost(m_windows.begin()->second.window))
            endForDisplay("the connection to the Wayland compositor was lost");
        return make(EventType::Quit, 0);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!native(e.key.windowID))
            return std::nullopt;
        std::uint16_t modifiers = modifiersFromSdl(e.key.keysym.mod);
        KeyCode key = mapKey(e.key.keysym.scancode, e.key.keysym.sym, modifiers);
        if (!key.virtualKey)
            return std::nullopt;
        Event event = make(e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, e.key.windowID);
        event.virtualKey = key.virtualKey;
        event.scanCode = key.scanCode;
        event.extended = key.extended;
        event.repeat = e.key.repeat != 0;
        event.modifiers = modifiers;
        return event;
    }
    case SDL_TEXTINPUT: {
        if (!native(e.text.windowID))
            return std::nullopt;
        std::u16string text
            = fromUtf8(std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
        if (text.empty())
            return std::nullopt;
        Event event = make(EventType::Text, e.text.windowID);
        event.text = std::move(text);
        event.modifiers = modifiersFromSdl(SDL_GetModState());
        return event;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        std::optional<MouseButton> button = mouseButton(e.button.button);
        if (!button || !native(e.button.windowID))
            return std::nullopt;
        Event event = make(
            e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp, e.button.windowID);
        event.position = {e.button.x, e.button.y};
        event.button = *button;
        event.clicks = std::max<int>(e.button.clicks, 1);
        event.modifiers = modifiersFromSdl(SDL_GetModState());
        return event;
    }
    case SDL_SYSWMEVENT:
        return translateX11Pointer(e);
    case SDL_MOUSEMOTION: {
        if (!native(e.motion.windowID))
            return std::nullopt;
        Event event = make(EventType::MouseMove, e.motion.windowID);
        event.position = {e.motion.x, e.motion.y};
        event.modifiers = modifiersFromSdl(SDL_GetModState());
        return event;
    }
    case SDL_MOUSEWHEEL: {
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (!steps || !native(e.wheel.windowID))
            return std::nullopt;
        Event event = make(EventType::MouseWheel, e.wheel.windowID);
        event.position = {e.wheel.mouseX, e.wheel.mouseY};
        event.wheel = steps;
        event.modifiers = modifiersFromSdl(SDL_GetModState());
        return event;
    }
    case SDL_WINDOWEVENT: {
        auto it = m_windows.find(e.window.windowID);
        if (it == m_windows.end())
            return std::nullopt;
        // Wayland compositors may drop a frame that came while they mapped or configured the window
        // (Weston does, after a dialog is made transient): whatever they say of it, it is shown again.
        if (e.window.event != SDL_WINDOWEVENT_CLOSE && !it->second.presenter->refresh())
            endForDisplay(std::string("cannot show a window: ") + SDL_GetError());
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (it->second.shown && !it->second.hidden)
                readPlace(it->second);
            return std::nullopt;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // A window maximised or restored may have another frame.
            if (it->second.shown && !it->second.hidden)
                readPlace(it->second);
            Size size {e.window.data1, e.window.data2};
            if (sameSize(size, it->second.reported))
                return std::nullopt;
            it->second.reported = size;
            Event event = make(EventType::Resized, e.window.windowID);
            event.size = size;
            return event;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            return make(EventType::Exposed, e.window.windowID);
        case SDL_WINDOWEVENT_CLOSE:
            return make(EventType::Close, e.window.windowID);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (it->second.popupMenu)
                return std::nullopt;
            return make(EventType::FocusGained, e.window.windowID);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (keyboardStaysWith(e.window.windowID))
                return std::nullopt;
            return make(EventType::FocusLost, e.window.windowID);
        case SDL_WINDOWEVENT_MINIMIZED:
            return make(EventType::Minimized, e.window.windowID);
        case SDL_WINDOWEVENT_RESTORED:
            if (it->second.shown && !it->second.hidden)
                readPlace(it->second);
            return make(EventType::Restored, e.window.windowID);
        default:
            return std::nullopt;
        }
    }
    default:
        return std::nullopt;
    }
}

std::optional<Event> SdlDisplay::translateX11Pointer(const SDL_Event& e) const
{
    if (!m_x11Pointer || !e.syswm.msg)
        return std::nullopt;
    std::optional<x11::PointerEvent> pointer = x11::pointerEvent(*e.syswm.msg);
    if (!pointer)
        return std::nullopt;
    auto it = m_x11Windows.find(pointer->window);
    if (it == m_x11Windows.end())
        return std::nullopt;
    Event event;
    event.type = pointer->type;
    event.window = it->second;
    event.time = e.common.timestamp;
    event.position = pointer->position;
    event.button = pointer->button;
    event.wheel = pointer->wheel;
    event.modifiers = modifiersFromSdl(SDL_GetModState());
    return event;
}

std::uint32_t SdlDisplay::now() const
{
    return SDL_GetTicks();
}

Rect SdlDisplay::workArea() const
{
    SDL_Rect r {};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0)
        return {};
    return {r.x, r.y, r.w, r.h};
}

std::u16string SdlDisplay::clipboardText() const
{
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::u16string result = fromUtf8(text);
    SDL_free(text);
    return result;
}

void SdlDisplay::setClipboardText(std::u16string_view text)
{
    SDL_SetClipboardText(toUtf8(text).c_str());
}

} // namespace display
