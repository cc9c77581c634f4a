/*
 * Answers AT-SPI method calls made on one object path. handle serves Cache.GetItems first, then
 * maps the path to a node (the application separately), and answers Introspect and the Properties
 * interface itself. Any other call goes to the node's interfaces in turn, until one gives a reply
 * other than an unknown-method error. Each handler matches member and signature together, so a
 * known name with other argument types falls through as unknown. Client text offsets count
 * characters, a surrogate pair being one, and are converted to and from UTF-16 units of the node's
 * text; edits, focus and actions go back through a11y calls.
 */
#include "Dispatcher.h"

#include "EditText.h"
#include "Protocol.h"
#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <utility>

namespace atspi {

namespace {

using a11y::AccessibleNode;
using a11y::AccessibleRole;
using a11y::AccessibleState;

Reply error(const char* name, std::string message)
{
    return Reply {name, std::move(message), {}};
}

Reply values(std::vector<Value> v)
{
    return Reply {{}, {}, std::move(v)};
}

Reply one(Value v)
{
    return values({std::move(v)});
}

Value str(std::u16string_view s)
{
    return Value::string(display::toUtf8(s));
}

Value integer(long long v)
{
    // Signed results are clamped to the 32-bit range, so a width of 3,000,000,000 goes out as
    // INT32_MAX.
    return Value::integer(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

Value uinteger(std::uint32_t v)
{
    return Value::integer(v, 'u');
}

// The children of a node that are selected now, in order.
std::vector<a11y::AccessibleId> selectedChildren(const AccessibleNode& n)
{
    std::vector<a11y::AccessibleId> out;
    for (a11y::AccessibleId c : n.children) {
        // Children the tree no longer has are skipped.
        const AccessibleNode* child = a11y::accessibleTree().find(c);
        if (child && child->states.has(AccessibleState::Selected))
            out.push_back(c);
    }
    return out;
}

bool hasInterface(const AccessibleNode& n, const std::string& interface)
{
    for (const std::string& i : interfacesOf(n)) {
        if (i == interface)
            return true;
    }
    return false;
}

// The argument at a position as a number or a string; the call's signature was checked before.
std::int64_t num(const Call& c, std::size_t i)
{
    // No bounds check: handlers call this only after matching the signature, which fixes how many
    // arguments there are.
    return c.arguments[i].number;
}

// The place of an object on the screen, in the window it belongs to, or in its parent.
RECT extentsIn(const AccessibleNode& node, std::int64_t coordType)
{
    const a11y::AccessibleTree& tree = a11y::accessibleTree();
    RECT r = node.bounds;
    const AccessibleNode* origin = nullptr;
    // Type 1 climbs to the ancestor whose parent is the application, the top-level window, and
    // measures from its corner; type 2 measures from the parent's corner. For a node left at 150
    // in a window left at 100, type 1 gives 50.
    if (coordType == 1) {
        origin = &node;
        while (origin && origin->parent != a11y::kAccessibleApplication)
            origin = tree.find(origin->parent);
    } else if (coordType == 2) {
        origin = tree.find(node.parent);
    }
    // An origin that is the application, or a climb that found no ancestor, leaves the rectangle
    // unshifted. A top-level node asked with type 1 is its own origin, so its left and top become
    // 0.
    if (origin && origin->id != a11y::kAccessibleApplication) {
        r.left -= origin->bounds.left;
        r.right -= origin->bounds.left;
        r.top -= origin->bounds.top;
        r.bottom -= origin->bounds.top;
    }
    return r;
}

// The run around a character: the word (or the spaces, or the punctuation) it is in, as the edit box
// moves by words, or the whole line.
std::pair<std::size_t, std::size_t> runAt(std::u16string_view text, std::size_t unit, bool word)
{
    // Any boundary other than a word takes the whole text as its one line.
    if (!word)
        return {0, text.size()};
    controls::EditText words;
    words.setText(text);
    return words.wordAt(unit);
}

using EditKind = a11y::AccessibleTextEdit::Kind;

// A range of characters as a client gives it, as UTF-16 units of the text; an end of -1 is the end of
// the text. None when it lies outside the text, or runs backwards where the order matters.
std::optional<std::pair<std::size_t, std::size_t>> unitRange(
    std::u16string_view text, std::int64_t start, std::int64_t end, bool eitherOrder = false)
{
    // With "a😀b" (4 units, 3 characters), start 2 and end -1 become characters 2..3.
    // unitOfCharacter turns them into units 3..4, which hold "b".
    auto count = static_cast<std::int64_t>(charactersIn(text));
    if (end == -1)
        end = count;
    // Only selection ranges accept ends in either order; other callers treat a backwards range as
    // invalid.
    if (eitherOrder && end < start)
        std::swap(start, end);
    if (start < 0 || end < start || end > count)
        return std::nullopt;
    return std::pair {unitOfCharacter(text, static_cast<std::size_t>(start)),
        unitOfCharacter(text, static_cast<std::size_t>(end))};
}

bool edit(const AccessibleNode& node, EditKind kind, std::optional<std::pair<std::size_t, std::size_t>> range,
    std::u16string text = {})
{
    // A range that failed validation never reaches the tree, and the caller reports false.
    if (!range)
        return false;
    a11y::AccessibleTextEdit e;
    e.kind = kind;
    e.start = range->first;
    e.end = range->second;
    e.text = std::move(text);
    return a11y::editAccessibleText(node.id, e);
}

// The first bytes of a UTF-8 string, as many as a length in bytes allows without splitting a character;
// a negative length takes all of it.
std::string_view leadingBytes(std::string_view utf8, std::int64_t length)
{
    // "aé" is three bytes, since é takes two. A length of 2 ends inside é, so the loop backs off
    // to 1 and leaves "a".
    if (length < 0 || static_cast<std::uint64_t>(length) >= utf8.size())
        return utf8;
    auto n = static_cast<std::size_t>(length);
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    return utf8.substr(0, n);
}

} // namespace

std::size_t charactersIn(std::u16string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A low surrogate that follows a high one ends a pair already counted; a lone surrogate
        // counts as a character of its own.
        if (!(text[i] >= 0xDC00 && text[i] < 0xE000 && i > 0 && text[i - 1] >= 0xD800
                && text[i - 1] < 0xDC00))
            ++n;
    }
    return n;
}

std::size_t unitOfCharacter(std::u16string_view text, std::size_t n)
{
    std::size_t unit = 0;
    // Stops at the end of the text, so any n past the last character gives text.size(). A high
    // surrogate with no low one after it advances by one unit.
    for (std::size_t c = 0; c < n && unit < text.size(); ++c) {
        bool pair = text[unit] >= 0xD800 && text[unit] < 0xDC00 && unit + 1 < text.size()
            && text[unit + 1] >= 0xDC00 && text[unit + 1] < 0xE000;
        unit += pair ? 2 : 1;
    }
    return unit;
}

Value Dispatcher::reference(a11y::AccessibleId id) const
{
    return objectReference(m_busName, id);
}

Reply Dispatcher::handle(const Call& call)
{
    // Clients ask for a cache of the whole tree first, and keep it from then on.
    if (call.path == kCachePath && call.interface == kCacheInterface && call.member == "GetItems"
        && call.signature.empty())
        return one(m_cache.items(a11y::accessibleTree(), m_busName));
    std::optional<a11y::AccessibleId> id = idOf(call.path);
    const AccessibleNode* node = id ? a11y::accessibleTree().find(*id) : nullptr;
    // The tree's find does not return the application, so its id is mapped to the application node
    // here.
    if (id == a11y::kAccessibleApplication)
        node = &a11y::accessibleTree().application();
    if (!node)
        return error(kUnknownObject, "no object at " + call.path);
    // The XML lists interface names only, with no methods or signatures.
    if (call.interface == kIntrospectable && call.member == "Introspect" && call.signature.empty()) {
        std::string xml = "<node>";
        for (const std::string& i : interfacesOf(*node))
            xml += "<interface name=\"" + i + "\"/>";
        return one(Value::string(xml + "</node>"));
    }
    if (call.interface == kProperties) {
        if (call.member == "Get" && call.signature == "ss")
            return property(*node, call.arguments[0].text, call.arguments[1].text);
        if (call.member == "GetAll" && call.signature == "s")
            return allProperties(*node, call.arguments[0].text);
        if (call.member == "Set" && call.signature == "ssv")
            return setProperty(*node, call);
        return error(kUnknownMethod, "no such method, or not with signature \"" + call.signature + "\"");
    }
    // A call naming an interface the object lacks is refused; a call naming none is tried against
    // each interface below.
    if (!call.interface.empty() && !hasInterface(*node, call.interface))
        return error(kUnknownInterface, "the object has no interface " + call.interface);
    // Without an interface the member is looked up in the object's interfaces in turn.
    for (const std::string& interface : interfacesOf(*node)) {
        if (!call.interface.empty() && interface != call.interface)
            continue;
        Reply reply;
        if (interface == kAccessible)
            reply = accessible(*node, call);
        else if (interface == kApplication)
            reply = application(call);
        else if (interface == kComponent)
            reply = component(*node, call);
        else if (interface == kAction)
            reply = action(*node, call);
        else if (interface == kText)
            reply = text(*node, call);
        else if (interface == kEditableText)
            reply = editableText(*node, call);
        else if (interface == kSelection)
            reply = selection(*node, call);
        // Handlers give kUnknownMethod for members they do not know, so the loop tries the next
        // interface; any other reply, success or error, ends the search. With an interface named,
        // only that handler runs.
        if (reply.error != kUnknownMethod)
            return reply;
    }
    return error(kUnknownMethod, "no method " + call.member + " with signature \"" + call.signature + "\"");
}

Reply Dispatcher::property(const AccessibleNode& node, const std::string& interface, const std::string& name)
{
    // Get builds the whole GetAll dictionary and takes one entry, so the two cannot disagree. Each
    // entry's items[0] is the name and items[1] the variant.
    Reply all = allProperties(node, interface);
    if (!all.error.empty())
        return all;
    for (const Value& entry : all.values[0].items) {
        if (entry.items[0].text == name)
            return one(entry.items[1]);
    }
    return error(kUnknownProperty, "no property " + name + " in " + interface);
}

Reply Dispatcher::allProperties(const AccessibleNode& node, const std::string& interface)
{
    std::vector<Value> entries;
    auto add = [&](const char* name, Value v) {
        entries.push_back(Value::entry(Value::string(name), Value::variant(std::move(v))));
    };
    // An interface the node lists that has no branch below answers an empty dictionary, not an
    // error.
    if (!hasInterface(node, interface))
        return error(kUnknownInterface, "the object has no interface " + interface);
    if (interface == kAccessible) {
        add("Name", str(node.name));
        add("Description", Value::string(""));
        // Here the application's parent is the null reference, whereas the cache record names the
        // registry's root.
        add("Parent", node.id == a11y::kAccessibleApplication ? reference(0) : reference(node.parent));
        add("ChildCount", integer(static_cast<long long>(node.children.size())));
        add("Locale", Value::string("ru_RU.UTF-8"));
        add("AccessibleId", Value::string(""));
    } else if (interface == kApplication) {
        add("ToolkitName", Value::string("brantor"));
        add("Version", Value::string("0.1"));
        add("AtspiVersion", Value::string("2.1"));
        add("InterfaceVersion", uinteger(1));
        add("Id", integer(m_applicationId));
    } else if (interface == kAction) {
        add("NActions", integer(node.actionCount));
    } else if (interface == kSelection) {
        add("NSelectedChildren", integer(static_cast<long long>(selectedChildren(node).size())));
    } else if (interface == kText) {
        add("CharacterCount", integer(static_cast<long long>(charactersIn(node.text))));
        // The caret is a unit index turned into characters, clamped to the text's end, so a caret
        // past the end reports CharacterCount.
        add("CaretOffset",
            integer(static_cast<long long>(charactersIn(
                std::u16string_view(node.text).substr(0, std::min(node.caret, node.text.size()))))));
    }
    return one(Value::array("{sv}", std::move(entries)));
}

Reply Dispatcher::setProperty(const AccessibleNode& node, const Call& call)
{
    const std::string& interface = call.arguments[0].text;
    const std::string& name = call.arguments[1].text;
    const Argument& value = call.arguments[2];
    // Id on the application is the only property that can be set, and only when the variant holds
    // an 'i'.
    if (node.id == a11y::kAccessibleApplication && interface == kApplication && name == "Id") {
        if (value.variantType != 'i')
            return error(kInvalidArgs, "Id is an integer");
        m_applicationId = static_cast<int>(value.number);
        return values({});
    }
    // Any other name is looked up first, so an unknown name or interface gets its own error and a
    // known one gets PropertyReadOnly.
    Reply exists = property(node, interface, name);
    if (!exists.error.empty())
        return exists;
    return error(kPropertyReadOnly, name + " cannot be set");
}

Reply Dispatcher::accessible(const AccessibleNode& node, const Call& call)
{
    const std::string& m = call.member;
    const std::string& sig = call.signature;
    const a11y::AccessibleTree& tree = a11y::accessibleTree();
    if (m == "GetChildAtIndex" && sig == "i") {
        std::int64_t i = num(call, 0);
        if (i < 0 || i >= static_cast<std::int64_t>(node.children.size()))
            return error(kInvalidArgs, "no child at index " + std::to_string(i));
        return one(reference(node.children[static_cast<std::size_t>(i)]));
    }
    if (m == "GetChildren" && sig.empty()) {
        std::vector<Value> refs;
        for (a11y::AccessibleId c : node.children)
            refs.push_back(reference(c));
        return one(Value::array("(so)", std::move(refs)));
    }
    if (m == "GetIndexInParent" && sig.empty()) {
        const AccessibleNode* parent
            = node.id == a11y::kAccessibleApplication ? nullptr : tree.find(node.parent);
        // A top-level node's parent is the application, which find does not return, so it is
        // filled in here; the application itself answers -1.
        if (node.parent == a11y::kAccessibleApplication)
            parent = &tree.application();
        long long index = -1;
        if (parent) {
            auto it = std::find(parent->children.begin(), parent->children.end(), node.id);
            if (it != parent->children.end())
                index = it - parent->children.begin();
        }
        return one(integer(index));
    }
    if (m == "GetRelationSet" && sig.empty()) {
        // An entry labelled by the control before it, and that control the label for it.
        constexpr std::uint32_t kLabelFor = 1;
        constexpr std::uint32_t kLabelledBy = 2;
        std::vector<Value> relations;
        auto relation = [&](std::uint32_t type, const std::vector<a11y::AccessibleId>& targets) {
            std::vector<Value> refs;
            for (a11y::AccessibleId t : targets)
                refs.push_back(reference(t));
            relations.push_back(Value::record({uinteger(type), Value::array("(so)", std::move(refs))}));
        };
        // labelledBy of 0 means none; labelFor may list several targets, all in one relation.
        if (node.labelledBy)
            relation(kLabelledBy, {node.labelledBy});
        if (!node.labelFor.empty())
            relation(kLabelFor, node.labelFor);
        return one(Value::array("(ua(so))", std::move(relations)));
    }
    if (m == "GetRole" && sig.empty())
        return one(uinteger(roleInfo(node.role).number));
    // Both members answer the same untranslated name.
    if ((m == "GetRoleName" || m == "GetLocalizedRoleName") && sig.empty())
        return one(Value::string(std::string(roleInfo(node.role).name)));
    if (m == "GetState" && sig.empty())
        return one(stateWords(node));
    if (m == "GetAttributes" && sig.empty())
        return one(Value::array("{ss}"));
    if (m == "GetApplication" && sig.empty())
        return one(reference(a11y::kAccessibleApplication));
    if (m == "GetInterfaces" && sig.empty()) {
        std::vector<Value> names;
        for (const std::string& i : interfacesOf(node))
            names.push_back(Value::string(i));
        return one(Value::array("s", std::move(names)));
    }
    return error(kUnknownMethod, m);
}

Reply Dispatcher::application(const Call& call)
{
    if (call.member == "GetLocale" && call.signature == "u")
        return one(Value::string("ru_RU.UTF-8"));
    if (call.member == "GetApplicationBusAddress" && call.signature.empty())
        return one(Value::string(m_peerAddress));
    return error(kUnknownMethod, call.member);
}

Reply Dispatcher::component(const AccessibleNode& node, const Call& call)
{
    const std::string& m = call.member;
    const std::string& sig = call.signature;
    auto coordType = [&](std::size_t i) { return num(call, i); };
    auto validCoords = [&](std::size_t i) { return coordType(i) >= 0 && coordType(i) <= 2; };
    // GetPosition answers two values; GetExtents answers one record with width and height.
    if ((m == "GetExtents" && sig == "u") || (m == "GetPosition" && sig == "u")) {
        if (!validCoords(0))
            return error(kInvalidArgs, "no such coordinate type");
        RECT r = extentsIn(node, coordType(0));
        if (m == "GetPosition")
            return values({integer(r.left), integer(r.top)});
        return one(Value::record(
            {integer(r.left), integer(r.top), integer(r.right - r.left), integer(r.bottom - r.top)}));
    }
    // GetSize takes no coordinate type: it is the width and height of the bounds.
    if (m == "GetSize" && sig.empty())
        return values(
            {integer(node.bounds.right - node.bounds.left), integer(node.bounds.bottom - node.bounds.top)});
    if ((m == "Contains" || m == "GetAccessibleAtPoint") && sig == "iiu") {
        if (!validCoords(2))
            return error(kInvalidArgs, "no such coordinate type");
        RECT r = extentsIn(node, coordType(2));
        std::int64_t x = num(call, 0);
        std::int64_t y = num(call, 1);
        // Right and bottom edges are outside, so a point on an edge shared by two children falls
        // in only one.
        auto inside = [&](const RECT& b) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; };
        if (m == "Contains")
            return one(Value::boolean(inside(r)));
        // Only direct, showing children are tested, in child order, and the first hit wins. A
        // client reaches deeper nodes by asking again on that child; with no hit, the null
        // reference.
        for (a11y::AccessibleId c : node.children) {
            const AccessibleNode* child = a11y::accessibleTree().find(c);
            if (child && child->states.has(AccessibleState::Showing)
                && inside(extentsIn(*child, coordType(2))))
                return one(reference(c));
        }
        return one(reference(0));
    }
    if (m == "GetLayer" && sig.empty()) {
        // The layer depends on whether the node is top-level, a menu or menu item, or anything
        // else, in that order.
        bool topLevel = node.parent == a11y::kAccessibleApplication;
        bool menu = node.role == AccessibleRole::Menu || node.role == AccessibleRole::MenuItem;
        return one(uinteger(topLevel ? 7 : menu ? 5 : 3));
    }
    if (m == "GetMDIZOrder" && sig.empty())
        return one(Value::integer(0, 'n'));
    if (m == "GetAlpha" && sig.empty())
        return one(Value::real64(1.0));
    if (m == "GrabFocus" && sig.empty())
        return one(Value::boolean(a11y::focusAccessible(node.id)));
    // The program places its windows itself.
    if ((m == "SetExtents" && sig == "iiiiu") || (m == "SetPosition" && sig == "iiu")
        || (m == "SetSize" && sig == "ii") || (m == "ScrollTo" && sig == "u")
        || (m == "ScrollToPoint" && sig == "uii"))
        return one(Value::boolean(false));
    return error(kUnknownMethod, m);
}

Reply Dispatcher::action(const AccessibleNode& node, const Call& call)
{
    const std::string& m = call.member;
    const std::string& sig = call.signature;
    if (m == "GetActions" && sig.empty()) {
        std::vector<Value> list;
        // Every action has the same name; only their number comes from the node.
        for (int i = 0; i < node.actionCount; ++i)
            list.push_back(
                Value::record({Value::string("click"), Value::string("click"), Value::string("")}));
        return one(Value::array("(sss)", std::move(list)));
    }
    if (sig != "i"
        || (m != "DoAction" && m != "GetName" && m != "GetLocalizedName" && m != "GetDescription"
            && m != "GetKeyBinding"))
        return error(kUnknownMethod, m);
    std::int64_t i = num(call, 0);
    // The index is checked for every indexed member; DoAction hands it to the tree and returns the
    // tree's success.
    if (i < 0 || i >= node.actionCount)
        return error(kInvalidArgs, "no action " + std::to_string(i));
    if (m == "DoAction")
        return one(Value::boolean(a11y::doAccessibleAction(node.id, static_cast<int>(i))));
    if (m == "GetName" || m == "GetLocalizedName")
        return one(Value::string("click"));
    return one(Value::string(""));
}

Reply Dispatcher::text(const AccessibleNode& node, const Call& call)
{
    const std::string& m = call.member;
    const std::string& sig = call.signature;
    std::u16string_view t = node.text;
    auto count = static_cast<std::int64_t>(charactersIn(t));
    // Offsets are characters, and count itself, the end of the text, is a valid offset.
    auto inRange = [&](std::int64_t offset) { return offset >= 0 && offset <= count; };
    auto unit = [&](std::int64_t offset) { return unitOfCharacter(t, static_cast<std::size_t>(offset)); };
    auto chars = [&](std::size_t units) { return static_cast<long long>(charactersIn(t.substr(0, units))); };
    auto piece = [&](std::size_t from, std::size_t to) {
        return values({str(t.substr(from, to - from)), integer(chars(from)), integer(chars(to))});
    };
    if (m == "GetText" && sig == "ii") {
        std::int64_t start = num(call, 0);
        std::int64_t end = num(call, 1);
        if (end == -1)
            end = count;
        if (!inRange(start) || !inRange(end) || end < start)
            return error(kInvalidArgs, "offsets out of range");
        std::size_t from = unit(start);
        return one(str(t.substr(from, unit(end) - from)));
    }
    if (m == "GetCharacterAtOffset" && sig == "i") {
        std::int64_t offset = num(call, 0);
        if (offset < 0 || offset >= count)
            return one(integer(0));
        std::size_t at = unit(offset);
        // A pair is combined into one code point: a high unit 0xD801 with a low unit 0xDC00 gives
        // 0x10000 + 0x400 + 0 = 0x10400.
        long long c = t[at];
        if (unit(offset + 1) - at == 2)
            c = 0x10000 + ((c - 0xD800) << 10) + (t[at + 1] - 0xDC00);
        return one(integer(c));
    }
    if ((m == "GetTextAtOffset" || m == "GetTextBeforeOffset" || m == "GetTextAfterOffset"
            || m == "GetStringAtOffset")
        && sig == "iu") {
        std::int64_t offset = num(call, 0);
        std::int64_t kind = num(call, 1);
        bool string = m == "GetStringAtOffset";
        // GetStringAtOffset takes a granularity up to 4, the other members a boundary type up to
        // 6; the same range check guards both.
        if (!inRange(offset) || kind < 0 || kind > (string ? 4 : 6))
            return error(kInvalidArgs, "offset or boundary out of range");
        // Boundaries: a character, a word, or the one line that is all of the text.
        bool character = kind == 0;
        bool word = string ? kind == 1 : (kind == 1 || kind == 2);
        // Before and After support only character boundaries; anything else answers an empty piece
        // at 0. The offset moves by one character, so GetTextBeforeOffset at 3 answers character
        // 2.
        if (m != "GetTextAtOffset" && !string) {
            if (!character)
                return piece(0, 0);
            offset += m == "GetTextAfterOffset" ? 1 : -1;
            if (offset < 0 || offset >= count)
                return piece(0, 0);
        }
        if (character) {
            // At the end of the text a character boundary answers an empty piece there.
            if (offset >= count)
                return piece(t.size(), t.size());
            return piece(unit(offset), unit(offset + 1));
        }
        // runAt works in units: the offset's unit goes in, and piece turns the units that come
        // back into character offsets.
        auto [from, to] = runAt(t, unit(offset), word);
        return piece(from, to);
    }
    if (m == "GetNSelections" && sig.empty())
        return one(integer(node.selectionStart != node.selectionEnd ? 1 : 0));
    if (m == "GetSelection" && sig == "i") {
        // The one selection; with none, the caret at both ends, as GTK's entries answer. A screen reader
        // asks after each selection change, and reads an error's offsets as whatever its memory held.
        if (num(call, 0) != 0)
            return error(kInvalidArgs, "no selection " + std::to_string(num(call, 0)));
        // The selection ends are unit positions in the node, turned into character offsets here;
        // with no selection both equal the caret.
        return values({integer(chars(node.selectionStart)), integer(chars(node.selectionEnd))});
    }
    if ((m == "GetAttributes" && sig == "i") || (m == "GetAttributeRun" && sig == "ib")) {
        if (!inRange(num(call, 0)))
            return error(kInvalidArgs, "offset out of range");
        // One run covers the whole text, with no attributes, wherever the offset lies.
        return values({Value::array("{ss}"), integer(0), integer(count)});
    }
    if ((m == "GetDefaultAttributes" || m == "GetDefaultAttributeSet") && sig.empty())
        return one(Value::array("{ss}"));
    if (m == "GetAttributeValue" && sig == "is")
        return one(Value::string(""));
    if ((m == "GetCharacterExtents" && sig == "iu") || (m == "GetRangeExtents" && sig == "iiu")) {
        std::size_t coords = m == "GetRangeExtents" ? 2 : 1;
        if (!inRange(num(call, 0)) || num(call, coords) < 0 || num(call, coords) > 2)
            return error(kInvalidArgs, "offset or coordinate type out of range");
        // The offset is checked but does not narrow the rectangle: every character and range
        // answers the whole node's extents in the requested coordinates.
        RECT r = extentsIn(node, num(call, coords));
        return values(
            {integer(r.left), integer(r.top), integer(r.right - r.left), integer(r.bottom - r.top)});
    }
    if (m == "GetOffsetAtPoint" && sig == "iiu")
        return one(integer(-1));
    if (m == "GetBoundedRanges" && sig == "iiiiuuu")
        return one(Value::array("(iisv)"));
    // An edit box has one selection at most, number 0; the caret is at its end.
    bool selected = node.selectionStart != node.selectionEnd;
    auto select = [&](std::optional<std::pair<std::size_t, std::size_t>> range) {
        return one(Value::boolean(edit(node, EditKind::Select, range)));
    };
    if (m == "SetCaretOffset" && sig == "i")
        return select(unitRange(t, num(call, 0), num(call, 0)));
    if (m == "SetSelection" && sig == "iii")
        return select(num(call, 0) == 0 ? unitRange(t, num(call, 1), num(call, 2), true) : std::nullopt);
    if (m == "AddSelection" && sig == "ii")
        return select(selected ? std::nullopt : unitRange(t, num(call, 0), num(call, 1), true));
    if (m == "RemoveSelection" && sig == "i")
        return select(num(call, 0) == 0 && selected ? std::optional {std::pair {node.caret, node.caret}}
                                                    : std::nullopt);
    // A single line that scrolls itself to the caret: nothing to scroll to on request.
    if ((m == "ScrollSubstringTo" && sig == "iiu") || (m == "ScrollSubstringToPoint" && sig == "iiuii"))
        return one(Value::boolean(false));
    return error(kUnknownMethod, m);
}

Reply Dispatcher::editableText(const AccessibleNode& node, const Call& call)
{
    const std::string& m = call.member;
    const std::string& sig = call.signature;
    if (m == "SetTextContents" && sig == "s")
        return one(
            Value::boolean(a11y::setAccessibleText(node.id, display::fromUtf8(call.arguments[0].text))));
    std::u16string_view t = node.text;
    if (m == "InsertText" && sig == "isi") {
        // The length counts bytes of the UTF-8 argument, cut back to a whole character, and -1
        // inserts all of it. The position becomes an empty range, so the text replaces nothing.
        std::u16string text = display::fromUtf8(leadingBytes(call.arguments[1].text, num(call, 2)));
        return one(
            Value::boolean(edit(node, EditKind::Replace, unitRange(t, num(call, 0), num(call, 0)), text)));
    }
    if (m == "CopyText" && sig == "ii") {
        // CopyText answers no value, so a refused range goes unreported.
        edit(node, EditKind::Copy, unitRange(t, num(call, 0), num(call, 1)));
        return values({});
    }
    if (m == "CutText" && sig == "ii")
        return one(Value::boolean(edit(node, EditKind::Cut, unitRange(t, num(call, 0), num(call, 1)))));
    if (m == "DeleteText" && sig == "ii")
        return one(Value::boolean(edit(node, EditKind::Delete, unitRange(t, num(call, 0), num(call, 1)))));
    if (m == "PasteText" && sig == "i")
        return one(Value::boolean(edit(node, EditKind::Paste, unitRange(t, num(call, 0), num(call, 0)))));
    return error(kUnknownMethod, m);
}

Reply Dispatcher::selection(const AccessibleNode& node, const Call& call)
{
    const std::string& m = call.member;
    const std::string& sig = call.signature;
    // Computed once per call in child order, so GetSelectedChild's index i names the i-th selected
    // child.
    std::vector<a11y::AccessibleId> selected = selectedChildren(node);
    if (m == "GetSelectedChild" && sig == "i") {
        std::int64_t i = num(call, 0);
        if (i < 0 || i >= static_cast<std::int64_t>(selected.size()))
            return error(kInvalidArgs, "no selected child " + std::to_string(i));
        return one(reference(selected[static_cast<std::size_t>(i)]));
    }
    if ((m == "IsChildSelected" || m == "SelectChild" || m == "DeselectChild") && sig == "i") {
        std::int64_t i = num(call, 0);
        if (i < 0 || i >= static_cast<std::int64_t>(node.children.size()))
            return error(kInvalidArgs, "no child at index " + std::to_string(i));
        a11y::AccessibleId child = node.children[static_cast<std::size_t>(i)];
        bool isSelected = std::find(selected.begin(), selected.end(), child) != selected.end();
        // The highlight follows the keyboard and the pointer only; a client opens or chooses an item
        // by its action.
        return one(Value::boolean(m == "IsChildSelected" && isSelected));
    }
    if (m == "DeselectSelectedChild" && sig == "i") {
        std::int64_t i = num(call, 0);
        if (i < 0 || i >= static_cast<std::int64_t>(selected.size()))
            return error(kInvalidArgs, "no selected child " + std::to_string(i));
        // The index is still checked, so a bad one gets an error rather than false.
        return one(Value::boolean(false));
    }
    if ((m == "SelectAll" || m == "ClearSelection") && sig.empty())
        return one(Value::boolean(false));
    return error(kUnknownMethod, m);
}

} // namespace atspi
