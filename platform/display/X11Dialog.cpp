/*
 * Marks an X11 window as a dialog through the EWMH window type and Motif hints, calling Xlib
 * through functions looked up by name; off X11, or when a lookup fails, it does nothing.
 */
#include "X11Dialog.h"

#include "X11Library.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <array>

namespace display {

namespace {

using InternAtom = Atom (*)(Display*, const char*, Bool);
using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);

// The Motif window manager hints, as the desktops read them: flags, functions, decorations, input
// mode, status.
constexpr long kMotifFunctions = 1L << 0;
constexpr long kMotifDecorations = 1L << 1;
constexpr long kMotifMove = 1L << 2;
constexpr long kMotifClose = 1L << 5;
// The decoration bits live in a different word from the flag bits, so kMotifBorder and
// kMotifDecorations may share 1 << 1.
constexpr long kMotifBorder = 1L << 1;
constexpr long kMotifTitle = 1L << 3;
constexpr long kMotifMenu = 1L << 4;

} // namespace

void describeAsDialog(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    auto intern = x11::function<InternAtom>("XInternAtom");
    auto change = x11::function<ChangeProperty>("XChangeProperty");
    if (!intern || !change)
        return;
    Display* display = info.info.x11.display;
    Window id = info.info.x11.window;

    Atom type = intern(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Format 32 data goes to Xlib as an array of long, here one Atom.
    change(display, id, intern(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&type), 1);

    // The flags mark only the function and decoration fields as valid: moving and closing, with
    // border, title and window menu.
    std::array<long, 5> motif {kMotifFunctions | kMotifDecorations, kMotifMove | kMotifClose,
        kMotifBorder | kMotifTitle | kMotifMenu, 0, 0};
    Atom motifHints = intern(display, "_MOTIF_WM_HINTS", False);
    change(display, id, motifHints, motifHints, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(motif.data()), static_cast<int>(motif.size()));
}

} // namespace display
