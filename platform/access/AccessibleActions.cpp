// Requests from a screen reader or an automation tool: checked against the tree the client sees,
// posted to the model's window, checked again when their turn comes, and carried out from the message
// loop as the mouse or the keyboard would, through the window system's public API.

#include "AccessibleIds.h"
#include "Model.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

namespace a11y {

namespace {

enum Request : WPARAM { kClick = 1, kChooseMenu, kChooseMenuOnceOpen, kEditText, kFocus };

// An edit waiting for its turn: the whole text set anew (as WM_SETTEXT sets it), or an edit of a range.
struct PendingEdit {
    bool wholeText = false;
    AccessibleTextEdit edit;
};

// No more than this many edits wait for one box; a client that sends more is refused until the
// program has caught up.
constexpr std::size_t kMaxPendingEdits = 256;

// The edits waiting for each edit box, in the order they were asked for; each posted request carries
// out the first.
std::map<HWND, std::deque<PendingEdit>>& pendingEdits()
{
    static std::map<HWND, std::deque<PendingEdit>> edits;
    return edits;
}

// The window an object belongs to: its own, or for a menu bar and its items the window of the bar, and
// for the items of a popup of its own the popup's window.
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
    return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && IsWindowEnabled(GetAncestor(hwnd, GA_ROOT));
}

void runRequest(WPARAM request, LPARAM value);
void forgetPendingRequests();

bool post(Request request, AccessibleId id)
{
    return postRequest(request, static_cast<LPARAM>(id), {&runRequest, &forgetPendingRequests});
}

const AccessibleNode* usable(AccessibleId id)
{
    if (!user::initialized())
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

bool holdsNull(std::u16string_view text)
{
    return text.find(u'\0') != std::u16string_view::npos;
}

// Checks an edit against the box as the client sees it (an entry that takes input now, a range within
// its text, a result within its limit) and queues it, to be carried out by a posted request.
bool requestEdit(AccessibleId id, PendingEdit pending)
{
    const AccessibleNode* node = usable(id);
    if (!node || node->role != AccessibleRole::Entry || !node->states.has(AccessibleState::Editable))
        return false;
    HWND hwnd = windowOfAccessible(id);
    auto limit = static_cast<std::size_t>(SendMessageW(hwnd, EM_GETLIMITTEXT, 0, 0));
    AccessibleTextEdit& e = pending.edit;
    if (pending.wholeText) {
        e.start = 0;
        e.end = node->text.size();
    }
    if (!isClass(hwnd, u"EDIT") || e.start > e.end || e.end > node->text.size())
        return false;
    bool fits = e.kind == AccessibleTextEdit::Kind::Replace
        ? !holdsNull(e.text) && node->text.size() - (e.end - e.start) + e.text.size() <= limit
        : e.text.empty();
    std::deque<PendingEdit>& queue = pendingEdits()[hwnd];
    if (fits && queue.size() < kMaxPendingEdits && post(kEditText, id)) {
        queue.push_back(std::move(pending));
        return true;
    }
    if (queue.empty())
        pendingEdits().erase(hwnd);
    return false;
}

void carryOut(HWND hwnd, const PendingEdit& pending)
{
    const AccessibleTextEdit& e = pending.edit;
    if (pending.wholeText) {
        SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
        return;
    }
    using Kind = AccessibleTextEdit::Kind;
    if (e.kind == Kind::Copy) {
        // The range is copied as the box copies a selection, and the selection put back as it was. The
        // text may have changed since the request: what is in the range now.
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        auto caret = static_cast<DWORD>(SendMessageW(hwnd, EM_GETCARETINDEX, 0, 0));
        auto length = static_cast<std::size_t>(GetWindowTextLengthW(hwnd));
        SendMessageW(
            hwnd, EM_SETSEL, std::min(e.start, length), static_cast<LPARAM>(std::min(e.end, length)));
        SendMessageW(hwnd, WM_COPY, 0, 0);
        SendMessageW(hwnd, EM_SETSEL, caret == start ? end : start, static_cast<LPARAM>(caret));
        return;
    }
    SendMessageW(hwnd, EM_SETSEL, e.start, static_cast<LPARAM>(e.end));
    switch (e.kind) {
    case Kind::Replace:
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(e.text.c_str()));
        break;
    case Kind::Cut:
        SendMessageW(hwnd, WM_CUT, 0, 0);
        break;
    case Kind::Paste:
        SendMessageW(hwnd, WM_PASTE, 0, 0);
        break;
    case Kind::Delete:
        SendMessageW(hwnd, WM_CLEAR, 0, 0);
        break;
    default:
        break;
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

bool setAccessibleText(AccessibleId id, std::u16string_view text)
{
    PendingEdit pending;
    pending.wholeText = true;
    pending.edit.kind = AccessibleTextEdit::Kind::Replace;
    pending.edit.text = std::u16string(text);
    return requestEdit(id, std::move(pending));
}

bool editAccessibleText(AccessibleId id, const AccessibleTextEdit& edit)
{
    PendingEdit pending;
    pending.edit = edit;
    return requestEdit(id, std::move(pending));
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
    case kEditText: {
        auto it = pendingEdits().find(hwnd);
        if (it == pendingEdits().end())
            break;
        PendingEdit pending = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty())
            pendingEdits().erase(it);
        if (reachable(hwnd))
            carryOut(hwnd, pending);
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
    std::erase_if(pendingEdits(), [](const auto& entry) { return !IsWindow(entry.first); });
}

} // namespace

} // namespace a11y
