// Requests from a screen reader or an automation tool: checked against the tree the client sees,
// posted to the model's window, checked again when their turn comes, and carried out from the message
// loop as the mouse or the keyboard would, through the window system's public API.

#include "AccessibleIds.h"
#include "Model.h"

#include <algorithm>
#include <optional>

namespace a11y {

namespace {

enum Request : WPARAM { kClick = 1, kChooseMenu, kChooseMenuOnceOpen, kFocus };

// No more than this many requests wait at once; a client that sends more is refused until the program
// has caught up.
constexpr std::size_t kMaxWaiting = 256;
std::size_t g_waiting = 0;

void runRequest(WPARAM request, LPARAM value);
void forgetRequests();

bool post(Request request, AccessibleId id)
{
    if (g_waiting >= kMaxWaiting
        || !postRequest(request, static_cast<LPARAM>(id), {&runRequest, &forgetRequests}))
        return false;
    ++g_waiting;
    return true;
}

// The position of a popup on its window's menu bar; -1 if it is none of the bar's.
int titleOf(HMENU bar, HMENU popup)
{
    int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i) {
        if (GetSubMenu(bar, i) == popup)
            return i;
    }
    return -1;
}

// The middle of a menu item on the screen.
std::optional<POINT> middleOf(HWND hwnd, HMENU menu, std::size_t position)
{
    RECT r;
    if (!GetMenuItemRect(hwnd, menu, static_cast<UINT>(position), &r))
        return std::nullopt;
    return POINT {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

// A click on a title of the window's menu bar while its menu loop runs: the press the mouse makes there.
void pressTitle(HWND hwnd, HMENU bar, std::size_t position)
{
    if (std::optional<POINT> at = middleOf(hwnd, bar, position))
        PostMessageW(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU),
            MAKELPARAM(static_cast<WORD>(at->x), static_cast<WORD>(at->y)));
}

// A click on an item of the open popup: the release that chooses it, in the popup window's coordinates.
void releaseOnItem(HWND popupWindow, HMENU menu, std::size_t position)
{
    std::optional<POINT> at = middleOf(nullptr, menu, position);
    if (!at)
        return;
    POINT p = *at;
    ScreenToClient(popupWindow, &p);
    PostMessageW(popupWindow, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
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
    auto index = static_cast<UINT>(position);
    if (UINT state = GetMenuState(popup, index, MF_BYPOSITION);
        state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP)))
        chosen = GetMenuItemID(popup, static_cast<int>(index));
    if (IsWindow(hwnd))
        SendMessageW(hwnd, WM_EXITMENULOOP, FALSE, 0);
    if (chosen && IsWindow(hwnd))
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

// A menu item chosen, or a title opened, as a click on it does. While the window's menu loop runs the
// click is posted to the loop's windows; an item of a popup that is not open has its title clicked
// first, and is clicked itself once that popup is open.
void chooseMenu(HWND hwnd, AccessibleId id, bool onceOpen)
{
    auto [menu, position] = menuItemOfAccessible(id);
    std::optional<MenuLoop> loop = menuLoop();
    if (loop && loop->ownPopup && loop->popupWindow == hwnd) {
        // An item of a popup of its own: chosen while that popup is still the open one.
        if (menu == loop->openMenu)
            releaseOnItem(hwnd, menu, position);
        return;
    }
    HMENU bar = GetMenu(hwnd);
    int count = GetMenuItemCount(menu);
    if (!bar || count < 0 || position >= static_cast<std::size_t>(count) || !reachable(hwnd))
        return;
    if (loop && loop->owner != hwnd)
        return;
    if (menu == bar) {
        // A title opens its popup as a click on it does.
        if (loop)
            pressTitle(hwnd, bar, position);
        else
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, static_cast<LPARAM>(position));
        return;
    }
    if (!loop) {
        chooseWithoutLoop(hwnd, bar, menu, position);
    } else if (menu == loop->openMenu) {
        releaseOnItem(loop->popupWindow, menu, position);
    } else if (int title = titleOf(bar, menu); title >= 0 && !onceOpen) {
        pressTitle(hwnd, bar, static_cast<std::size_t>(title));
        post(kChooseMenuOnceOpen, id);
    }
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
        return hwnd && post(kClick, id);
    case AccessibleRole::Menu:
    case AccessibleRole::MenuItem:
        return hwnd && post(kChooseMenu, id);
    default:
        return false;
    }
}

bool focusAccessible(AccessibleId id)
{
    const AccessibleNode* node = usable(id);
    if (!node || !node->states.has(AccessibleState::Focusable) || !windowOfAccessible(id))
        return false;
    return post(kFocus, id);
}

namespace {

void runRequest(WPARAM request, LPARAM value)
{
    g_waiting -= g_waiting > 0 ? 1 : 0;
    auto id = static_cast<AccessibleId>(value);
    const AccessibleNode* node = accessibleTree().find(id);
    HWND hwnd = node ? ownerWindow(*node) : windowOfAccessible(id);
    switch (request) {
    case kClick:
        // Checked again now: a box may have come up over the button since it was asked for.
        if (reachable(hwnd))
            SendMessageW(hwnd, BM_CLICK, 0, 0);
        break;
    case kChooseMenu:
    case kChooseMenuOnceOpen:
        if (hwnd)
            chooseMenu(hwnd, id, request == kChooseMenuOnceOpen);
        break;
    case kFocus:
        if (reachable(hwnd))
            SetFocus(hwnd);
        break;
    default:
        break;
    }
}

// The model's window went, and what was posted to it with it.
void forgetRequests()
{
    g_waiting = 0;
}

} // namespace

} // namespace a11y
