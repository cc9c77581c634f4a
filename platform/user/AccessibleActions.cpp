// Requests from a screen reader or an automation tool: checked against the tree the client sees,
// posted, and carried out from the message loop as the mouse or the keyboard would.

#include "Accessibility.h"
#include "AccessibleIds.h"
#include "Controls.h"
#include "Desktop.h"
#include "EditControl.h"
#include "Menu.h"
#include "MenuTracker.h"

#include <map>

namespace user {

namespace {

enum Request : WPARAM { kChooseMenu = 1, kSetText = 2, kFocus = 3 };

// The text waiting to be set in each edit box, the latest request's.
std::map<HWND, std::u16string>& pendingTexts()
{
    static std::map<HWND, std::u16string> texts;
    return texts;
}

// The window an object belongs to: its own, or for a menu bar and its items the window of the bar.
HWND ownerWindow(const AccessibleNode& node)
{
    const AccessibleTree& tree = accessibleTree();
    const AccessibleNode* n = &node;
    while (n && !windowOfAccessible(n->id))
        n = tree.find(n->parent);
    return n ? windowOfAccessible(n->id) : nullptr;
}

// Input to a window goes where the mouse could reach: it is shown and enabled, and so is its top-level
// window (a modal box disables its owner).
bool reachable(HWND hwnd)
{
    Window* w = desktop().find(hwnd);
    if (!w || !isReallyVisible(*w) || !w->enabledFlag())
        return false;
    Window* top = desktop().topLevelOf(*w);
    return top && top->enabledFlag();
}

const AccessibleNode* usable(AccessibleId id)
{
    if (!initialized())
        return nullptr;
    const AccessibleNode* node = accessibleTree().find(id);
    if (!node || !node->states.has(AccessibleState::Sensitive))
        return nullptr;
    HWND hwnd = ownerWindow(*node);
    return hwnd && reachable(hwnd) ? node : nullptr;
}

// The position of a popup on its window's menu bar; -1 if it is none of the bar's.
int titleOf(HMENU bar, HMENU popup)
{
    Menu* menu = findMenu(bar);
    if (!menu)
        return -1;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (menu->items[i].popup == popup)
            return static_cast<int>(i);
    }
    return -1;
}

// Chooses an item of one of the window's popups as the mouse does, without showing the popup: the
// menu loop's messages, the popup's update rules, and the command unless the item is grayed then.
void chooseWithoutLoop(HWND hwnd, HMENU bar, HMENU popup, std::size_t position)
{
    int title = titleOf(bar, popup);
    if (title < 0)
        return;
    SendMessageW(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    SendMessageW(
        hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(title), FALSE));
    UINT chosen = 0;
    if (Menu* menu = findMenu(popup); menu && position < menu->items.size()) {
        const MenuItem& item = menu->items[position];
        if (!(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) && !item.popup)
            chosen = item.id;
    }
    if (IsWindow(hwnd))
        SendMessageW(hwnd, WM_EXITMENULOOP, FALSE, 0);
    if (chosen && IsWindow(hwnd))
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

void chooseMenu(HWND hwnd, AccessibleId id)
{
    Window* w = desktop().find(hwnd);
    auto [menu, position] = menuItemOfAccessible(id);
    Menu* m = findMenu(menu);
    if (!w || !w->menu || !m || position >= m->items.size() || !reachable(hwnd))
        return;
    MenuTracker* tracker = desktop().tracker;
    if (tracker && tracker->owner() != hwnd)
        return;
    if (menu == w->menu) {
        // A title opens its popup as a click on it does.
        if (tracker)
            tracker->openTitle(static_cast<int>(position));
        else
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, static_cast<LPARAM>(position));
        return;
    }
    if (tracker)
        tracker->chooseItem(menu, static_cast<int>(position));
    else
        chooseWithoutLoop(hwnd, w->menu, menu, position);
}

} // namespace

bool doAccessibleAction(AccessibleId id, int action)
{
    const AccessibleNode* node = usable(id);
    if (!node || action < 0 || action >= node->actionCount)
        return false;
    HWND hwnd = ownerWindow(*node);
    switch (node->role) {
    case AccessibleRole::PushButton:
        return PostMessageW(hwnd, BM_CLICK, 0, 0) != FALSE;
    case AccessibleRole::Menu:
    case AccessibleRole::MenuItem:
        return PostMessageW(hwnd, kAccessibleRequestMessage, kChooseMenu, static_cast<LPARAM>(id)) != FALSE;
    default:
        return false;
    }
}

bool setAccessibleText(AccessibleId id, std::u16string_view text)
{
    const AccessibleNode* node = usable(id);
    if (!node || node->role != AccessibleRole::Entry || !node->states.has(AccessibleState::Editable))
        return false;
    HWND hwnd = windowOfAccessible(id);
    std::size_t limit = 0;
    if (!editTextOf(hwnd, &limit) || text.size() > limit || text.find(u'\0') != std::u16string_view::npos)
        return false;
    pendingTexts()[hwnd] = std::u16string(text);
    return PostMessageW(hwnd, kAccessibleRequestMessage, kSetText, static_cast<LPARAM>(id)) != FALSE;
}

bool focusAccessible(AccessibleId id)
{
    const AccessibleNode* node = usable(id);
    if (!node || !node->states.has(AccessibleState::Focusable) || !windowOfAccessible(id))
        return false;
    return PostMessageW(windowOfAccessible(id), kAccessibleRequestMessage, kFocus, static_cast<LPARAM>(id))
        != FALSE;
}

void runAccessibleRequest(HWND hwnd, WPARAM request, LPARAM id)
{
    switch (request) {
    case kChooseMenu:
        chooseMenu(hwnd, static_cast<AccessibleId>(id));
        break;
    case kSetText: {
        auto it = pendingTexts().find(hwnd);
        if (it == pendingTexts().end())
            break;
        std::u16string text = std::move(it->second);
        pendingTexts().erase(it);
        if (reachable(hwnd))
            SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        break;
    }
    case kFocus:
        if (reachable(hwnd))
            SetFocus(hwnd);
        break;
    default:
        break;
    }
}

void forgetPendingRequests()
{
    std::erase_if(pendingTexts(), [](const auto& entry) { return !IsWindow(entry.first); });
}

} // namespace user
