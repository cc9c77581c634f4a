// The bridge's answers to calls from the bus, with no bus: well-formed calls get the values their
// interface says, in its signature; malformed and hostile ones get a D-Bus error or an empty answer, and
// change nothing the player did not do.

#include "Dispatcher.h"

#include "Accessibility.h"
#include "Events.h"
#include "GameFixture.h"
#include "Utf8.h"
#include "WindowQueries.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using atspi::Argument;
using atspi::Call;
using atspi::Reply;

// Builds a numeric argument whose type character defaults to 'i'; the same builder makes 'u' and
// 'b' arguments, so i(0, 'u') is an unsigned zero and i(0, 'b') a false boolean, each sent with
// that character in the call's signature.
Argument i(std::int64_t v, char type = 'i')
{
    Argument a;
    a.type = type;
    a.number = v;
    return a;
}

Argument s(std::string v)
{
    Argument a;
    a.type = 's';
    a.text = std::move(v);
    return a;
}

// Only the number is set, whatever the inner type, so variant('s', 0) gives a string-typed variant
// with no text assigned here; the hostile cases use it where the property wants an integer or is
// read-only.
Argument variant(char type, std::int64_t v)
{
    Argument a;
    a.type = 'v';
    a.variantType = type;
    a.number = v;
    return a;
}

// Each argument gives its one type character, so {s, s, variant} becomes "ssv"; a variant adds
// only 'v', never its inner type.
std::string signatureOf(const std::vector<Argument>& args)
{
    std::string sig;
    for (const Argument& a : args)
        sig.push_back(a.type);
    return sig;
}

// A value as text, to compare what a client holds with what it would be told afresh.
std::string describe(const atspi::Value& v)
{
    // Type character first, then text, "=" and number, then any items in parentheses, each
    // followed by a comma; a 'u' value with no text and number 43 gives "u=43". Two values
    // describe alike only when every nested field agrees.
    std::string out(1, v.type);
    out += v.text + "=" + std::to_string(v.number);
    if (!v.items.empty()) {
        out += "(";
        for (const atspi::Value& item : v.items)
            out += describe(item) + ",";
        out += ")";
    }
    return out;
}

// A client's copy of the cache: each object's item by its path.
using CacheCopy = std::map<std::string, std::string>;
// The key is the path inside each item's first field, the object's own (so) reference; an item
// whose path is already in the copy replaces the earlier one.
void addItems(CacheCopy& copy, const atspi::Value& items)
{
    for (const atspi::Value& item : items.items)
        copy[item.items[0].items[1].text] = describe(item);
}

// The fixture is itself the accessibility listener, so every batch of events the game raises lands
// in m_events.
class DispatcherTest : public GameTest, public a11y::AccessibilityListener {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Set after GameTest::SetUp and cleared before GameTest::TearDown, so events raised while
        // the game is built or taken down reach no listener.
        a11y::setAccessibilityListener(this);
        // The cache test passes the same ":1.7" to update and gives a fresh dispatcher that name
        // too.
        m_dispatcher.setBusName(":1.7");
    }
    void TearDown() override
    {
        a11y::setAccessibilityListener(nullptr);
        GameTest::TearDown();
    }
    void accessibleEvents(std::span<const a11y::AccessibleEvent> events) override
    {
        // Batches accumulate in arrival order until a test clears them.
        m_events.insert(m_events.end(), events.begin(), events.end());
    }

    Reply call(const std::string& path, const std::string& interface, const std::string& member,
        std::vector<Argument> args = {})
    {
        // The signature is computed from the arguments themselves, so a call is always well typed
        // for what it carries; only its fit to the member can be wrong. Elements of a braced list
        // are evaluated left to right, so signatureOf reads args before std::move hands them on.
        return m_dispatcher.handle(Call {path, interface, member, signatureOf(args), std::move(args)});
    }

    // The path of the first object with that role and name.
    std::string pathOf(a11y::AccessibleRole role, std::u16string_view name)
    {
        // "First" is in the order nodes() yields them, so names that occur twice resolve to
        // whichever comes first there.
        for (const auto& [id, node] : a11y::accessibleTree().nodes()) {
            if (node.role == role && node.name == name)
                return atspi::pathOf(id);
        }
        // Records a failure but lets the test go on with an empty path.
        ADD_FAILURE() << "no such object";
        return "";
    }

    atspi::Dispatcher m_dispatcher;
    std::vector<a11y::AccessibleEvent> m_events;
};

using atspi::kAccessible;
using atspi::kAction;
using atspi::kComponent;
using atspi::kProperties;
using atspi::kSelection;
using atspi::kText;
constexpr const char* kEditable = atspi::kEditableText;

TEST_F(DispatcherTest, WellFormedCallsAnswerInTheirInterfacesSignatures)
{
    chooseMenu(0, 0); // the setup panel, with its key boxes
    std::string root = atspi::kRootPath;
    std::string frame = pathOf(a11y::AccessibleRole::Frame, u"Brantor");
    std::string button = pathOf(a11y::AccessibleRole::PushButton, u"Влево");
    std::string box = atspi::pathOf(a11y::accessibleIdOf(control(IDC_UP_KEY)));
    std::string bar = pathOf(a11y::AccessibleRole::MenuBar, u"");
    // replySignature is the reply's value types joined, with "" for a reply that carries no
    // values, as Set gives. The Set on the root's Id stores 12, which is checked after the loop;
    // -1 as GetText's end offset asks for the text to its end.
    struct Case {
        std::string path;
        const char* interface;
        const char* member;
        std::vector<Argument> args;
        const char* replySignature;
    } cases[] = {
        {root, kAccessible, "GetChildren", {}, "a(so)"},
        {root, kAccessible, "GetChildAtIndex", {i(0)}, "(so)"},
        {root, kAccessible, "GetRole", {}, "u"},
        {root, "org.a11y.atspi.Application", "GetLocale", {i(0, 'u')}, "s"},
        {root, kProperties, "Get", {s("org.a11y.atspi.Application"), s("ToolkitName")}, "v"},
        {root, kProperties, "Set", {s("org.a11y.atspi.Application"), s("Id"), variant('i', 12)}, ""},
        {"/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", {}, "a((so)(so)(so)iiassusau)"},
        {frame, kAccessible, "GetState", {}, "au"},
        {frame, kAccessible, "GetIndexInParent", {}, "i"},
        {frame, kAccessible, "GetRelationSet", {}, "a(ua(so))"},
        {frame, kAccessible, "GetInterfaces", {}, "as"},
        {frame, kAccessible, "GetAttributes", {}, "a{ss}"},
        {frame, kProperties, "GetAll", {s(kAccessible)}, "a{sv}"},
        {frame, kComponent, "GetExtents", {i(0, 'u')}, "(iiii)"},
        {frame, kComponent, "GetLayer", {}, "u"},
        {frame, kComponent, "GetMDIZOrder", {}, "n"},
        {frame, kComponent, "GetAlpha", {}, "d"},
        {frame, kComponent, "GetAccessibleAtPoint", {i(1), i(1), i(0, 'u')}, "(so)"},
        {button, kAction, "GetActions", {}, "a(sss)"},
        {button, kAction, "GetName", {i(0)}, "s"},
        {button, kProperties, "Get", {s(kAction), s("NActions")}, "v"},
        {box, kText, "GetText", {i(0), i(-1)}, "s"},
        {box, kText, "GetTextAtOffset", {i(0), i(0, 'u')}, "sii"},
        {box, kText, "GetStringAtOffset", {i(0), i(1, 'u')}, "sii"},
        {box, kText, "GetCharacterAtOffset", {i(0)}, "i"},
        {box, kText, "GetAttributeRun", {i(0), i(0, 'b')}, "a{ss}ii"},
        {box, kText, "GetCharacterExtents", {i(0), i(0, 'u')}, "iiii"},
        {box, kText, "GetNSelections", {}, "i"},
        {box, kProperties, "Get", {s(kText), s("CaretOffset")}, "v"},
        {box, "org.freedesktop.DBus.Introspectable", "Introspect", {}, "s"},
        {bar, kSelection, "IsChildSelected", {i(0)}, "b"},
        {bar, kSelection, "SelectChild", {i(1)}, "b"},
        {bar, kSelection, "ClearSelection", {}, "b"},
        {bar, kProperties, "Get", {s(kSelection), s("NSelectedChildren")}, "v"},
    };
    for (const Case& c : cases) {
        // Every case runs on the same dispatcher in table order, so the Set of Id has taken effect
        // by the time the loop ends.
        Reply r = call(c.path, c.interface, c.member, c.args);
        // The member, path and message go into the failure output, so a failing row can be told
        // apart from the others.
        EXPECT_EQ(r.error, "") << c.member << " on " << c.path << ": " << r.message;
        EXPECT_EQ(atspi::signatureOf(r.values), c.replySignature) << c.member;
    }
    EXPECT_EQ(m_dispatcher.applicationId(), 12);
    // Offsets 0 to -1 read the whole box, which the setup panel fills with W for the up key.
    Reply text = call(box, kText, "GetText", {i(0), i(-1)});
    ASSERT_EQ(text.values.size(), 1u);
    EXPECT_EQ(text.values[0].text, "W");
    Reply role = call(button, kAccessible, "GetRole");
    EXPECT_EQ(role.values[0].number, 43); // push button
    // The up key box is labelled by Вверх, and Вверх is the label for it: one relation each way.
    std::string up = pathOf(a11y::AccessibleRole::PushButton, u"Вверх");
    // Flattens a GetRelationSet reply, a(ua(so)): each relation's type (items[0]) is paired with
    // the path of each of its targets (items[1] of each (so)), in reply order.
    auto relations = [&](const std::string& path) {
        std::vector<std::pair<std::int64_t, std::string>> out;
        Reply r = call(path, kAccessible, "GetRelationSet");
        for (const atspi::Value& relation : r.values.at(0).items)
            for (const atspi::Value& target : relation.items.at(1).items)
                out.emplace_back(relation.items.at(0).number, target.items.at(1).text);
        return out;
    };
    // The relation types as this test expects them to be numbered in the reply.
    constexpr int kLabelFor = 1;
    constexpr int kLabelledBy = 2;
    EXPECT_EQ(relations(box), (std::vector<std::pair<std::int64_t, std::string>> {{kLabelledBy, up}}));
    EXPECT_EQ(relations(up), (std::vector<std::pair<std::int64_t, std::string>> {{kLabelFor, box}}));
    // An object with no labels gets an empty set, not an error.
    EXPECT_TRUE(relations(frame).empty());
}

TEST_F(DispatcherTest, MalformedAndHostileCallsGetAnErrorOrAnEmptyAnswerAndChangeNothing)
{
    chooseMenu(0, 0);
    std::string frame = pathOf(a11y::AccessibleRole::Frame, u"Brantor");
    std::string button = pathOf(a11y::AccessibleRole::PushButton, u"Влево");
    std::string start = pathOf(a11y::AccessibleRole::PushButton, u"Начать игру");
    std::string box;
    // The loop keeps overwriting, so box ends as the last Entry in node order, not the first.
    for (const auto& [id, node] : a11y::accessibleTree().nodes()) {
        if (node.role == a11y::AccessibleRole::Entry)
            box = atspi::pathOf(id);
    }
    std::string grayed = pathOf(a11y::AccessibleRole::MenuItem, u"Закончить игру");
    std::string bar = pathOf(a11y::AccessibleRole::MenuBar, u"");
    // A window that went: a path that named an object and names none now.
    HWND gone = CreateWindowExW(
        0, u"BUTTON", u"x", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, mainWnd()->m_hWnd, nullptr, nullptr, nullptr);
    // Pumped so the tree takes in the new button before its path is read.
    user::pumpMessages();
    // Read while the button exists: the last child of the application's first child.
    std::string gonePath = atspi::pathOf(
        a11y::accessibleTree().find(a11y::accessibleTree().application().children[0])->children.back());
    DestroyWindow(gone);
    // Pumped again so the tree drops the destroyed button and gonePath names nothing.
    user::pumpMessages();
    // 64 * 1024 * 1024 = 67,108,864 'x' characters, far past any key box's limit, for
    // SetTextContents and InsertText.
    std::string huge(64 * 1024 * 1024, 'x');
    using atspi::kInvalidArgs;
    using atspi::kUnknownInterface;
    using atspi::kUnknownMethod;
    using atspi::kUnknownObject;
    // A null error means the call must return normally, with replySignature; the cases cover paths
    // that do not parse or name nothing, arguments of the wrong type, count or range, interfaces
    // the object lacks, and edits the box must refuse.
    struct Case {
        std::string path;
        std::string interface;
        std::string member;
        std::vector<Argument> args;
        const char* error; // or null: a return, with what
        const char* replySignature;
    } cases[] = {
        {"/", kAccessible, "GetRole", {}, kUnknownObject, ""},
        {"/org/a11y/atspi/accessible/", kAccessible, "GetRole", {}, kUnknownObject, ""},
        {"/org/a11y/atspi/accessible/0", kAccessible, "GetRole", {}, kUnknownObject, ""},
        {"/org/a11y/atspi/accessible/01", kAccessible, "GetRole", {}, kUnknownObject, ""},
        {"/org/a11y/atspi/accessible/1", kAccessible, "GetRole", {}, kUnknownObject, ""},
        {"/org/a11y/atspi/accessible/99999999999999999999999", kAccessible, "GetRole", {}, kUnknownObject,
            ""},
        {"/org/a11y/atspi/accessible/-5", kAccessible, "GetRole", {}, kUnknownObject, ""},
        {gonePath, kAccessible, "GetRole", {}, kUnknownObject, ""},
        {gonePath, kAction, "DoAction", {i(0)}, kUnknownObject, ""},
        {frame, kAccessible, "GetChildAtIndex", {i(-1)}, kInvalidArgs, ""},
        {frame, kAccessible, "GetChildAtIndex", {i(1000000)}, kInvalidArgs, ""},
        {frame, kAccessible, "GetChildAtIndex", {s("0")}, kUnknownMethod, ""},
        {frame, kAccessible, "GetChildAtIndex", {}, kUnknownMethod, ""},
        {frame, kAccessible, "GetChildren", {i(3)}, kUnknownMethod, ""},
        {frame, kAccessible, "NoSuchMethod", {}, kUnknownMethod, ""},
        {frame, kAction, "DoAction", {i(0)}, kUnknownInterface, ""},
        {frame, kText, "GetText", {i(0), i(1)}, kUnknownInterface, ""},
        {frame, "", "GetRole", {}, nullptr, "u"},
        {frame, kComponent, "GetExtents", {i(3, 'u')}, kInvalidArgs, ""},
        {frame, kComponent, "GetExtents", {i(0xFFFFFFFF, 'u')}, kInvalidArgs, ""},
        {frame, kComponent, "Contains", {i(0), i(0), i(7, 'u')}, kInvalidArgs, ""},
        {frame, kComponent, "SetExtents", {i(0), i(0), i(1), i(1), i(0, 'u')}, nullptr, "b"},
        {frame, kProperties, "Get", {s(kAccessible), s("NoSuchProperty")},
            "org.freedesktop.DBus.Error.UnknownProperty", ""},
        {frame, kProperties, "Get", {s("org.example.Nothing"), s("Name")}, kUnknownInterface, ""},
        {frame, kProperties, "Get", {s(kAccessible)}, kUnknownMethod, ""},
        {frame, kProperties, "Set", {s(kAccessible), s("Name"), variant('s', 0)}, atspi::kPropertyReadOnly,
            ""},
        {atspi::kRootPath, kProperties, "Set", {s("org.a11y.atspi.Application"), s("Id"), variant('s', 0)},
            kInvalidArgs, ""},
        {button, kAction, "DoAction", {i(1)}, kInvalidArgs, ""},
        {button, kAction, "DoAction", {i(-1)}, kInvalidArgs, ""},
        {button, kAction, "DoAction", {i(0x7FFFFFFF)}, kInvalidArgs, ""},
        {button, kAction, "GetName", {i(5)}, kInvalidArgs, ""},
        {grayed, kAction, "DoAction", {i(0)}, nullptr, "b"}, // false: a grayed item refuses
        {box, kText, "GetText", {i(-2), i(1)}, kInvalidArgs, ""},
        {box, kText, "GetText", {i(0), i(2)}, kInvalidArgs, ""},
        {box, kText, "GetText", {i(1), i(0)}, kInvalidArgs, ""},
        {box, kText, "GetText", {i(0x7FFFFFFF), i(-1)}, kInvalidArgs, ""},
        {box, kText, "GetTextAtOffset", {i(5), i(0, 'u')}, kInvalidArgs, ""},
        {box, kText, "GetTextAtOffset", {i(0), i(99, 'u')}, kInvalidArgs, ""},
        {box, kText, "GetStringAtOffset", {i(-1), i(0, 'u')}, kInvalidArgs, ""},
        {box, kText, "GetCharacterAtOffset", {i(1000)}, nullptr, "i"},
        {box, kText, "GetSelection", {i(0)}, nullptr, "ii"}, // no selection: the caret, twice
        {box, kText, "GetSelection", {i(-7)}, kInvalidArgs, ""},
        {box, kText, "GetCharacterExtents", {i(99), i(0, 'u')}, kInvalidArgs, ""},
        {box, kText, "GetRangeExtents", {i(0), i(1), i(9, 'u')}, kInvalidArgs, ""},
        // Edits answer false for offsets outside the text, a selection other than the one, a range
        // that runs backwards, or text past the box's limit.
        {box, kText, "SetCaretOffset", {i(2)}, nullptr, "b"},
        {box, kText, "SetCaretOffset", {i(-1)}, nullptr, "b"},
        {box, kText, "SetCaretOffset", {s("0")}, kUnknownMethod, ""},
        {box, kText, "SetSelection", {i(1), i(0), i(1)}, nullptr, "b"},
        {box, kText, "SetSelection", {i(0), i(0), i(9)}, nullptr, "b"},
        {box, kText, "SetSelection", {i(0), i(-5), i(1)}, nullptr, "b"},
        {box, kText, "AddSelection", {i(0), i(0x7FFFFFFF)}, nullptr, "b"},
        {box, kText, "RemoveSelection", {i(0)}, nullptr, "b"}, // there is none
        {box, kText, "ScrollSubstringTo", {i(0), i(1), i(0, 'u')}, nullptr, "b"},
        {box, kEditable, "SetTextContents", {s(huge)}, nullptr, "b"},
        {box, kEditable, "SetTextContents", {i(1)}, kUnknownMethod, ""},
        {box, kEditable, "InsertText", {i(2), s("Z"), i(1)}, nullptr, "b"},
        {box, kEditable, "InsertText", {i(-1), s("Z"), i(1)}, nullptr, "b"},
        {box, kEditable, "InsertText", {i(0), s(huge), i(-1)}, nullptr, "b"},
        {box, kEditable, "InsertText", {i(0), s("Z")}, kUnknownMethod, ""},
        {box, kEditable, "DeleteText", {i(1), i(0)}, nullptr, "b"},
        {box, kEditable, "DeleteText", {i(0), i(3)}, nullptr, "b"},
        {box, kEditable, "CutText", {i(-2), i(1)}, nullptr, "b"},
        {box, kEditable, "CopyText", {i(0), i(0x7FFFFFFF)}, nullptr, ""},
        {box, kEditable, "PasteText", {i(5)}, nullptr, "b"},
        {box, kEditable, "PasteText", {i(0), i(0)}, kUnknownMethod, ""},
        {button, kEditable, "SetTextContents", {s("Q")}, kUnknownInterface, ""},
        {button, kSelection, "IsChildSelected", {i(0)}, kUnknownInterface, ""},
        {bar, kSelection, "GetSelectedChild", {i(0)}, kInvalidArgs, ""}, // the menus are closed
        {bar, kSelection, "IsChildSelected", {i(2)}, kInvalidArgs, ""},
        {bar, kSelection, "DeselectChild", {i(-1)}, kInvalidArgs, ""},
        {bar, kSelection, "SelectChild", {s("0")}, kUnknownMethod, ""},
        {start, kText, "GetText", {i(0), i(-1)}, kUnknownInterface, ""},
    };
    for (const Case& c : cases) {
        Reply r = call(c.path, c.interface, c.member, c.args);
        // Every error reply must also carry no values, so a client cannot take half an answer for
        // a result.
        if (c.error) {
            EXPECT_EQ(r.error, c.error) << c.member << " on " << c.path << " (" << signatureOf(c.args) << ")";
            EXPECT_TRUE(r.values.empty());
        } else {
            EXPECT_EQ(r.error, "") << c.member << ": " << r.message;
            EXPECT_EQ(atspi::signatureOf(r.values), c.replySignature) << c.member;
            // Every boolean answer in the table must be false, SetExtents and the grayed item's
            // DoAction among them, so none of these calls reports having done anything.
            if (std::string(c.replySignature) == "b") {
                EXPECT_EQ(r.values[0].number, 0) << c.member << " on " << c.path << " did something";
            }
        }
    }
    // Pumped so anything the calls may have posted has run before the state is checked.
    user::pumpMessages();
    // Nothing the player did not do: the panel as it was made, no game running.
    EXPECT_EQ(mainWnd()->m_gameRunning, 0);
    // The up key box still shows W, so no SetTextContents, InsertText, DeleteText, CutText or
    // PasteText changed it.
    EXPECT_EQ(textOfControl(IDC_UP_KEY), u"W");
    EXPECT_EQ(mainWnd()->m_keys[0], CString(_T("A")));
    // Still one top-level child: no call opened a window, and the button made above is gone.
    EXPECT_EQ(a11y::accessibleTree().application().children.size(), 1u);
    // CopyText and CutText put nothing on the clipboard.
    EXPECT_EQ(test::clipboardText(), u"");
}

// Edits of an entry from the bus, with offsets in characters, carried out as the box makes them before
// the answer goes: what the player sees in the box after each, its selection, the clipboard, and what a
// read right after the answer gives.
TEST_F(DispatcherTest, EditsOfAnEntryAreMadeAsTheBoxMakesThemBeforeTheAnswer)
{
    chooseMenu(0, 0);
    // The left key box, edited in place of the up key box read by the earlier tests.
    HWND box = control(IDC_LEFT_KEY);
    std::string path = atspi::pathOf(a11y::accessibleIdOf(box));
    const std::u16string emoji = u"a\U0001F600b"; // three characters, four UTF-16 units
    // Offsets in the arguments count characters, while selection and selectionAfter count UTF-16
    // units; in a😀b, character offset 2 lies after the pair, which is unit 3. The insert lengths
    // count UTF-8 bytes: "xyz" cut to 2 gives "xy", and "жё" cut to 3 keeps only ж, whose two
    // bytes fit while ё's second byte would not.
    struct Case {
        const char* what;
        std::u16string text;
        // Set with EM_SETSEL before each call, so every row starts from its own text, selection
        // and clipboard.
        std::pair<int, int> selection; // before the call, in UTF-16 units
        std::u16string clipboard;
        const char* interface;
        const char* member;
        std::vector<Argument> args;
        // CopyText answers with no value, so its answer field is never checked.
        bool answer; // for a call that answers at all
        std::u16string textAfter;
        std::pair<int, int> selectionAfter;
        std::u16string clipboardAfter;
    } cases[] = {
        {"caret", u"ABC", {0, 0}, u"", kText, "SetCaretOffset", {i(2)}, true, u"ABC", {2, 2}, u""},
        {"caret after a pair", emoji, {0, 0}, u"", kText, "SetCaretOffset", {i(2)}, true, emoji, {3, 3}, u""},
        {"selection", u"ABC", {0, 0}, u"", kText, "SetSelection", {i(0), i(1), i(3)}, true, u"ABC", {1, 3},
            u""},
        {"selection backwards", u"ABC", {0, 0}, u"", kText, "SetSelection", {i(0), i(3), i(1)}, true, u"ABC",
            {1, 3}, u""},
        {"selection to the end", u"ABC", {0, 0}, u"", kText, "SetSelection", {i(0), i(1), i(-1)}, true,
            u"ABC", {1, 3}, u""},
        {"selection added", u"ABC", {0, 0}, u"", kText, "AddSelection", {i(0), i(2)}, true, u"ABC", {0, 2},
            u""},
        {"a second selection", u"ABC", {1, 2}, u"", kText, "AddSelection", {i(0), i(2)}, false, u"ABC",
            {1, 2}, u""},
        {"selection removed", u"ABC", {0, 2}, u"", kText, "RemoveSelection", {i(0)}, true, u"ABC", {2, 2},
            u""},
        {"insert", u"ABC", {0, 0}, u"", kEditable, "InsertText", {i(1), s("xy"), i(-1)}, true, u"AxyBC",
            {3, 3}, u""},
        {"insert of a length", u"ABC", {0, 0}, u"", kEditable, "InsertText", {i(1), s("xyz"), i(2)}, true,
            u"AxyBC", {3, 3}, u""},
        {"insert cut inside a character", u"ABC", {0, 0}, u"", kEditable, "InsertText", {i(3), s("жё"), i(3)},
            true, u"ABCж", {4, 4}, u""},
        {"insert after a pair", emoji, {0, 0}, u"", kEditable, "InsertText", {i(2), s("-"), i(1)}, true,
            u"a\U0001F600-b", {4, 4}, u""},
        {"delete", u"ABC", {0, 0}, u"", kEditable, "DeleteText", {i(0), i(2)}, true, u"C", {0, 0}, u""},
        {"delete to the end", u"ABC", {0, 0}, u"", kEditable, "DeleteText", {i(1), i(-1)}, true, u"A", {1, 1},
            u""},
        {"delete a pair", emoji, {0, 0}, u"", kEditable, "DeleteText", {i(1), i(2)}, true, u"ab", {1, 1},
            u""},
        {"cut", u"ABC", {0, 0}, u"", kEditable, "CutText", {i(1), i(3)}, true, u"A", {1, 1}, u"BC"},
        {"copy", u"ABC", {3, 3}, u"", kEditable, "CopyText", {i(0), i(2)}, true, u"ABC", {3, 3}, u"AB"},
        {"paste", u"ABC", {0, 0}, u"QR", kEditable, "PasteText", {i(1)}, true, u"AQRBC", {3, 3}, u"QR"},
    };
    // Each row resets the box's text, selection and the clipboard (held by the box's root window),
    // then pumps so the tree sees them before the call.
    for (const Case& c : cases) {
        SetWindowTextW(box, c.text.c_str());
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(c.selection.first), c.selection.second);
        test::setClipboardText(GetAncestor(box, GA_ROOT), c.clipboard);
        user::pumpMessages();
        Reply r = call(path, c.interface, c.member, c.args);
        ASSERT_EQ(r.error, "") << c.what << ": " << r.message;
        if (!r.values.empty()) {
            EXPECT_EQ(r.values[0].number != 0, c.answer) << c.what;
        }
        // Checked straight after the answer, before any pump: the edit must already be made, not
        // queued.
        EXPECT_EQ(test::textOf(box), c.textAfter) << c.what;
        // The read also happens before any pump; the reply text is UTF-8, converted back to UTF-16
        // to compare.
        Reply read = call(path, kText, "GetText", {i(0), i(-1)});
        ASSERT_EQ(read.values.size(), 1u) << c.what;
        EXPECT_EQ(display::fromUtf8(read.values[0].text), c.textAfter)
            << c.what << ": the read after the answer";
        // After pumping the text must still match, so nothing posted by the edit undoes or repeats
        // it.
        user::pumpMessages();
        EXPECT_EQ(test::textOf(box), c.textAfter) << c.what;
        DWORD start = 0;
        DWORD end = 0;
        // EM_GETSEL fills both DWORDs in UTF-16 units, the same units as selectionAfter.
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(std::pair(static_cast<int>(start), static_cast<int>(end)), c.selectionAfter) << c.what;
        EXPECT_EQ(test::clipboardText(), c.clipboardAfter) << c.what;
    }
}

// An open menu's selection is its highlighted item, as a screen reader reads it when the menu says its
// selection changed; a client cannot move the highlight, and asking changes nothing.
TEST_F(DispatcherTest, AnOpenMenusSelectionIsItsHighlightedItemAndTheEventSaysSo)
{
    std::string file = pathOf(a11y::AccessibleRole::Menu, u"Файл");
    std::string newGame = pathOf(a11y::AccessibleRole::MenuItem, u"Новая игра");
    std::string bar = pathOf(a11y::AccessibleRole::MenuBar, u"");
    // The rectangle of the first menu's title in the bar, where the click below lands.
    RECT title = test::menuTitleRect(mainHandle(), 0);
    // step counts calls to the starvation handler. The first (step++ returns 0) clears the events
    // and presses Down; the second (returns 1, step becomes 2) runs the checks; any later one
    // returns at once, step being above 2.
    int step = 0;
    bool checked = false;
    m_display.setStarvationHandler([&] {
        if (step++ == 0) {
            // Cleared so only events raised after the Down press are counted below.
            m_events.clear();
            m_display.keyDown(VK_DOWN);
            m_display.keyUp(VK_DOWN);
            m_display.wake();
            return;
        }
        if (step > 2)
            return;
        auto answer = [&](const std::string& path, const char* member, std::vector<Argument> args = {}) {
            Reply r = call(path, kSelection, member, std::move(args));
            EXPECT_EQ(r.error, "") << member << ": " << r.message;
            return r.values.empty() ? atspi::Value() : r.values[0];
        };
        // Get answers a variant, whose items[0] holds the count.
        Reply count = call(file, kProperties, "Get", {s(kSelection), s("NSelectedChildren")});
        ASSERT_EQ(count.values.size(), 1u);
        EXPECT_EQ(count.values[0].items.at(0).number, 1);
        // GetSelectedChild answers an (so) reference; items[1] is the path of the highlighted
        // item.
        EXPECT_EQ(answer(file, "GetSelectedChild", {i(0)}).items.at(1).text, newGame);
        EXPECT_EQ(call(file, kSelection, "GetSelectedChild", {i(1)}).error, atspi::kInvalidArgs);
        EXPECT_TRUE(answer(file, "IsChildSelected", {i(0)}).number);
        EXPECT_FALSE(answer(file, "IsChildSelected", {i(2)}).number);
        // SelectChild, DeselectSelectedChild and the IsChildSelected after them show that asking
        // to move the highlight neither succeeds nor moves it.
        EXPECT_FALSE(answer(file, "SelectChild", {i(2)}).number);
        EXPECT_FALSE(answer(file, "DeselectSelectedChild", {i(0)}).number);
        EXPECT_TRUE(answer(file, "IsChildSelected", {i(0)}).number) << "the highlight stays";
        // The menu bar's selection is the open menu.
        EXPECT_EQ(answer(bar, "GetSelectedChild", {i(0)}).items.at(1).text, file);
        atspi::EventFilter filter;
        // Only client ":1.3" listens, and only for selection changes, so exactly one signal must
        // come from the events since the Down press.
        filter.add(":1.3", "object:selection-changed");
        std::vector<atspi::Signal> signals = atspi::signalsFor(m_events, m_dispatcher, filter);
        ASSERT_EQ(signals.size(), 1u);
        EXPECT_EQ(signals[0].path, file);
        EXPECT_EQ(signals[0].interface, "org.a11y.atspi.Event.Object");
        EXPECT_EQ(signals[0].member, "SelectionChanged");
        EXPECT_EQ(atspi::signatureOf(signals[0].values), "siiva{sv}");
        checked = true;
        // Escape twice and a wake, to close the menu so the pump below can return.
        m_display.keyDown(VK_ESCAPE);
        m_display.keyDown(VK_ESCAPE);
        m_display.wake();
    });
    // The click on the first title opens the menu; 5 pixels in from its left edge and 5 down keeps
    // the point on the title.
    m_display.pointerDown(onScreen(title.left + 5, 5));
    m_display.pointerUp(onScreen(title.left + 5, 5));
    user::pumpMessages();
    // checked is set only on the handler's second call, so a menu that never waited for keys fails
    // here.
    EXPECT_TRUE(checked) << "the menu did not wait for keys";
}

TEST_F(DispatcherTest, EventsGoOutOnlyWhereAClientListensForThem)
{
    // An empty filter lets no event out.
    atspi::EventFilter filter;
    a11y::AccessibleEvent focus;
    focus.kind = a11y::AccessibleEvent::Kind::StateChanged;
    focus.node = a11y::kAccessibleApplication;
    focus.state = a11y::AccessibleState::Focused;
    focus.on = true;
    a11y::AccessibleEvent added;
    added.kind = a11y::AccessibleEvent::Kind::ChildAdded;
    added.node = a11y::kAccessibleApplication;
    added.child = 77;
    std::vector<a11y::AccessibleEvent> events {focus, added};
    EXPECT_TRUE(atspi::signalsFor(events, m_dispatcher, filter).empty());
    // Only the focus event matches; the child-added one does not.
    filter.add(":1.3", "Object:StateChanged:focused"); // as the registry passes it on
    std::vector<atspi::Signal> out = atspi::signalsFor(events, m_dispatcher, filter);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].member, "StateChanged");
    EXPECT_EQ(atspi::signatureOf(out[0].values), "siiva{sv}");
    EXPECT_EQ(out[0].values[0].text, "focused");
    // values[1] is 1 because the event turned the state on.
    EXPECT_EQ(out[0].values[1].number, 1);
    // replace drops the earlier rule; "Object:" for ":1.4" matches both events by its prefix.
    filter.replace({{":1.4", "Object:"}});
    EXPECT_EQ(atspi::signalsFor(events, m_dispatcher, filter).size(), 2u);
    // Neither showing nor window matches a focus change or an added child.
    filter.replace({{":1.4", "object:state-changed:showing"}, {":1.4", "window"}});
    EXPECT_TRUE(atspi::signalsFor(events, m_dispatcher, filter).empty());
    filter.listenForAll();
    out = atspi::signalsFor(events, m_dispatcher, filter);
    ASSERT_EQ(out.size(), 2u);
    // The second signal is the added child: its detail is "add" and its variant, values[3], holds
    // the child's (so) reference.
    EXPECT_EQ(out[1].values[0].text, "add");
    EXPECT_EQ(atspi::signatureOf(out[1].values[3].items), "(so)");
}

// A client's cache: GetItems gives every object as the calls on it answer, and from then on the
// signals sent after each batch keep a copy made from them the same as GetItems would give afresh.
TEST_F(DispatcherTest, AClientsCacheKeptByTheSignalsAgreesWithTheTree)
{
    const a11y::AccessibleTree& tree = a11y::accessibleTree();
    // Before any GetItems, update has no client cache to keep, so it sends nothing.
    EXPECT_TRUE(m_dispatcher.cache().update(tree, ":1.7").empty()) << "no client holds a cache yet";
    Reply items = call(atspi::kCachePath, atspi::kCacheInterface, "GetItems");
    ASSERT_EQ(items.values.size(), 1u);
    CacheCopy copy;
    addItems(copy, items.values[0]);
    // One item per tree node, the application included, so no two items share a path.
    EXPECT_EQ(copy.size(), tree.nodes().size()) << "every object, the application among them";
    // Item fields by position in a((so)(so)(so)iiassusau): 0 self, 1 application, 2 parent, 3
    // index in parent, 4 child count, 5 interfaces, 6 name, 7 role, 8 description, 9 states.
    for (const atspi::Value& item : items.values[0].items) {
        std::string path = item.items[0].items[1].text;
        SCOPED_TRACE(path);
        EXPECT_EQ(item.items[3].number, call(path, kAccessible, "GetIndexInParent").values.at(0).number);
        // ChildCount comes back inside a variant, hence items.at(0), and is compared through
        // describe so its type must match too.
        EXPECT_EQ(describe(item.items[4]),
            describe(
                call(path, kProperties, "Get", {s(kAccessible), s("ChildCount")}).values.at(0).items.at(0)));
        EXPECT_EQ(item.items[6].text,
            call(path, kProperties, "Get", {s(kAccessible), s("Name")}).values.at(0).items.at(0).text);
        EXPECT_EQ(item.items[7].number, call(path, kAccessible, "GetRole").values.at(0).number);
        EXPECT_EQ(describe(item.items[9]), describe(call(path, kAccessible, "GetState").values.at(0)));
        EXPECT_EQ(describe(item.items[5]), describe(call(path, kAccessible, "GetInterfaces").values.at(0)));
    }
    // Right after GetItems, with no change to the tree, a second update sends no signals.
    EXPECT_TRUE(m_dispatcher.cache().update(tree, ":1.7").empty()) << "nothing changed";

    // The setup panel comes, with its controls; then a key box clicked takes the focus, its states change.
    for (int step = 0; step < 2; ++step) {
        if (step == 0)
            chooseMenu(0, 0);
        else
            clickControl(IDC_LEFT_KEY);
        user::pumpMessages();
        // Each update must send the changes made since the previous one, none of them twice, for
        // the copy to stay right.
        std::vector<atspi::Signal> signals = m_dispatcher.cache().update(tree, ":1.7");
        EXPECT_FALSE(signals.empty());
        for (const atspi::Signal& signal : signals) {
            ASSERT_EQ(signal.path, atspi::kCachePath);
            ASSERT_EQ(signal.values.size(), 1u);
            // AddAccessible carries a whole item, keyed like GetItems' items; RemoveAccessible
            // carries only the (so) reference, whose items[1] is the path.
            if (signal.member == "AddAccessible")
                copy[signal.values[0].items[0].items[1].text] = describe(signal.values[0]);
            else if (signal.member == "RemoveAccessible")
                copy.erase(signal.values[0].items[1].text);
            else
                ADD_FAILURE() << signal.member;
        }
        // A fresh dispatcher with the same bus name answers GetItems from the tree as it is now,
        // so the signals' copy must equal it after each step.
        atspi::Dispatcher fresh;
        fresh.setBusName(":1.7");
        CacheCopy afresh;
        addItems(afresh,
            fresh.handle(Call {atspi::kCachePath, atspi::kCacheInterface, "GetItems", "", {}}).values.at(0));
        EXPECT_EQ(copy, afresh) << "after step " << step;
    }
}

} // namespace
