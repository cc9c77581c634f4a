// Requests from a screen reader or an automation tool: checked against the tree the client sees,
// posted, and carried out from the message loop as the mouse or the keyboard would.

#include "Accessibility.h"
#include "AccessibleIds.h"
#include "Controls.h"
#include "Desktop.h"
#include "EditControl.h"
#include "EditText.h"
#include "Menu.h"
#include "MenuTracker.h"

#include <algorithm>
#include <deque>
#include <map>

namespace user {

namespace {

enum Request : WPARAM { kChooseMenu = 1, kEditText = 2, kFocus = 3 };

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
    MenuTracker* tracker = desktop().tracker;
    if (tracker && !tracker->bar() && tracker->popupWindow() == hwnd) {
        // An item of a popup of its own: chosen while that popup is still the open one.
        if (menu == tracker->openMenu())
            tracker->chooseItem(menu, static_cast<int>(position));
        return;
    }
    Menu* m = findMenu(menu);
    if (!w || !w->menu || !m || position >= m->items.size() || !reachable(hwnd))
        return;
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
    std::size_t limit = 0;
    AccessibleTextEdit& e = pending.edit;
    if (pending.wholeText) {
        e.start = 0;
        e.end = node->text.size();
    }
    if (!editTextOf(hwnd, &limit) || e.start > e.end || e.end > node->text.size())
        return false;
    bool fits = e.kind == AccessibleTextEdit::Kind::Replace
        ? !holdsNull(e.text) && node->text.size() - (e.end - e.start) + e.text.size() <= limit
        : e.text.empty();
    std::deque<PendingEdit>& queue = pendingEdits()[hwnd];
    if (fits && queue.size() < kMaxPendingEdits
        && PostMessageW(hwnd, kAccessibleRequestMessage, kEditText, static_cast<LPARAM>(id))) {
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
        // The text may have changed since the request: what is in the range now.
        if (const EditText* box = editTextOf(hwnd)) {
            std::u16string_view text = box->text();
            std::size_t start = std::min(e.start, text.size());
            if (std::size_t end = std::min(e.end, text.size()); end > start)
                setClipboardText(text.substr(start, end - start));
        }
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
    return PostMessageW(windowOfAccessible(id), kAccessibleRequestMessage, kFocus, static_cast<LPARAM>(id))
        != FALSE;
}

void runAccessibleRequest(HWND hwnd, WPARAM request, LPARAM id)
{
    switch (request) {
    case kChooseMenu:
        chooseMenu(hwnd, static_cast<AccessibleId>(id));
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

} // namespace user
