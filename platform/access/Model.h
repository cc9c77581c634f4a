#pragma once

// Inside the accessible model: the window its requests and its own publishing are posted to, the tree
// as a builder makes it, and what the events said has changed since the last publish.

#include "Accessibility.h"

#include <optional>
#include <set>

namespace a11y {

// What the window system's events have said may have changed: the top-level windows whose objects are
// to be read again, the application's list of them, or everything.
struct Changes {
    bool everything = false;
    bool application = false;
    std::set<HWND> windows;
    // Windows that said they are message boxes: alerts, not only dialogs.
    bool any() const { return everything || application || !windows.empty(); }
};

// The tree as the window system's public API shows it now: what changed is read afresh, the rest kept
// from the previous tree. Alerts are the windows the events named as message boxes.
AccessibleTree buildTree(
    const AccessibleTree& previous, const Changes& changes, const std::set<HWND>& alerts);
// What happened between two trees, in the order a screen reader wants to hear it.
std::vector<AccessibleEvent> compareTrees(const AccessibleTree& before, const AccessibleTree& after);

// Requests from outside go to the model's message-only window, and run when their turn comes in the
// message loop: each is handed to the function given with it. The forgetting function is told when the
// model's window goes, and what was posted to it with it.
struct RequestHandlers {
    void (*run)(WPARAM request, LPARAM id) = nullptr;
    void (*forget)() = nullptr;
};
bool postRequest(WPARAM request, LPARAM id, RequestHandlers handlers);

// The window an object belongs to: its own, or for a menu bar and its items the window of the bar, and
// for the items of a popup of its own the popup's window.
HWND ownerWindow(const AccessibleNode& node);
// Input to a window goes where the mouse could reach: it is shown and enabled, and so is its top-level
// window (a modal box disables its owner).
bool reachable(HWND hwnd);
// The object, as the client sees it, if it takes input now.
const AccessibleNode* usable(AccessibleId id);
// Something changed the window that the events have not told of yet: it is read again at the next
// publish.
void noteChanged(HWND hwnd);

// Class names are compared as the platform does, without regard to ASCII case.
bool isClass(HWND hwnd, std::u16string_view name);

// The menu loop running now, as the window system tells of it: its owner, whether it is a popup of its
// own (TrackPopupMenu), and the popup open now with its window.
struct MenuLoop {
    HWND owner = nullptr;
    bool ownPopup = false;
    HWND popupWindow = nullptr;
    HMENU openMenu = nullptr;
};
std::optional<MenuLoop> menuLoop();

} // namespace a11y
