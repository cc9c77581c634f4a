// The accessible tree: read from the windows and menus through the window system's public API, as the
// platform's proxies read its standard controls, and compared with the one read before.

#include "AccessibleIds.h"
#include "Model.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace a11y {

namespace {

// A label as the platform shows it: "&" marks the next character as the mnemonic, "&&" is an ampersand.
std::u16string withoutMnemonic(std::u16string_view text)
{
    // Copies the label character by character; a lone "&" is dropped and "&&" becomes one "&". For
    // example "&&Save &As" gives "&Save As": the pair at the start yields "&" and skips its second
    // half, and the "&" before "A" is skipped. A trailing "&" is dropped as well.
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out.push_back(u'&');
            else
                continue;
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// A menu item's name: its text before the shortcut that follows a tab, without the mnemonic marker.
std::u16string menuItemName(std::u16string_view text)
{
    // With no tab, find gives npos and substr keeps the whole text. For example "&Open\tCtrl+O"
    // becomes "Open".
    return withoutMnemonic(text.substr(0, text.find(u'\t')));
}

RECT screenRect(HWND hwnd)
{
    // Stays all zero when GetWindowRect fails, so a window that has gone gets empty bounds.
    RECT r {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    return r;
}

std::u16string windowText(HWND hwnd)
{
    // One more than the length for the terminator GetWindowTextW writes, then cut to the count it
    // really copied. The result is right even if the text got shorter between the two calls.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string menuText(HMENU menu, UINT position)
{
    // The first call, with no buffer, only measures. std::max keeps a failing call from giving a
    // negative size, and the extra slot is for the terminator.
    int length = GetMenuStringW(menu, position, nullptr, 0, MF_BYPOSITION);
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(
        GetMenuStringW(menu, position, text.data(), static_cast<int>(text.size()), MF_BYPOSITION)));
    return text;
}

DWORD styleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

// The item of a menu that the menu loop has selected; -1 for none.
int hilitedItem(HMENU menu)
{
    // Scans by position and returns the first item with MF_HILITE. An invalid menu gives a count
    // of -1, so the loop never runs and the result is -1.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
            return i;
    }
    return -1;
}

} // namespace

std::optional<MenuLoop> menuLoop()
{
    // GetGUIThreadInfo with thread 0 reads the foreground thread. Without GUI_INMENUMODE no menu
    // loop runs, and the result is empty.
    GUITHREADINFO info {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(0, &info) || !(info.flags & GUI_INMENUMODE))
        return std::nullopt;
    MenuLoop loop;
    loop.owner = info.hwndMenuOwner;
    loop.ownPopup = (info.flags & GUI_POPUPMENUMODE) != 0;
    // Takes the first visible top-level window of the menu popup class and stops enumerating there
    // by returning FALSE. Its menu handle comes from MN_GETHMENU. If none is visible, popupWindow
    // and openMenu keep MenuLoop's own defaults.
    EnumWindows(
        [](HWND h, LPARAM param) -> BOOL {
            if (!isClass(h, u"#32768") || !IsWindowVisible(h))
                return TRUE;
            auto& l = *reinterpret_cast<MenuLoop*>(param);
            l.popupWindow = h;
            l.openMenu = reinterpret_cast<HMENU>(SendMessageW(h, MN_GETHMENU, 0, 0));
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&loop));
    return loop;
}

bool isClass(HWND hwnd, std::u16string_view name)
{
    // Class names are compared case-insensitively, for ASCII letters only. The copied length n
    // must equal the name's length exactly, so a longer class that shares a prefix does not match.
    char16_t buffer[64];
    int n = GetClassNameW(hwnd, buffer, 64);
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
    return static_cast<std::size_t>(n) == name.size()
        && std::equal(
            name.begin(), name.end(), buffer, [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
}

class AccessibleTreeBuilder {
public:
    AccessibleTreeBuilder(
        const AccessibleTree& previous, const Changes& changes, const std::set<HWND>& alerts)
        : m_previous(previous)
        , m_changes(changes)
        , m_alerts(alerts)
    { }

    AccessibleTree build()
    {
        // The application node is made first, even when nothing else can be read. Its name comes
        // from the program's short name, each byte widened to one char16_t.
        AccessibleNode& app = m_tree.m_nodes[kAccessibleApplication];
        app.id = kAccessibleApplication;
        app.role = AccessibleRole::Application;
        app.name = u"";
        if (program_invocation_short_name)
            for (const char* c = program_invocation_short_name; *c; ++c)
                app.name.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
        // Without an initialized window system, the tree holds the application node alone.
        if (!user::initialized())
            return std::move(m_tree);
        m_loop = menuLoop();
        // Top-level windows keep the order in which they came, as the platform lists them, not the
        // stacking order, which changes with every activation.
        std::vector<HWND> stacked;
        EnumWindows(
            [](HWND h, LPARAM param) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(param)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&stacked));
        // Windows the previous tree had come first, in their previous order, provided they are
        // still listed. New ones follow, walking EnumWindows' list backwards, so the bottom of the
        // stacking order comes first. For example, previous [A, B] with stacking [C, B, A] gives
        // A, B, C.
        std::vector<HWND> order;
        if (const AccessibleNode* before = m_previous.find(kAccessibleApplication)) {
            for (AccessibleId id : before->children) {
                HWND h = windowOfAccessible(id);
                if (listed(h))
                    order.push_back(h);
            }
        }
        for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
            if (listed(*it) && std::find(order.begin(), order.end(), *it) == order.end())
                order.push_back(*it);
        }
        std::vector<AccessibleId> children;
        // A window that changed is read again. Any other is copied with its whole subtree from the
        // previous tree.
        for (HWND h : order)
            children.push_back(
                fresh(h) ? addWindow(h, kAccessibleApplication) : keep(accessibleIdOfWindow(h)));
        // A popup of its own is appended after every window, so it is the application's last
        // child.
        if (m_loop && m_loop->ownPopup && m_loop->openMenu && IsWindow(m_loop->popupWindow))
            children.push_back(addPopupMenu());
        m_tree.m_nodes[kAccessibleApplication].children = std::move(children);
        // Runs last, once every node exists, since it looks up the chosen focus id among them.
        markFocus();
        return std::move(m_tree);
    }

private:
    // Every shown top-level window but the popup menus: a menu bar's popup shows its items under the
    // bar, and a popup of its own is added after the windows.
    static bool listed(HWND h)
    {
        return IsWindow(h) && !(styleOf(h) & WS_CHILD) && (styleOf(h) & WS_VISIBLE) && !isClass(h, u"#32768");
    }

    // Whether a window's objects are read again, or kept as the previous tree has them.
    bool fresh(HWND h) const
    {
        // For example, with a change noted only for window W, the tree reads W again and keeps the
        // others, unless they are missing from the previous tree. Being missing forces a read, so
        // keep() only ever sees ids the previous tree has.
        return m_changes.everything || m_changes.windows.contains(h)
            || !m_previous.find(accessibleIdOfWindow(h));
    }

    // A window's objects as they were: none of them holds the focus until it is marked again.
    AccessibleId keep(AccessibleId id)
    {
        // Recursive, so every node under the id is copied as well. Focused is cleared here because
        // markFocus sets it on exactly one node afterwards.
        const AccessibleNode* node = m_previous.find(id);
        AccessibleNode& copy = m_tree.m_nodes[id] = *node;
        copy.states.set(AccessibleState::Focused, false);
        for (AccessibleId child : node->children)
            keep(child);
        return id;
    }

    AccessibleId addWindow(HWND h, AccessibleId parent)
    {
        AccessibleId id = accessibleIdOfWindow(h);
        AccessibleNode node;
        node.id = id;
        node.parent = parent;
        node.bounds = screenRect(h);
        DWORD style = styleOf(h);
        // Visible is the window's own WS_VISIBLE bit. Showing also needs every ancestor shown, as
        // IsWindowVisible checks.
        bool visible = (style & WS_VISIBLE) != 0;
        bool enabled = IsWindowEnabled(h) != FALSE;
        bool showing = IsWindowVisible(h) != FALSE;
        node.states.set(AccessibleState::Visible, visible);
        node.states.set(AccessibleState::Showing, showing);
        node.states.set(AccessibleState::Enabled, enabled);
        // Sensitive follows enabled. usable() refuses any node without it, so a disabled control
        // takes no actions or edits.
        node.states.set(AccessibleState::Sensitive, enabled);
        std::u16string text = windowText(h);
        if (!(style & WS_CHILD)) {
            HWND owner = GetWindow(h, GW_OWNER);
            // An alert from the hook wins over the dialog class, and the dialog class wins over a
            // caption. WS_CAPTION is two bits, and both must be set for a Frame.
            if (m_alerts.contains(h))
                node.role = AccessibleRole::Alert;
            else if (isClass(h, u"#32770"))
                node.role = AccessibleRole::Dialog;
            else if ((style & WS_CAPTION) == WS_CAPTION)
                node.role = AccessibleRole::Frame;
            else
                node.role = AccessibleRole::Window;
            node.name = text;
            node.states.set(AccessibleState::Focusable);
            node.states.set(AccessibleState::Active, GetActiveWindow() == h);
            node.states.set(AccessibleState::Iconified, IsIconic(h) != FALSE);
            node.states.set(AccessibleState::Resizable, (style & WS_THICKFRAME) != 0);
            // A box is modal while the owner it disabled waits for it.
            bool box = node.role == AccessibleRole::Dialog || node.role == AccessibleRole::Alert;
            // For example, a dialog whose owner is disabled while the dialog itself is enabled is
            // Modal. Once it closes and the owner is enabled again, Modal goes off.
            node.states.set(AccessibleState::Modal, box && owner && !IsWindowEnabled(owner) && enabled);
        } else if (isClass(h, u"BUTTON")) {
            node.role = AccessibleRole::PushButton;
            node.name = withoutMnemonic(text);
            node.states.set(AccessibleState::Focusable);
            // Default only when the button's type bits equal BS_DEFPUSHBUTTON.
            node.states.set(AccessibleState::Default, (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            // One action, the index doAccessibleAction accepts. It posts a BM_CLICK.
            node.actionCount = 1;
        } else if (isClass(h, u"EDIT")) {
            node.role = AccessibleRole::Entry;
            node.states.set(AccessibleState::Focusable);
            node.states.set(AccessibleState::Editable);
            node.states.set(AccessibleState::SingleLine);
            node.hasText = true;
            node.text = text;
            DWORD start = 0;
            DWORD end = 0;
            SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            node.selectionStart = start;
            node.selectionEnd = end;
            // The caret comes from its own message, since EM_GETSEL alone does not tell which end
            // of the selection holds it. compareText reports its moves.
            node.caret = static_cast<std::size_t>(SendMessageW(h, EM_GETCARETINDEX, 0, 0));
        } else if (isClass(h, u"STATIC")) {
            node.role = AccessibleRole::Label;
            // With SS_NOPREFIX the control shows "&" as it is, so the text is kept unchanged.
            node.name = (style & SS_NOPREFIX) ? text : withoutMnemonic(text);
            node.hasText = true;
            node.text = node.name;
        } else {
            node.role = AccessibleRole::Panel;
            node.name = text;
        }
        // The menu bar comes before any child window among a top-level window's children.
        if (!(style & WS_CHILD) && IsMenu(GetMenu(h)))
            node.children.push_back(addMenuBar(h, id, showing));
        // The children in the order they were made, which is the order of the tab stops: the reverse of
        // the stacking order, topmost first.
        std::vector<HWND> children;
        // GW_CHILD starts at the top of the stacking order, and each child is put at the front.
        // For example, stacking C1, C2, C3 gives C3, C2, C1.
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            children.insert(children.begin(), c);
        AccessibleId previous = 0;
        for (HWND c : children) {
            // Recursive, so each child's whole subtree is in the tree before labelByPrevious looks
            // at the child.
            AccessibleId child = addWindow(c, id);
            node.children.push_back(child);
            labelByPrevious(previous, child);
            previous = child;
        }
        m_tree.m_nodes[id] = std::move(node);
        return id;
    }

    // A key box on the setup panel is made just after its direction's button, which names it.
    void labelByPrevious(AccessibleId previous, AccessibleId id)
    {
        auto label = m_tree.m_nodes.find(previous);
        AccessibleNode& node = m_tree.m_nodes[id];
        // Only an Entry with no name of its own takes a label. It takes it from the sibling just
        // before it, and only when that sibling is a Label or a PushButton. The first child has no
        // such sibling.
        if (label == m_tree.m_nodes.end() || node.role != AccessibleRole::Entry || !node.name.empty())
            return;
        if (label->second.role != AccessibleRole::Label && label->second.role != AccessibleRole::PushButton)
            return;
        node.labelledBy = previous;
        // The link is kept both ways: labelledBy on the entry, and labelFor on the label.
        label->second.labelFor.push_back(id);
    }

    AccessibleId addMenuBar(HWND h, AccessibleId parent, bool showing)
    {
        AccessibleId id = accessibleIdOfMenuBar(h);
        AccessibleNode node;
        node.id = id;
        node.parent = parent;
        node.role = AccessibleRole::MenuBar;
        RECT windowRect = screenRect(h);
        // The bar's bounds are the top strip of the window's rectangle, one menu-bar height tall.
        node.bounds = {
            windowRect.left, windowRect.top, windowRect.right, windowRect.top + GetSystemMetrics(SM_CYMENU)};
        node.states.set(AccessibleState::Visible);
        node.states.set(AccessibleState::Showing, showing);
        node.states.set(AccessibleState::Enabled);
        node.states.set(AccessibleState::Sensitive);
        HMENU bar = GetMenu(h);
        // A title is selected only when this window's own bar loop runs. Otherwise -1 selects
        // none.
        bool tracking = m_loop && m_loop->owner == h && !m_loop->ownPopup;
        node.children = addMenuItems(bar, h, id, showing, true, tracking ? hilitedItem(bar) : -1);
        m_tree.m_nodes[id] = std::move(node);
        return id;
    }

    // A popup of its own (an edit box's context menu) is a top-level object while it is open.
    AccessibleId addPopupMenu()
    {
        // The id uses the window kind for the popup window's handle. ownerWindow then stops at
        // this node for its items, and chooseMenu takes that popup-window case for them.
        AccessibleId id = accessibleIdOfWindow(m_loop->popupWindow);
        AccessibleNode node;
        node.id = id;
        node.parent = kAccessibleApplication;
        node.role = AccessibleRole::PopupMenu;
        node.bounds = screenRect(m_loop->popupWindow);
        for (AccessibleState s : {AccessibleState::Visible, AccessibleState::Showing,
                 AccessibleState::Enabled, AccessibleState::Sensitive})
            node.states.set(s);
        // Placed with no window, since the popup's items are read from its own handle.
        node.children
            = addMenuItems(m_loop->openMenu, nullptr, id, true, true, hilitedItem(m_loop->openMenu));
        m_tree.m_nodes[id] = std::move(node);
        return id;
    }

    // The items of a menu; those of the bar and of an open popup are showing, with their places on the
    // screen.
    std::vector<AccessibleId> addMenuItems(
        HMENU handle, HWND window, AccessibleId parent, bool showing, bool placed, int selected)
    {
        std::vector<AccessibleId> ids;
        int total = GetMenuItemCount(handle);
        // Capped at kMaxAccessibleMenuItems because an item's id keeps its position in the low 16
        // bits. A failing count of -1 gives no items.
        std::size_t count
            = std::min<std::size_t>(static_cast<std::size_t>(std::max(total, 0)), kMaxAccessibleMenuItems);
        for (std::size_t i = 0; i < count; ++i) {
            auto position = static_cast<UINT>(i);
            UINT state = GetMenuState(handle, position, MF_BYPOSITION);
            HMENU popup = GetSubMenu(handle, static_cast<int>(i));
            AccessibleId id = accessibleIdOfMenuItem(handle, i);
            AccessibleNode node;
            node.id = id;
            node.parent = parent;
            bool separator = (state & MF_SEPARATOR) != 0;
            // A separator stays a Separator even if it has a submenu.
            node.role = separator ? AccessibleRole::Separator
                : popup           ? AccessibleRole::Menu
                                  : AccessibleRole::MenuItem;
            node.name = menuItemName(menuText(handle, position));
            if (placed)
                GetMenuItemRect(window, handle, position, &node.bounds);
            bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
            node.states.set(AccessibleState::Visible);
            node.states.set(AccessibleState::Showing, showing);
            node.states.set(AccessibleState::Enabled, enabled);
            node.states.set(AccessibleState::Sensitive, enabled);
            if (!separator) {
                node.states.set(AccessibleState::Selectable);
                node.states.set(AccessibleState::Focusable);
                // Separators get no action and cannot be focused or selected.
                node.actionCount = 1;
            }
            // selected is -1 when nothing is highlighted, which matches no position.
            node.states.set(AccessibleState::Selected, static_cast<int>(i) == selected);
            if (popup) {
                // A submenu's items are showing only when its parent is showing and its popup is
                // the loop's open menu. For example, File's items are not showing while Edit's
                // popup is open.
                bool open = showing && m_loop && m_loop->openMenu == popup;
                node.children = addMenuItems(popup, nullptr, id, open, open, open ? hilitedItem(popup) : -1);
            }
            m_tree.m_nodes[id] = std::move(node);
            ids.push_back(id);
        }
        return ids;
    }

    // The keyboard focus: on the menu's selection while a menu loop runs, else on the focus window.
    void markFocus()
    {
        AccessibleId focused = 0;
        if (m_loop) {
            // A popup of its own has no bar, so only its open menu's highlight counts there.
            HMENU bar = m_loop->ownPopup ? nullptr : GetMenu(m_loop->owner);
            if (int item = m_loop->openMenu ? hilitedItem(m_loop->openMenu) : -1; item >= 0)
                focused = accessibleIdOfMenuItem(m_loop->openMenu, static_cast<std::size_t>(item));
            else if (int title = bar ? hilitedItem(bar) : -1; title >= 0)
                focused = accessibleIdOfMenuItem(bar, static_cast<std::size_t>(title));
        }
        // Falls back to the focus window when no item is highlighted or the item's id is not in
        // the tree. With neither, no node is marked, and m_focused keeps the default it was built
        // with.
        if (!m_tree.m_nodes.contains(focused))
            focused = GetFocus() ? accessibleIdOfWindow(GetFocus()) : 0;
        auto it = m_tree.m_nodes.find(focused);
        if (it == m_tree.m_nodes.end())
            return;
        it->second.states.set(AccessibleState::Focused);
        m_tree.m_focused = focused;
    }

    const AccessibleTree& m_previous;
    const Changes& m_changes;
    const std::set<HWND>& m_alerts;
    AccessibleTree m_tree;
    std::optional<MenuLoop> m_loop;
};

AccessibleTree buildTree(const AccessibleTree& previous, const Changes& changes, const std::set<HWND>& alerts)
{
    return AccessibleTreeBuilder(previous, changes, alerts).build();
}

namespace {

using Kind = AccessibleEvent::Kind;

int indexIn(const std::vector<AccessibleId>& list, AccessibleId id)
{
    auto it = std::find(list.begin(), list.end(), id);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

AccessibleEvent event(Kind kind, AccessibleId node)
{
    AccessibleEvent e;
    e.kind = kind;
    e.node = node;
    return e;
}

AccessibleEvent stateEvent(AccessibleId node, AccessibleState state, bool on)
{
    AccessibleEvent e = event(Kind::StateChanged, node);
    e.state = state;
    e.on = on;
    return e;
}

void compareText(const AccessibleNode& a, const AccessibleNode& b, std::vector<AccessibleEvent>& out)
{
    // Only text-bearing nodes on both sides are compared. Edit boxes and labels have text.
    if (!a.hasText || !b.hasText)
        return;
    if (a.text != b.text) {
        // The shared prefix and suffix bound the change. The suffix is limited to shorter - prefix
        // so the two never overlap. For example "abcd" to "abXd" gives prefix 2 and suffix 1. That
        // is "c" removed at 2, then "X" inserted at 2.
        std::size_t prefix = 0;
        std::size_t shorter = std::min(a.text.size(), b.text.size());
        while (prefix < shorter && a.text[prefix] == b.text[prefix])
            ++prefix;
        std::size_t suffix = 0;
        // For example "aa" to "aaa" gives prefix 2 and a suffix of at most 0, so "a" is inserted
        // at 2.
        while (suffix < shorter - prefix
            && a.text[a.text.size() - 1 - suffix] == b.text[b.text.size() - 1 - suffix])
            ++suffix;
        // Never between the halves of a surrogate pair.
        auto low = [](char16_t c) { return c >= 0xDC00 && c < 0xE000; };
        // When the cut falls on a low surrogate, the prefix steps back so the whole pair goes into
        // the changed range. The suffix does the same below.
        while (prefix > 0
            && ((prefix < a.text.size() && low(a.text[prefix]))
                || (prefix < b.text.size() && low(b.text[prefix]))))
            --prefix;
        while (suffix > 0
            && ((a.text.size() - suffix < a.text.size() && low(a.text[a.text.size() - suffix]))
                || (b.text.size() - suffix < b.text.size() && low(b.text[b.text.size() - suffix]))))
            --suffix;
        if (a.text.size() > prefix + suffix) {
            AccessibleEvent e = event(Kind::TextRemoved, b.id);
            e.offset = prefix;
            e.text = a.text.substr(prefix, a.text.size() - prefix - suffix);
            out.push_back(std::move(e));
        }
        if (b.text.size() > prefix + suffix) {
            AccessibleEvent e = event(Kind::TextInserted, b.id);
            e.offset = prefix;
            e.text = b.text.substr(prefix, b.text.size() - prefix - suffix);
            out.push_back(std::move(e));
        }
    }
    // A text change is also told as a caret move, even if the caret's offset is unchanged.
    if (a.caret != b.caret || a.text != b.text) {
        AccessibleEvent e = event(Kind::CaretMoved, b.id);
        e.offset = b.caret;
        out.push_back(std::move(e));
    }
    if (a.selectionStart != b.selectionStart || a.selectionEnd != b.selectionEnd)
        out.push_back(event(Kind::TextSelectionChanged, b.id));
}

// What happened between two trees, in the order a screen reader wants to hear it: what went, what
// came, what changed, the activation and the focus, then the text. A box that takes the focus moves
// its caret and selects its text as it does; told of the caret before the focus, a screen reader reads
// the caret's character and never the box.
} // namespace

std::vector<AccessibleEvent> compareTrees(const AccessibleTree& before, const AccessibleTree& after)
{
    std::vector<AccessibleEvent> out;
    // Only the topmost node that went is reported. Nodes that went with their parent are covered
    // by the parent's removal.
    for (const auto& [id, old] : before.nodes()) {
        if (after.find(id))
            continue;
        const AccessibleNode* parent = after.find(old.parent);
        const AccessibleNode* oldParent = before.find(old.parent);
        if (!parent || !oldParent)
            continue; // it went with its parent
        // For a top-level window, a deactivation is told before its destruction when it was
        // active.
        if (old.parent == kAccessibleApplication) {
            if (old.states.has(AccessibleState::Active))
                out.push_back(event(Kind::WindowDeactivated, id));
            out.push_back(event(Kind::WindowDestroyed, id));
        }
        AccessibleEvent e = event(Kind::ChildRemoved, old.parent);
        e.child = id;
        // The index is taken in the old parent's list, where the node last was.
        e.index = indexIn(oldParent->children, id);
        out.push_back(e);
    }
    for (const auto& [id, now] : after.nodes()) {
        // Only the topmost new node is reported, with its index in the new parent's list.
        if (before.find(id) || !before.find(now.parent))
            continue;
        const AccessibleNode* parent = after.find(now.parent);
        AccessibleEvent e = event(Kind::ChildAdded, now.parent);
        e.child = id;
        e.index = parent ? indexIn(parent->children, id) : -1;
        out.push_back(e);
        if (now.parent == kAccessibleApplication)
            out.push_back(event(Kind::WindowCreated, id));
    }
    std::vector<AccessibleEvent> activation;
    std::vector<AccessibleEvent> text;
    // A window that is new and already active is told as activated, along with the other
    // activations.
    for (AccessibleId id : after.application().children) {
        const AccessibleNode* now = after.find(id);
        if (!before.find(id) && now && now->states.has(AccessibleState::Active))
            activation.push_back(event(Kind::WindowActivated, id));
    }
    for (const auto& [id, now] : after.nodes()) {
        const AccessibleNode* old = before.find(id);
        if (!old)
            continue;
        if (old->name != now.name)
            out.push_back(event(Kind::NameChanged, id));
        for (unsigned s = 0; s < static_cast<unsigned>(AccessibleState::Count); ++s) {
            auto state = static_cast<AccessibleState>(s);
            // Focused is left to the end, where it is told once for the old focus and once for the
            // new.
            if (state == AccessibleState::Focused || old->states.has(state) == now.states.has(state))
                continue;
            if (state != AccessibleState::Active) {
                out.push_back(stateEvent(id, state, now.states.has(state)));
                continue;
            }
            bool on = now.states.has(state);
            // Deactivations are inserted at the front and activations at the end. When A gives way
            // to B, A is told off before B is told on.
            auto at = on ? activation.end() : activation.begin(); // deactivations first
            AccessibleEvent events[] = {
                stateEvent(id, state, on), event(on ? Kind::WindowActivated : Kind::WindowDeactivated, id)};
            activation.insert(at, std::begin(events), std::end(events));
        }
        compareText(*old, now, text);
    }
    // A container whose selected child changed says so once, after its children's states and before the
    // focus moves: a screen reader reads the new item from it, as toolkits' menus have it read.
    std::set<AccessibleId> selections;
    for (const auto& [id, now] : after.nodes()) {
        const AccessibleNode* old = before.find(id);
        // Counted only for nodes kept under the same parent. The set lets each parent say so once,
        // however many of its children changed.
        if (old && old->parent == now.parent && after.find(now.parent)
            && old->states.has(AccessibleState::Selected) != now.states.has(AccessibleState::Selected)
            && selections.insert(now.parent).second)
            out.push_back(event(Kind::SelectionChanged, now.parent));
    }
    out.insert(out.end(), activation.begin(), activation.end());
    if (before.focused() != after.focused()) {
        // The old focus is told only if it still exists. The new one is told with a Focus event
        // after its state.
        if (after.find(before.focused()))
            out.push_back(stateEvent(before.focused(), AccessibleState::Focused, false));
        if (after.find(after.focused())) {
            out.push_back(stateEvent(after.focused(), AccessibleState::Focused, true));
            out.push_back(event(Kind::Focus, after.focused()));
        }
    }
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

namespace {

const AccessibleNode& emptyApplication()
{
    // An application node with no children and no name. application() returns it for a tree
    // without one, such as the empty AccessibleTree that setAccessibilityListener builds from.
    static const AccessibleNode app = [] {
        AccessibleNode n;
        n.id = kAccessibleApplication;
        n.role = AccessibleRole::Application;
        return n;
    }();
    return app;
}

} // namespace

const AccessibleNode* AccessibleTree::find(AccessibleId id) const
{
    // Null when the id is absent. Otherwise the pointer points to the node stored in this tree.
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : &it->second;
}

const AccessibleNode& AccessibleTree::application() const
{
    const AccessibleNode* app = find(kAccessibleApplication);
    return app ? *app : emptyApplication();
}

} // namespace a11y
