// The window system's start on a display and its end, with every window destroyed, as the platform's
// begins and ends with the process.

#include "Clipboard.h"
#include "Desktop.h"
#include "KeyboardHooks.h"
#include "Menu.h"
#include "Messages.h"
#include "WinEvents.h"
#include "WindowClass.h"

#include <memory>

namespace user {

namespace {

std::unique_ptr<display::Display> g_ownedDisplay;

} // namespace

void initialize(display::Display& display)
{
    if (initialized())
        shutdown();
    installDesktop(new Desktop(display));
    openInbox(display);
    registerMenuClass();
}

void shutdown()
{
    if (!initialized())
        return;
    closeInbox();
    // Destroy what is left, owners last, as the platform does when a process ends.
    while (!desktop().messageOnly().empty()) {
        HWND h = desktop().messageOnly().back();
        if (!DestroyWindow(h))
            desktop().release(h);
    }
    while (!desktop().topLevels().empty()) {
        HWND h = desktop().topLevels().back();
        if (!DestroyWindow(h))
            desktop().release(h);
    }
    delete &desktop();
    installDesktop(nullptr);
    forgetWinEvents();
    forgetClipboard();
    forgetKeyboardHooks();
    clearClasses();
    g_ownedDisplay.reset();
}

bool startDisplay(std::string* error)
{
    std::unique_ptr<display::Display> d = display::createDisplay("sdl", error);
    if (!d)
        return false;
    initialize(*d);
    g_ownedDisplay = std::move(d);
    return true;
}

} // namespace user
