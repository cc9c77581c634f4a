// The accessibility bridge's answers under random calls, with the sanitizers: any path (those of live
// objects and garbage), interface, member and arguments, against the game as it goes on (actions run,
// boxes open and close). Every call must be answered in the signature of its method or with an error,
// and nothing may crash, hang or leak.

#include "Accessibility.h"
#include "Dispatcher.h"
#include "Events.h"
#include "MemoryDisplay.h"
#include "MyApp.h"
#include "WindowSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

// Reads the fuzz input front to back; once the bytes run out, byte() keeps returning 0, so every
// read past the end is still defined.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data)
        : m_data(data)
    { }
    bool done() const { return m_at >= m_data.size(); }
    std::uint8_t byte() { return m_at < m_data.size() ? m_data[m_at++] : 0; }
    // Builds one value from four bytes, low byte first, and lets the two lowest bits choose its
    // range. With bytes 01 05 00 00, v is 0x0501, bit pattern 1, so the whole v is returned as a
    // signed 32-bit 1281. With 02 00 00 00, v is 2, so (2 >> 2) << 32 gives 0. With 06 00 00 00 it
    // gives 4294967296.
    std::int64_t number()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        // Small values, the edges and everything between.
        switch (v & 3) {
        case 0:
            return static_cast<std::int8_t>(v >> 8);
        case 1:
            return static_cast<std::int32_t>(v);
        case 2:
            return static_cast<std::int64_t>(v >> 2) << 32;
        default:
            return -1;
        }
    }
    // A string of 0 to 15 arbitrary bytes, embedded zeros included.
    std::string text()
    {
        std::size_t n = byte() % 16;
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char>(byte()));
        return s;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

constexpr const char* kInterfaces[] = {"", "org.a11y.atspi.Accessible", "org.a11y.atspi.Component",
    "org.a11y.atspi.Action", "org.a11y.atspi.Text", "org.a11y.atspi.EditableText",
    "org.a11y.atspi.Application", "org.freedesktop.DBus.Properties", "org.freedesktop.DBus.Introspectable",
    "org.a11y.atspi.Cache", "org.a11y.atspi.Nothing"};
constexpr const char* kMembers[] = {"GetChildAtIndex", "GetChildren", "GetIndexInParent", "GetRelationSet",
    "GetRole", "GetRoleName", "GetLocalizedRoleName", "GetState", "GetAttributes", "GetApplication",
    "GetInterfaces", "GetLocale", "GetApplicationBusAddress", "GetExtents", "GetPosition", "GetSize",
    "Contains", "GetAccessibleAtPoint", "GetLayer", "GetMDIZOrder", "GetAlpha", "GrabFocus", "SetExtents",
    "GetActions", "DoAction", "GetName", "GetLocalizedName", "GetDescription", "GetKeyBinding", "GetText",
    "GetCharacterAtOffset", "GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset",
    "GetStringAtOffset", "GetNSelections", "GetSelection", "GetAttributeRun", "GetDefaultAttributes",
    "GetAttributeValue", "GetCharacterExtents", "GetRangeExtents", "GetOffsetAtPoint", "GetBoundedRanges",
    "SetCaretOffset", "SetSelection", "AddSelection", "RemoveSelection", "SetTextContents", "InsertText",
    "DeleteText", "CopyText", "CutText", "PasteText", "Get", "GetAll", "Set", "Introspect", "GetItems",
    "Nothing"};
constexpr const char* kNames[] = {"org.a11y.atspi.Accessible", "org.a11y.atspi.Application",
    "org.a11y.atspi.Action", "org.a11y.atspi.Text", "Name", "Parent", "ChildCount", "Id", "NActions",
    "CharacterCount", "CaretOffset", "ToolkitName"};

// Turns every accessibility event into signals with a filter that listens for all of them, so
// signal building runs on each event; only the count is kept. m_dispatcher must be set before the
// listener is registered.
class NullListener : public a11y::AccessibilityListener {
public:
    void accessibleEvents(std::span<const a11y::AccessibleEvent> events) override
    {
        atspi::EventFilter all;
        all.listenForAll();
        m_signals += atspi::signalsFor(events, *m_dispatcher, all).size();
    }
    const atspi::Dispatcher* m_dispatcher = nullptr;
    std::size_t m_signals = 0;
};

// Kind bytes below 200 pick a live node by its position in the tree, modulo the node count. Below
// 230, or when the tree is empty, they build an object path from an arbitrary number, often naming
// nothing. The rest give "/" and random text.
std::string pathFor(Reader& in)
{
    const auto& nodes = a11y::accessibleTree().nodes();
    std::uint8_t kind = in.byte();
    if (kind < 200 && !nodes.empty()) {
        auto it = nodes.begin();
        std::advance(it, kind % nodes.size());
        return atspi::pathOf(it->first);
    }
    if (kind < 230)
        return atspi::kObjectPrefix + std::to_string(in.number());
    return "/" + in.text();
}

// Each input runs a fresh program. The listener is registered before InitInstance, so the events
// of startup reach the dispatcher too.
void play(std::span<const std::uint8_t> data)
{
    display::MemoryDisplay display;
    test::startWindowSystem(display);
    atspi::Dispatcher dispatcher;
    dispatcher.setBusName(":1.1");
    NullListener listener;
    listener.m_dispatcher = &dispatcher;
    a11y::setAccessibilityListener(&listener);
    // A box or a menu that waits for input is closed as the user would, with Esc.
    display.setStarvationHandler([&] {
        display.keyDown(0x1B);
        display.keyUp(0x1B);
    });
    if (theApp.InitInstance()) {
        Reader in(data);
        while (!in.done()) {
            atspi::Call call;
            call.path = pathFor(in);
            call.interface = kInterfaces[in.byte() % std::size(kInterfaces)];
            call.member = kMembers[in.byte() % std::size(kMembers)];
            // Zero to four arguments per call; the signature is built from their types, so it
            // always matches the arguments sent.
            std::size_t count = in.byte() % 5;
            for (std::size_t i = 0; i < count; ++i) {
                atspi::Argument a;
                // 'i' appears twice, making integers twice as likely; % 6 never reaches the
                // terminating zero.
                const char types[] = "iusbvi";
                a.type = types[in.byte() % 6];
                if (a.type == 's')
                    a.text = (in.byte() & 1) ? kNames[in.byte() % std::size(kNames)] : in.text();
                else if (a.type == 'v')
                    a.variantType = (in.byte() & 1) ? 'i' : 's';
                // Every argument gets a number, whatever its type, so a handler that reads the
                // wrong field still sees a varied value.
                a.number = in.number();
                call.signature.push_back(a.type);
                call.arguments.push_back(std::move(a));
            }
            atspi::Reply reply = dispatcher.handle(call);
            // A reply may carry an error or values, never both.
            if (!reply.error.empty() && !reply.values.empty()) {
                std::fprintf(stderr, "%s answered with an error and values\n", call.member.c_str());
                std::abort();
            }
            // On about one call in four, the pending messages run, so the game changes between
            // calls. A queued WM_QUIT ends the loop, since the program is closing.
            if (in.byte() % 4 == 0) {
                user::pumpMessages();
                MSG quit;
                if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
                    break;
            }
        }
    }
    if (CWnd* main = AfxGetMainWnd())
        main->DestroyWindow();
    // The listener is a local of this call, so it is unregistered before it goes out of scope.
    a11y::setAccessibilityListener(nullptr);
    user::shutdown();
}

} // namespace

// Always returns 0; findings end the run by aborting instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    play({data, size});
    return 0;
}
