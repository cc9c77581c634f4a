// The accessible tree: built from the windows and menus as they are now, compared with the one built
// before, and the differences told to the listener as events.

#include "Accessibility.h"
#include "AccessibleIds.h"
#include "Controls.h"
#include "Desktop.h"
#include "EditControl.h"
#include "EditText.h"
#include "Menu.h"
#include "MenuTracker.h"
#include "WindowClass.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace user {

namespace {

// The listener that hears the events; while it is null, publishAccessibleChanges does nothing.
// g_tree is the last tree built, and the next build is compared with it. g_bridge owns a listener
// made by g_factory.
AccessibilityListener* g_listener = nullptr;
AccessibleTree g_tree;
AccessibilityBridgeFactory g_factory;
std::unique_ptr<AccessibilityListener> g_bridge;

// A static control style bit: when it is set, the label's ampersands are literal, so no mnemonic
// marker is stripped.
constexpr DWORD SS_NOPREFIX = 0x0080;

// A label as the platform shows it: "&" marks the next character as the mnemonic, "&&" is an ampersand.
std::u16string withoutMnemonic(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A pair adds one '&' and skips the second; a lone '&' is dropped. For example, "&&Save
        // &As" becomes "&Save As", and a trailing lone '&' vanishes.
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
    // find returns npos when there is no tab, and substr(0, npos) keeps the whole text. So
    // "Open\tCtrl+O" gives "Open".
    return withoutMnemonic(text.substr(0, text.find(u'\t')));
}

RECT screenRect(HWND hwnd)
{
    // It is zeroed first, so the caller gets an empty rectangle if GetWindowRect doesn't fill it.
    RECT r {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    return r;
}

} // namespace

// Builds one fresh tree from the desktop and the menu tracker. It uses the previous tree only to
// keep the order of top-level windows. build moves m_tree out, so each builder is meant for a
// single build.
class AccessibleTreeBuilder {
public:
    explicit AccessibleTreeBuilder(const AccessibleTree& previous)
        : m_previous(previous)
    { }

    AccessibleTree build()
    {
        // The application node is always made, even when the desktop is not initialized, so a
        // built tree is never without its root.
        AccessibleNode& app = m_tree.m_nodes[kAccessibleApplication];
        app.id = kAccessibleApplication;
        app.role = AccessibleRole::Application;
        app.name = u"";
        // Each byte of the program name is widened to one char16_t with no UTF-8 decoding, so a
        // byte above 0x7F becomes the code unit of the same value.
        if (program_invocation_short_name)
            for (const char* c = program_invocation_short_name; *c; ++c)
                app.name.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
        if (!initialized())
            return std::move(m_tree);
        Desktop& d = desktop();
        m_tracker = d.tracker;
        // Top-level windows keep the order in which they came, as the platform lists them, not the
        // stacking order, which changes with every activation.
        std::vector<HWND> order;
        // Windows that were already children of the application keep their old places, and windows
        // not seen before are appended. For example, if the old order was [A, B] and the reversed
        // platform list is [C, B, A], the order becomes [A, B, C].
        if (const AccessibleNode* before = m_previous.find(kAccessibleApplication)) {
            for (AccessibleId id : before->children) {
                HWND h = windowOfAccessible(id);
                if (listed(h))
                    order.push_back(h);
            }
        }
        for (auto it = d.topLevels().rbegin(); it != d.topLevels().rend(); ++it) {
            if (listed(*it) && std::find(order.begin(), order.end(), *it) == order.end())
                order.push_back(*it);
        }
        std::vector<AccessibleId> children;
        for (HWND h : order)
            children.push_back(addWindow(h, kAccessibleApplication));
        // A popup of its own needs a tracker with no bar, an open menu and a popup window the
        // desktop still knows; a menu bar's popups are built under the bar instead.
        if (m_tracker && !m_tracker->bar() && m_tracker->openMenu() && d.find(m_tracker->popupWindow()))
            children.push_back(addPopupMenu());
        // The children are stored only after addWindow and addPopupMenu have filled in all the
        // descendant nodes.
        m_tree.m_nodes[kAccessibleApplication].children = std::move(children);
        // markFocus runs last because it looks up nodes that are only present once the whole tree
        // is built.
        markFocus();
        return std::move(m_tree);
    }

private:
    // Every shown top-level window but the popup menus: a menu bar's popup shows its items under the
    // bar, and a popup of its own is added after the windows.
    static bool listed(HWND h)
    {
        // An unknown handle is not listed. Neither is a child, a hidden window, a window being
        // destroyed or a menu window.
        Window* w = desktop().find(h);
        return w && !w->isChild() && w->visibleFlag() && !w->destroying && !isMenuWindow(*w);
    }

    AccessibleId addWindow(HWND h, AccessibleId parent)
    {
        // The handle must exist: build passes only listed handles, and the child loop checks find
        // first.
        Window& w = *desktop().find(h);
        AccessibleId id = accessibleIdOfWindow(h);
        AccessibleNode node;
        node.id = id;
        node.parent = parent;
        node.bounds = screenRect(h);
        // Visible is the window's own flag. Showing takes the result of isReallyVisible and is
        // passed down, so the menu bar and its items share it.
        bool showing = isReallyVisible(w);
        node.states.set(AccessibleState::Visible, w.visibleFlag());
        node.states.set(AccessibleState::Showing, showing);
        node.states.set(AccessibleState::Enabled, w.enabledFlag());
        node.states.set(AccessibleState::Sensitive, w.enabledFlag());
        std::u16string_view className = w.windowClass ? std::u16string_view(w.windowClass->name) : u"";
        // The role of a top-level window is chosen in order: a message box is an Alert, the dialog
        // class "#32770" is a Dialog, full caption bits make a Frame, and anything else is a
        // Window. WS_CAPTION has two bits, so the equality needs both of them.
        if (!w.isChild()) {
            Window* owner = desktop().find(w.owner);
            if (w.messageBox)
                node.role = AccessibleRole::Alert;
            else if (className == u"#32770")
                node.role = AccessibleRole::Dialog;
            else if ((w.style & WS_CAPTION) == WS_CAPTION)
                node.role = AccessibleRole::Frame;
            else
                node.role = AccessibleRole::Window;
            node.name = w.text;
            node.states.set(AccessibleState::Focusable);
            node.states.set(AccessibleState::Active, desktop().active == h);
            node.states.set(AccessibleState::Iconified, w.minimized);
            node.states.set(AccessibleState::Resizable, (w.style & WS_THICKFRAME) != 0);
            // A box is modal while the owner it disabled waits for it.
            bool box = node.role == AccessibleRole::Dialog || node.role == AccessibleRole::Alert;
            // Modal needs a Dialog or an Alert, an owner that exists and is disabled, and the box
            // itself enabled.
            node.states.set(AccessibleState::Modal, box && owner && !owner->enabledFlag() && w.enabledFlag());
        } else if (className == u"BUTTON") {
            node.role = AccessibleRole::PushButton;
            node.name = withoutMnemonic(w.text);
            node.states.set(AccessibleState::Focusable);
            // BS_TYPEMASK isolates the button type, so only a default push button gets the Default
            // state.
            node.states.set(AccessibleState::Default, (w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            node.actionCount = 1;
        } else if (className == u"EDIT") {
            node.role = AccessibleRole::Entry;
            node.states.set(AccessibleState::Focusable);
            node.states.set(AccessibleState::Editable);
            node.states.set(AccessibleState::SingleLine);
            // With no edit text, hasText stays false, and compareText then emits nothing for this
            // node.
            if (const EditText* text = editTextOf(h)) {
                node.hasText = true;
                node.text = text->text();
                node.caret = text->caret();
                node.selectionStart = text->selectionStart();
                node.selectionEnd = text->selectionEnd();
            }
        } else if (className == u"STATIC") {
            node.role = AccessibleRole::Label;
            // For a label, the name and the text are the same string, so a change shows up as both
            // NameChanged and text events.
            node.name = (w.style & SS_NOPREFIX) ? w.text : withoutMnemonic(w.text);
            node.hasText = true;
            node.text = node.name;
        } else {
            node.role = AccessibleRole::Panel;
            node.name = w.text;
        }
        // Only a top-level window whose menu handle still resolves gets a menu bar. It comes first
        // among the children, before the child windows.
        if (!w.isChild() && w.menu && findMenu(w.menu))
            node.children.push_back(addMenuBar(w, id, showing));
        // The children in the order they were made, which is the order of the tab stops.
        for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
            // Child handles the desktop no longer knows are skipped.
            if (desktop().find(*it))
                node.children.push_back(addWindow(*it, id));
        }
        // The node is stored after its descendants, which addWindow stored as it recursed.
        m_tree.m_nodes[id] = std::move(node);
        return id;
    }

    AccessibleId addMenuBar(Window& w, AccessibleId parent, bool showing)
    {
        AccessibleId id = accessibleIdOfMenuBar(w.handle);
        AccessibleNode node;
        node.id = id;
        node.parent = parent;
        node.role = AccessibleRole::MenuBar;
        RECT windowRect = screenRect(w.handle);
        // The bar's bounds are the top strip of the window rectangle, menuBarHeight() tall. For a
        // window top of 100 and a height of 20, that is 100 to 120.
        node.bounds = {windowRect.left, windowRect.top, windowRect.right, windowRect.top + menuBarHeight()};
        node.states.set(AccessibleState::Visible);
        node.states.set(AccessibleState::Showing, showing);
        node.states.set(AccessibleState::Enabled);
        node.states.set(AccessibleState::Sensitive);
        // The bar shows a selection only when the tracker belongs to this window. Otherwise -1
        // matches no item index, so none is marked Selected.
        bool tracking = m_tracker && m_tracker->owner() == w.handle;
        int barIndex = tracking ? m_tracker->barSelection(w.handle) : -1;
        // Item rectangles are offset by the window's top-left corner to give screen bounds.
        node.children = addMenuItems(w.menu, id, showing, POINT {windowRect.left, windowRect.top}, barIndex);
        m_tree.m_nodes[id] = std::move(node);
        return id;
    }

    // A popup of its own (an edit box's context menu) is a top-level object while it is open.
    AccessibleId addPopupMenu()
    {
        // The popup's node id comes from its popup window's handle, so it is removed as a
        // top-level child once the menu closes.
        AccessibleId id = accessibleIdOfWindow(m_tracker->popupWindow());
        AccessibleNode node;
        node.id = id;
        node.parent = kAccessibleApplication;
        node.role = AccessibleRole::PopupMenu;
        node.bounds = m_tracker->popupRect();
        for (AccessibleState s : {AccessibleState::Visible, AccessibleState::Showing,
                 AccessibleState::Enabled, AccessibleState::Sensitive})
            node.states.set(s);
        node.children = addMenuItems(m_tracker->openMenu(), id, true,
            POINT {node.bounds.left, node.bounds.top}, m_tracker->selectedItem());
        m_tree.m_nodes[id] = std::move(node);
        return id;
    }

    // The items of a menu; those of an open popup are showing, with their places on the screen.
    std::vector<AccessibleId> addMenuItems(
        HMENU handle, AccessibleId parent, bool showing, std::optional<POINT> origin, int selected)
    {
        std::vector<AccessibleId> ids;
        Menu* menu = findMenu(handle);
        if (!menu)
            return ids;
        // Items past kMaxAccessibleMenuItems get no node, and a selection or focus on them finds
        // nothing in the tree.
        std::size_t count = std::min<std::size_t>(menu->items.size(), kMaxAccessibleMenuItems);
        for (std::size_t i = 0; i < count; ++i) {
            const MenuItem& item = menu->items[i];
            AccessibleId id = accessibleIdOfMenuItem(handle, i);
            AccessibleNode node;
            node.id = id;
            node.parent = parent;
            bool separator = (item.flags & MF_SEPARATOR) != 0;
            node.role = separator ? AccessibleRole::Separator
                : item.popup      ? AccessibleRole::Menu
                                  : AccessibleRole::MenuItem;
            node.name = menuItemName(item.text);
            // Items of a closed submenu have no origin and keep their default bounds.
            if (origin)
                node.bounds = gdi::offset(item.rect, origin->x, origin->y);
            // Either MF_GRAYED or MF_DISABLED makes the item disabled and insensitive.
            bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
            node.states.set(AccessibleState::Visible);
            node.states.set(AccessibleState::Showing, showing);
            node.states.set(AccessibleState::Enabled, enabled);
            node.states.set(AccessibleState::Sensitive, enabled);
            if (!separator) {
                node.states.set(AccessibleState::Selectable);
                node.states.set(AccessibleState::Focusable);
                node.actionCount = 1;
            }
            // A selected value of -1 matches no index, so no item is Selected.
            node.states.set(AccessibleState::Selected, static_cast<int>(i) == selected);
            if (item.popup) {
                // Only the tracker's open menu, reached through a showing parent, gets showing
                // items, the popup's screen origin and the tracker's selection. Other submenus are
                // built closed, with -1 as the selection.
                bool open = showing && m_tracker && m_tracker->openMenu() == item.popup;
                std::optional<POINT> at;
                if (open)
                    at = POINT {m_tracker->popupRect().left, m_tracker->popupRect().top};
                node.children = addMenuItems(item.popup, id, open, at, open ? m_tracker->selectedItem() : -1);
            }
            m_tree.m_nodes[id] = std::move(node);
            ids.push_back(id);
        }
        return ids;
    }

    // The keyboard focus: on the menu's selection while a menu loop runs, else on the focus window.
    void markFocus()
    {
        // The candidates are tried in order: the selected item of the open menu, then the bar
        // selection of the tracker's owner. Any candidate that is not a node in this tree falls
        // back to the desktop's focus window.
        AccessibleId focused = 0;
        if (m_tracker) {
            if (HMENU open = m_tracker->openMenu(); open && m_tracker->selectedItem() >= 0)
                focused = accessibleIdOfMenuItem(open, static_cast<std::size_t>(m_tracker->selectedItem()));
            else if (Window* owner = desktop().find(m_tracker->owner());
                     owner && owner->menu && m_tracker->barSelection(owner->handle) >= 0)
                focused = accessibleIdOfMenuItem(
                    owner->menu, static_cast<std::size_t>(m_tracker->barSelection(owner->handle)));
        }
        if (!m_tree.m_nodes.contains(focused))
            focused = desktop().focus ? accessibleIdOfWindow(desktop().focus) : 0;
        auto it = m_tree.m_nodes.find(focused);
        // When no node matches, nothing is marked Focused and m_focused keeps its default.
        if (it == m_tree.m_nodes.end())
            return;
        it->second.states.set(AccessibleState::Focused);
        m_tree.m_focused = focused;
    }

    // The previous tree is held by reference, so it must outlive the builder. Only the order of
    // top-level windows is read from it.
    const AccessibleTree& m_previous;
    AccessibleTree m_tree;
    MenuTracker* m_tracker = nullptr;
};

namespace {

using Kind = AccessibleEvent::Kind;

// Returns -1 when the id is not in the list.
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

// Emits text events only when both nodes carry text. The changed span is what is left after the
// common prefix and suffix are trimmed.
void compareText(const AccessibleNode& a, const AccessibleNode& b, std::vector<AccessibleEvent>& out)
{
    if (!a.hasText || !b.hasText)
        return;
    if (a.text != b.text) {
        std::size_t prefix = 0;
        // suffix is bounded by shorter - prefix, so the prefix and the suffix never overlap within
        // the shorter string. For a = "cat" and b = "cart", prefix is 2 and suffix is 1, which
        // gives an insertion of "r" at offset 2 and no removal.
        std::size_t shorter = std::min(a.text.size(), b.text.size());
        while (prefix < shorter && a.text[prefix] == b.text[prefix])
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < shorter - prefix
            && a.text[a.text.size() - 1 - suffix] == b.text[b.text.size() - 1 - suffix])
            ++suffix;
        // Never between the halves of a surrogate pair.
        auto low = [](char16_t c) { return c >= 0xDC00 && c < 0xE000; };
        // If the first character after the prefix is a low surrogate, the prefix would end inside
        // a pair, so it backs off. The size checks cover a prefix equal to a string's whole
        // length.
        while (prefix > 0
            && ((prefix < a.text.size() && low(a.text[prefix]))
                || (prefix < b.text.size() && low(b.text[prefix]))))
            --prefix;
        // The suffix starts at index size - suffix, and if that character is a low surrogate, the
        // suffix shrinks until the whole pair falls inside the changed span.
        while (suffix > 0
            && ((a.text.size() - suffix < a.text.size() && low(a.text[a.text.size() - suffix]))
                || (b.text.size() - suffix < b.text.size() && low(b.text[b.text.size() - suffix]))))
            --suffix;
        // A replacement emits the removal first, then the insertion, both at the same offset.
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
    // A caret event follows any text change, even when the caret offset is unchanged.
    if (a.caret != b.caret || a.text != b.text) {
        AccessibleEvent e = event(Kind::CaretMoved, b.id);
        e.offset = b.caret;
        out.push_back(std::move(e));
    }
    // The selection event carries no offsets; only the change itself is reported.
    if (a.selectionStart != b.selectionStart || a.selectionEnd != b.selectionEnd)
        out.push_back(event(Kind::TextSelectionChanged, b.id));
}

// What happened between two trees, in the order a screen reader wants to hear it: what went, what
// came, what changed, then the activation and the focus.
std::vector<AccessibleEvent> compare(const AccessibleTree& before, const AccessibleTree& after)
{
    std::vector<AccessibleEvent> out;
    // A removed node is reported only if its parent exists in both trees. A node whose parent went
    // too is covered by the parent's removal. The index is its place among the old parent's
    // children.
    for (const auto& [id, old] : before.nodes()) {
        if (after.find(id))
            continue;
        const AccessibleNode* parent = after.find(old.parent);
        const AccessibleNode* oldParent = before.find(old.parent);
        if (!parent || !oldParent)
            continue; // it went with its parent
        if (old.parent == kAccessibleApplication) {
            if (old.states.has(AccessibleState::Active))
                out.push_back(event(Kind::WindowDeactivated, id));
            out.push_back(event(Kind::WindowDestroyed, id));
        }
        AccessibleEvent e = event(Kind::ChildRemoved, old.parent);
        e.child = id;
        e.index = indexIn(oldParent->children, id);
        out.push_back(e);
    }
    // Added nodes under a parent that is itself new are skipped; the parent's ChildAdded covers
    // them. The index is looked up among the new parent's children.
    for (const auto& [id, now] : after.nodes()) {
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
    // Activation events are gathered apart and appended after all other changes. A new window that
    // arrives active gets WindowActivated with no StateChanged, since it has no old state to
    // compare.
    std::vector<AccessibleEvent> activation;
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
        // Focused is skipped here and reported last. A change of Active goes to the activation
        // list: deactivations are inserted at the front and activations at the back, so a switch
        // from A to B reports A's deactivation before B's activation. Each change is a
        // StateChanged followed by the window event.
        for (unsigned s = 0; s < static_cast<unsigned>(AccessibleState::Count); ++s) {
            auto state = static_cast<AccessibleState>(s);
            if (state == AccessibleState::Focused || old->states.has(state) == now.states.has(state))
                continue;
            if (state != AccessibleState::Active) {
                out.push_back(stateEvent(id, state, now.states.has(state)));
                continue;
            }
            bool on = now.states.has(state);
            auto at = on ? activation.end() : activation.begin(); // deactivations first
            AccessibleEvent events[] = {
                stateEvent(id, state, on), event(on ? Kind::WindowActivated : Kind::WindowDeactivated, id)};
            activation.insert(at, std::begin(events), std::end(events));
        }
        compareText(*old, now, out);
    }
    out.insert(out.end(), activation.begin(), activation.end());
    // Focus lost is reported only if the old node still exists. The new node gets StateChanged,
    // then Focus.
    if (before.focused() != after.focused()) {
        if (after.find(before.focused()))
            out.push_back(stateEvent(before.focused(), AccessibleState::Focused, false));
        if (after.find(after.focused())) {
            out.push_back(stateEvent(after.focused(), AccessibleState::Focused, true));
            out.push_back(event(Kind::Focus, after.focused()));
        }
    }
    return out;
}

// The fallback returned by application() when a tree has no application node, such as a
// default-constructed tree. It is a function-local static, so the reference stays valid.
const AccessibleNode& emptyApplication()
{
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
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : &it->second;
}

const AccessibleNode& AccessibleTree::application() const
{
    const AccessibleNode* app = find(kAccessibleApplication);
    return app ? *app : emptyApplication();
}

void setAccessibilityListener(AccessibilityListener* listener)
{
    // No events are sent for the tree built here; the listener only hears differences from later
    // publishes. Clearing the listener empties the tree.
    g_listener = listener;
    // A new listener starts from the tree as it is; it hears of changes from now on.
    g_tree = listener ? AccessibleTreeBuilder(g_tree).build() : AccessibleTree();
}

const AccessibleTree& accessibleTree()
{
    return g_tree;
}

void publishAccessibleChanges()
{
    if (!g_listener)
        return;
    // The builder reads g_tree for the window order before g_tree is replaced.
    AccessibleTree next = AccessibleTreeBuilder(g_tree).build();
    std::vector<AccessibleEvent> events = compare(g_tree, next);
    g_tree = std::move(next);
    forgetPendingRequests();
    // The listener is called only when something changed.
    if (!events.empty())
        g_listener->accessibleEvents(events);
}

void serveAccessibilityListener()
{
    if (g_listener)
        g_listener->woken();
}

void resetAccessibleTree()
{
    // The next publish compares against an empty tree. Its nodes have no parents in it, so no
    // ChildAdded events are sent for them. Only WindowActivated for an active top-level window and
    // the focus events can come out.
    g_tree = AccessibleTree();
    forgetPendingRequests();
}

void setAccessibilityBridgeFactory(AccessibilityBridgeFactory factory)
{
    g_factory = std::move(factory);
}

void startAccessibilityBridge(display::Display& display)
{
    // At most one bridge exists. Without a factory, nothing happens, and a factory that returns
    // null leaves the listener unchanged.
    if (!g_factory || g_bridge)
        return;
    g_bridge = g_factory(display);
    if (g_bridge)
        setAccessibilityListener(g_bridge.get());
}

void stopAccessibilityBridge()
{
    if (!g_bridge)
        return;
    // The listener is cleared only if it is still this bridge, so one set since is kept. It is
    // cleared before the reset so g_listener never points at a destroyed object.
    if (g_listener == g_bridge.get())
        setAccessibilityListener(nullptr);
    g_bridge.reset();
}

} // namespace user
