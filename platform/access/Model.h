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
// model detaches or starts again, and after each publish, to drop what waits for windows that are gone.
struct RequestHandlers {
    void (*run)(WPARAM request, LPARAM id) = nullptr;
    void (*forget)() = nullptr;
};
bool postRequest(WPARAM request, LPARAM id, RequestHandlers handlers);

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
