/*
 * Turns a batch of the window system's accessible events into AT-SPI 2 signals and decides which
 * ones to send. describe maps each event kind to a signal interface, a member, the name clients
 * register for, and a detail string. EventFilter::wanted splits that name into fields and matches
 * them against the listener registrations. signalsFor fills in the two integer details and the
 * data variant for each kind, reading the node's current name and text from the accessible tree.
 * replace turns off listenForAll, so the registry's list has to come after listenForAll, not
 * before it.
 */
#include "Events.h"

#include "Protocol.h"
#include "Utf8.h"

namespace atspi {

namespace {

using Kind = a11y::AccessibleEvent::Kind;

constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";
constexpr char kWindowEvents[] = "org.a11y.atspi.Event.Window";
constexpr char kFocusEvents[] = "org.a11y.atspi.Event.Focus";

// The fields of an event name, in one spelling: the registry passes on "Object:StateChanged:focused"
// where a client may have said "object:state-changed:focused".
std::vector<std::string> fields(std::string_view s)
{
    // Dashes and underscores are dropped and capitals lowered, so "Object:StateChanged:focused"
    // and "object:state-changed:focused" both give {"object", "statechanged", "focused"}.
    std::vector<std::string> out;
    while (!s.empty()) {
        std::size_t colon = s.find(':');
        std::string field;
        for (char c : s.substr(0, colon)) {
            if (c != '-' && c != '_')
                field.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        }
        out.push_back(std::move(field));
        // With no colon left, the rest is the last field; "focus:" gives just {"focus"}.
        s = colon == std::string_view::npos ? std::string_view() : s.substr(colon + 1);
    }
    // Empty trailing fields are dropped so "object:state-changed:" equals "object:state-changed".
    // Empty middle fields stay, so "a::b" gives {"a", "", "b"}.
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

struct Described {
    const char* interface;
    const char* member;
    std::string eventName; // as clients register for it
    // The signal's first argument: "add", "remove", a state's name, and so on, or empty.
    std::string detail;
};

Described describe(const a11y::AccessibleEvent& e)
{
    switch (e.kind) {
    case Kind::ChildAdded:
        return {kObjectEvents, "ChildrenChanged", "object:children-changed:add", "add"};
    case Kind::ChildRemoved:
        return {kObjectEvents, "ChildrenChanged", "object:children-changed:remove", "remove"};
    case Kind::WindowCreated:
        return {kWindowEvents, "Create", "window:create", ""};
    case Kind::WindowDestroyed:
        return {kWindowEvents, "Destroy", "window:destroy", ""};
    case Kind::WindowActivated:
        return {kWindowEvents, "Activate", "window:activate", ""};
    case Kind::WindowDeactivated:
        return {kWindowEvents, "Deactivate", "window:deactivate", ""};
    case Kind::StateChanged: {
        // For a state change, both the registered name and the detail carry the state's name, so a
        // client can register for one state alone.
        std::string name(stateInfo(e.state).name);
        return {kObjectEvents, "StateChanged", "object:state-changed:" + name, name};
    }
    case Kind::NameChanged:
        return {kObjectEvents, "PropertyChange", "object:property-change:accessible-name", "accessible-name"};
    case Kind::TextInserted:
        return {kObjectEvents, "TextChanged", "object:text-changed:insert", "insert"};
    case Kind::TextRemoved:
        return {kObjectEvents, "TextChanged", "object:text-changed:delete", "delete"};
    case Kind::CaretMoved:
        return {kObjectEvents, "TextCaretMoved", "object:text-caret-moved", ""};
    case Kind::TextSelectionChanged:
        return {kObjectEvents, "TextSelectionChanged", "object:text-selection-changed", ""};
    case Kind::Focus:
        return {kFocusEvents, "Focus", "focus:", ""};
    case Kind::SelectionChanged:
        return {kObjectEvents, "SelectionChanged", "object:selection-changed", ""};
    }
    // For a kind the switch does not name, the event name is empty. It has no fields, so it passes
    // only when everything is wanted or some registration also has no fields.
    return {kObjectEvents, "", "", ""};
}

} // namespace

// Drops listen-for-all and every earlier registration. Pairs given twice collapse into one in the
// set.
void EventFilter::replace(std::vector<std::pair<std::string, std::string>> registrations)
{
    m_all = false;
    m_registrations.clear();
    for (auto& r : registrations)
        m_registrations.insert(std::move(r));
}

// Keyed on listener and event together, so an event two listeners registered stays wanted until
// both have removed it. Adding an existing pair or removing a missing one changes nothing.
void EventFilter::add(const std::string& listener, const std::string& event)
{
    m_registrations.insert({listener, event});
}

void EventFilter::remove(const std::string& listener, const std::string& event)
{
    m_registrations.erase({listener, event});
}

bool EventFilter::wanted(std::string_view event) const
{
    if (m_all)
        return true;
    // Field-by-field prefix match: "object:state-changed" matches "object:state-changed:focused",
    // "window" matches every window event, and a registration with no fields matches everything.
    // Each registration is split again on every call.
    std::vector<std::string> have = fields(event);
    for (const auto& [listener, registered] : m_registrations) {
        std::vector<std::string> want = fields(registered);
        if (want.size() > have.size())
            continue;
        bool match = true;
        for (std::size_t i = 0; i < want.size() && match; ++i)
            match = want[i] == have[i];
        if (match)
            return true;
    }
    return false;
}

std::vector<Signal> signalsFor(
    std::span<const a11y::AccessibleEvent> events, const Dispatcher& dispatcher, const EventFilter& filter)
{
    std::vector<Signal> out;
    const a11y::AccessibleTree& tree = a11y::accessibleTree();
    for (const a11y::AccessibleEvent& e : events) {
        Described d = describe(e);
        if (!filter.wanted(d.eventName))
            continue;
        // The node may be gone by now; its name and text then read as empty.
        const a11y::AccessibleNode* node = tree.find(e.node);
        std::int64_t detail1 = 0;
        std::int64_t detail2 = 0;
        Value data = Value::integer(0);
        switch (e.kind) {
        case Kind::ChildAdded:
        case Kind::ChildRemoved:
            detail1 = e.index;
            data = dispatcher.reference(e.child);
            break;
        case Kind::StateChanged:
            detail1 = e.on ? 1 : 0;
            break;
        case Kind::NameChanged:
            data = Value::string(node ? display::toUtf8(node->name) : "");
            break;
        case Kind::TextInserted:
        case Kind::TextRemoved: {
            // The text before the change point is the same in the old text and the new.
            std::u16string_view now = node ? std::u16string_view(node->text) : std::u16string_view();
            // The event offset counts UTF-16 units of the text. It is clamped to the current
            // text's length so a stale offset cannot run past the end, then converted by
            // charactersIn into detail1.
            detail1 = static_cast<std::int64_t>(charactersIn(now.substr(0, std::min(e.offset, now.size()))));
            // detail2 is the changed text's length by the same measure, and data carries that text
            // as UTF-8.
            detail2 = static_cast<std::int64_t>(charactersIn(e.text));
            data = Value::string(display::toUtf8(e.text));
            break;
        }
        case Kind::CaretMoved: {
            std::u16string_view now = node ? std::u16string_view(node->text) : std::u16string_view();
            // A caret move reports only its converted offset; detail2 stays 0 and data stays the
            // integer 0.
            detail1 = static_cast<std::int64_t>(charactersIn(now.substr(0, std::min(e.offset, now.size()))));
            break;
        }
        case Kind::WindowCreated:
        case Kind::WindowDestroyed:
        case Kind::WindowActivated:
        case Kind::WindowDeactivated:
            data = Value::string(node ? display::toUtf8(node->name) : "");
            break;
        default:
            break;
        }
        Signal s;
        s.path = pathOf(e.node);
        s.interface = d.interface;
        s.member = d.member;
        // Body order: detail, detail1, detail2, data in a variant, then an empty a{sv} dictionary.
        s.values = {Value::string(d.detail), Value::integer(detail1), Value::integer(detail2),
            Value::variant(std::move(data)), Value::array("{sv}")};
        out.push_back(std::move(s));
    }
    return out;
}

} // namespace atspi
