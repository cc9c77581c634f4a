#pragma once

// What a screen reader is shown of the program's windows: every window, menu and control as an
// accessible object with a role, a name, states and text, built from what the window system's public
// API tells of it (its class, style, text, state, rectangle, menu items), as the platform's proxies
// build them, and kept up to date from the events the window system raises where a change happens.
// This is the one interface a bridge to the desktop's accessibility bus (or a test) sees; it knows
// nothing of any bus.

#include "User.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace a11y {

// Stable for the life of what it names; 0 is none. The application is kAccessibleApplication.
using AccessibleId = std::uint64_t;
inline constexpr AccessibleId kAccessibleApplication = 1;

enum class AccessibleRole : std::uint8_t {
    Application,
    Frame, // a main window
    Dialog,
    Alert, // a message box
    Window, // a top-level window without a caption
    MenuBar,
    Menu, // an item that opens a popup
    MenuItem,
    PopupMenu, // a menu of its own, such as an edit box's context menu
    Separator,
    PushButton,
    Entry, // a single-line edit box
    Label, // static text
    Panel, // a child window of a class the window system does not know
};

enum class AccessibleState : std::uint8_t {
    Active, // the active top-level window
    Default, // the default push button
    Editable,
    Enabled,
    Focusable,
    Focused,
    Iconified,
    Modal,
    Resizable,
    Selectable,
    Selected,
    Sensitive,
    Showing, // on the screen now: it and all its ancestors shown
    SingleLine,
    Visible, // shown itself, whatever its ancestors
    Count,
};

class AccessibleStates {
public:
    bool has(AccessibleState s) const { return (m_bits >> static_cast<unsigned>(s)) & 1u; }
    void set(AccessibleState s, bool on = true)
    {
        auto bit = std::uint32_t {1} << static_cast<unsigned>(s);
        m_bits = on ? (m_bits | bit) : (m_bits & ~bit);
    }
    std::uint32_t bits() const { return m_bits; }
    bool operator==(const AccessibleStates&) const = default;

private:
    std::uint32_t m_bits = 0;
};

struct AccessibleNode {
    AccessibleId id = 0;
    AccessibleId parent = 0;
    AccessibleRole role = AccessibleRole::Panel;
    std::u16string name;
    AccessibleStates states;
    std::vector<AccessibleId> children;
    RECT bounds {0, 0, 0, 0}; // on the screen; empty while it is not laid out
    // Text (entries and labels): positions count UTF-16 units.
    bool hasText = false;
    std::u16string text;
    std::size_t caret = 0;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    int actionCount = 0; // 1: "click"
    // An entry with no name of its own is labelled by the static text or push button made just before
    // it, as a screen reader reads the two together; the platform's own readers take a static text only.
    AccessibleId labelledBy = 0;
    std::vector<AccessibleId> labelFor;
};

// Every accessible object as of the last publish.
class AccessibleTree {
public:
    const AccessibleNode* find(AccessibleId id) const;
    const AccessibleNode& application() const;
    const std::map<AccessibleId, AccessibleNode>& nodes() const { return m_nodes; }
    AccessibleId focused() const { return m_focused; }

private:
    friend class AccessibleTreeBuilder;
    std::map<AccessibleId, AccessibleNode> m_nodes;
    AccessibleId m_focused = 0;
};

struct AccessibleEvent {
    enum class Kind : std::uint8_t {
        ChildAdded, // node gained child at index
        ChildRemoved, // node lost child, which stood at index
        WindowCreated, // a top-level window came on the screen
        WindowDestroyed, // it went
        WindowActivated,
        WindowDeactivated,
        StateChanged, // state turned on or off
        NameChanged,
        TextInserted, // text at offset (UTF-16 units)
        TextRemoved,
        CaretMoved, // to offset
        TextSelectionChanged,
        Focus, // the keyboard focus is on node now
        SelectionChanged, // which of node's children are selected changed (a menu's highlighted item)
    };
    Kind kind = Kind::StateChanged;
    AccessibleId node = 0;
    AccessibleId child = 0;
    int index = 0;
    AccessibleState state = AccessibleState::Count;
    bool on = false;
    std::size_t offset = 0;
    std::u16string text;
};

// Watches the tree: told of its changes, in order, once the tree is in its new state. Called on the
// user-interface thread only, from the message loop.
class AccessibilityListener {
public:
    virtual ~AccessibilityListener() = default;
    virtual void accessibleEvents(std::span<const AccessibleEvent> events) = 0;
};

// The object that stands for a window.
AccessibleId accessibleIdOf(HWND hwnd);

// One listener at a time; null detaches it. With none, the window system's events are not even hooked.
// The window system must be running; the tree starts from its windows as they are.
void setAccessibilityListener(AccessibilityListener* listener);
const AccessibleTree& accessibleTree();
// Brings the tree up to date with what the window system's events have said so far and tells the
// listener what changed. The message loop does it soon after each event; a bridge does it before it
// answers, so that no answer runs ahead of the events before it.
void publishAccessibleChanges();

// Requests from outside. An action may open a modal loop (a box, a menu), so it is checked now and
// again when it is carried out later from the message loop, never inside the call; false (and nothing
// done) when the object cannot take it now, or when too many wait already.
// Action 0, "click": a push button is clicked as the platform's default action does (BM_CLICK); a menu
// opens as a click on its title does; a menu item is chosen as a click on it chooses it.
bool doAccessibleAction(AccessibleId id, int action);
// Edits are carried out at once and answer with what they did: true only when the text became what was
// asked (an insertion the box's width cut short, or text past its limit, answers false). The tree is up
// to date when they return.
// Replaces an edit box's whole text, as WM_SETTEXT does.
bool setAccessibleText(AccessibleId id, std::u16string_view text);
// An edit of an edit box's text, as the keyboard and its context menu make them: the range (UTF-16
// units of the text as the tree has it) is selected, then the change is made as the box makes it. Copy
// leaves the selection as it was.
struct AccessibleTextEdit {
    enum class Kind : std::uint8_t { Select, Replace, Cut, Copy, Paste, Delete };
    Kind kind = Kind::Select;
    std::size_t start = 0;
    std::size_t end = 0;
    std::u16string text; // what replaces the range
};
bool editAccessibleText(AccessibleId id, const AccessibleTextEdit& edit);
bool focusAccessible(AccessibleId id);

} // namespace a11y
