// The bridge on real buses (dbus-daemons of the test's own, with a stand-in for the registry and the bus
// launcher), with the game on the memory display: keys go to a screen reader's keystroke listener first
// and one it consumes stays with it; nothing is sent while nobody listens; the start is announced; a new
// registry, or a new accessibility bus, finds the program again within a second; overlong paths and
// arguments are refused at once.

#include "Bridge.h"

#include "Dispatcher.h"
#include "FakeDesktop.h"
#include "GameFixture.h"
#include "ScopedEnv.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace {

using test::FakeDesktop;
using test::HeardSignal;
using test::ToldKey;

constexpr std::int32_t kKeysymD = 'd';
constexpr std::int32_t kKeysymA = 'a';

// A client of the accessibility bus, as a screen reader or a test tool has one.
class Client {
public:
    explicit Client(const std::string& address) { FakeDesktop::connect(address, &m_bus); }
    ~Client() { sd_bus_flush_close_unref(m_bus); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    sd_bus* bus() const { return m_bus; }
    void process()
    {
        while (m_bus && sd_bus_process(m_bus, nullptr) > 0) { }
    }

private:
    sd_bus* m_bus = nullptr;
};

// The answer to one call, once it has come.
struct Answer {
    bool done = false;
    std::string error;
    std::string why; // the error's message
};

int onAnswer(sd_bus_message* reply, void* userdata, sd_bus_error*)
{
    auto* answer = static_cast<Answer*>(userdata);
    answer->done = true;
    if (const sd_bus_error* e = sd_bus_message_get_error(reply)) {
        answer->error = e->name ? e->name : "";
        answer->why = e->message ? e->message : "";
    }
    return 0;
}

class BridgeTest : public GameTest {
protected:
    // The program as it starts: the window system, the bridge looking for the bus, then the main window,
    // shown and activated before the bridge is on the bus.
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.running()) << "the test's dbus-daemons did not start";
        beforeTheProgram();
        m_sessionBus.emplace("DBUS_SESSION_BUS_ADDRESS", m_desktop.sessionAddress().c_str());
        test::startWindowSystem(m_display);
        m_bridge = atspi::makeBridge();
        ASSERT_NE(m_bridge, nullptr);
        a11y::setAccessibilityListener(m_bridge.get());
        ASSERT_TRUE(theApp.InitInstance());
        ASSERT_TRUE(pumpUntil([&] { return !m_desktop.embedded().empty(); }))
            << "the program never embedded itself in the registry's desktop";
    }

    void TearDown() override
    {
        a11y::setAccessibilityListener(nullptr);
        m_bridge.reset();
        GameTest::TearDown();
    }

    virtual void beforeTheProgram() { }

    // Runs the program's loop until the condition holds; the display's clock goes on meanwhile.
    template <typename Condition>
    bool pumpUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            user::pumpMessages();
            if (condition())
                return true;
            m_display.advance(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // A key pressed and released as the keyboard gives it, with its scan code, handled at once.
    void pressKey(UINT vk, std::uint16_t scan, bool extended = false)
    {
        m_display.keyDown(static_cast<std::uint16_t>(vk), scan, extended);
        m_display.keyUp(static_cast<std::uint16_t>(vk), scan, extended);
        user::pumpMessages();
    }

    // Whether a Shift press now reaches the registry: the bridge waits for the registry's answer to every
    // press it sends, so the registry has it by the time the press is handled. Releases are not waited
    // for, and may come in later.
    bool shiftIsTold()
    {
        std::size_t before = presses();
        pressKey(VK_SHIFT, 0x2A);
        return presses() > before;
    }
    std::size_t presses()
    {
        std::vector<ToldKey> keys = m_desktop.keys();
        return static_cast<std::size_t>(
            std::count_if(keys.begin(), keys.end(), [](const ToldKey& k) { return k.type == 0; }));
    }
    // Once each press told has its release told too.
    bool releasesTold()
    {
        return pumpUntil([&] { return presses() * 2 == m_desktop.keys().size(); });
    }
    bool toldKeys(std::size_t count)
    {
        return pumpUntil([&] { return m_desktop.keys().size() >= count; })
            && m_desktop.keys().size() == count;
    }

    CPoint tankAt() { return mainWnd()->m_tank->m_position; }

    std::string pathOf(HWND hwnd) { return atspi::pathOf(a11y::accessibleIdOf(hwnd)); }

    bool heard(const std::string& member, const std::string& path)
    {
        for (const HeardSignal& s : m_desktop.signals()) {
            if (s.member == member && s.path == path)
                return true;
        }
        return false;
    }

    FakeDesktop m_desktop;
    std::optional<test::ScopedEnv> m_sessionBus;
    std::unique_ptr<a11y::AccessibilityListener> m_bridge;
};

// A screen reader listens for keys from the start.
class ListenedBridgeTest : public BridgeTest {
protected:
    void beforeTheProgram() override { m_listener = m_desktop.addKeystrokeListener(); }
    // The program learns of the registry's listeners from its answer once embedded, which may come after
    // the embedding itself: the tests begin once a key reaches the listener.
    void SetUp() override
    {
        BridgeTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pumpUntil([&] { return shiftIsTold(); })) << "the listener never heard a key";
        ASSERT_TRUE(releasesTold()) << "nor the key's release";
        m_desktop.clearHeard();
    }
    std::string m_listener;
};

TEST_F(ListenedBridgeTest, EveryKeyReachesTheListenerFirstAndOneItConsumesGoesNoFurther)
{
    playFromMenu();
    ASSERT_EQ(tankAt(), CPoint(340, 410));
    m_desktop.setAnswer([](const ToldKey& k) { return std::optional<bool>(k.keysym == kKeysymA); });
    ASSERT_TRUE(releasesTold());
    m_desktop.clearHeard();
    pressKey('D', 0x20);
    auto pressedAt = static_cast<std::int32_t>(m_display.now());
    ASSERT_TRUE(toldKeys(2)) << "the press and the release";
    std::vector<ToldKey> told = m_desktop.keys();
    EXPECT_EQ(told[0].type, 0u);
    EXPECT_EQ(told[1].type, 1u);
    for (const ToldKey& k : told) {
        EXPECT_EQ(k.keysym, kKeysymD);
        EXPECT_EQ(k.keycode, 0x20 + 8);
        EXPECT_EQ(k.modifiers, 0);
        EXPECT_EQ(k.timestamp, pressedAt);
        EXPECT_EQ(k.text, "d");
        EXPECT_TRUE(k.isText);
    }
    EXPECT_EQ(tankAt(), CPoint(350, 410)) << "a key the listener let pass is the game's";
    pressKey('A', 0x1E);
    EXPECT_TRUE(toldKeys(4));
    EXPECT_EQ(tankAt(), CPoint(350, 410)) << "a key the listener consumed reached the game";
}

TEST_F(ListenedBridgeTest, AnUnansweredKeyIsTheGamesAndTheListenerIsHeardAgainOnceItAnswers)
{
    playFromMenu();
    // While silent the listener answers nothing; later it consumes every key, when the program waits.
    // The registry may hear of the last release after the test is over, so it keeps its own share.
    auto silent = std::make_shared<std::atomic<bool>>(true);
    m_desktop.setAnswer(
        [silent](const ToldKey&) { return *silent ? std::nullopt : std::optional<bool>(true); });
    pressKey('D', 0x20);
    EXPECT_EQ(tankAt(), CPoint(350, 410)) << "an unanswered key is the game's, once the wait is over";
    pressKey('D', 0x20);
    EXPECT_EQ(tankAt(), CPoint(360, 410)) << "a key went missing while the listener was silent";
    EXPECT_TRUE(pumpUntil([&] { return m_desktop.keys().size() == 4; }))
        << "the listener still hears of the keys";
    // It answers again: once its answer to a key is in, the program waits for it again.
    *silent = false;
    ASSERT_TRUE(pumpUntil([&] {
        // Back and forth, so that the tank never stops at the edge of the field.
        CPoint before = tankAt();
        pressKey('D', 0x20);
        if (tankAt() != before) {
            pressKey('A', 0x1E);
            return false;
        }
        return true;
    })) << "a listener that answers again is never waited for again";
}

// A release goes where its press went, whatever the registry answers for it. The registry answers "not
// consumed" without asking for a listener it has given up waiting on, as it does while a screen reader
// runs the command a press began (Insert with the number pad's slash: it moves the pointer through the
// registry). The key box, which takes the key a release ends, would take Insert or the slash for J.
TEST_F(ListenedBridgeTest, AReleaseGoesWhereItsPressWent)
{
    chooseMenu(0, 0);
    clickControl(IDC_LEFT_KEY);
    auto keyBox = [&] {
        CString text;
        mainWnd()->m_leftKeyEdit->GetWindowText(text);
        return text;
    };
    pressKey('J', 0x24);
    ASSERT_EQ(keyBox(), CString(_T("J")));
    ASSERT_TRUE(releasesTold());
    m_desktop.setAnswer([](const ToldKey& k) { return std::optional<bool>(k.type == 0); });
    m_desktop.clearHeard();
    constexpr UINT kDivide = 0x6F;
    m_display.keyDown(VK_INSERT, 0x52, true);
    m_display.keyDown(kDivide, 0x35, true);
    m_display.keyUp(VK_INSERT, 0x52, true);
    m_display.keyUp(kDivide, 0x35, true);
    user::pumpMessages();
    EXPECT_TRUE(toldKeys(4)) << "the listener hears of every press and release";
    EXPECT_EQ(keyBox(), CString(_T("J"))) << "the release of a key the listener consumed reached the box";
    // The other way round: a press the listener let pass is the program's to end.
    m_desktop.setAnswer([](const ToldKey& k) { return std::optional<bool>(k.type == 1); });
    pressKey('K', 0x25);
    EXPECT_EQ(keyBox(), CString(_T("K"))) << "the release of a key whose press the box had went missing";
}

// A screen reader that runs a command of its own on a press may leave the release unanswered for
// seconds (Orca's click command waits on the registry, which waits on Orca). The program goes on at once,
// and still waits for the listener's word on the next press.
TEST_F(ListenedBridgeTest, AReleaseIsNotWaitedFor)
{
    playFromMenu();
    m_desktop.setAnswer([](const ToldKey& k) {
        return k.type == 1 ? std::nullopt : std::optional<bool>(k.keysym == kKeysymA);
    });
    pressKey('D', 0x20);
    EXPECT_EQ(tankAt(), CPoint(350, 410));
    pressKey('A', 0x1E);
    EXPECT_EQ(tankAt(), CPoint(350, 410)) << "the press the listener consumed, after a release it left "
                                             "unanswered, reached the game";
    EXPECT_TRUE(toldKeys(4)) << "the listener hears of both releases";
}

// The release of a key a screen reader consumed is its alone, and waits while the reader runs the
// command the press began: a person holds a key they tap for about a tenth of a second, and a release
// that reaches the registry sooner may leave it waiting on the busy reader for 3 s. The next key takes
// it along first, so the listener hears every key in the order it came.
TEST_F(ListenedBridgeTest, AReleaseOfAConsumedKeyWaitsForTheReaderAndGoesBeforeTheNextKey)
{
    playFromMenu();
    m_desktop.setAnswer([](const ToldKey& k) { return std::optional<bool>(k.keysym == kKeysymA); });
    auto pressed = std::chrono::steady_clock::now();
    pressKey('A', 0x1E);
    EXPECT_TRUE(toldKeys(2)) << "the release was never sent";
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(100))
        << "the release went to the registry while the reader could still be running its command";
    EXPECT_EQ(tankAt(), CPoint(340, 410));

    m_desktop.clearHeard();
    pressKey('A', 0x1E);
    pressKey('D', 0x20);
    EXPECT_EQ(tankAt(), CPoint(350, 410));
    ASSERT_TRUE(toldKeys(4));
    std::vector<ToldKey> told = m_desktop.keys();
    std::vector<std::pair<std::uint32_t, std::int32_t>> order;
    for (const ToldKey& k : told)
        order.emplace_back(k.type, k.keysym);
    EXPECT_EQ(order,
        (std::vector<std::pair<std::uint32_t, std::int32_t>> {
            {0, kKeysymA}, {1, kKeysymA}, {0, kKeysymD}, {1, kKeysymD}}));
}

TEST_F(BridgeTest, KeysGoToTheRegistryOnlyWhileSomeoneListens)
{
    playFromMenu();
    pressKey('D', 0x20);
    EXPECT_TRUE(m_desktop.keys().empty()) << "keys were sent with no listener";
    EXPECT_EQ(tankAt(), CPoint(350, 410));
    std::string listener = m_desktop.addKeystrokeListener();
    ASSERT_TRUE(pumpUntil([&] { return shiftIsTold(); })) << "a new listener never heard a key";
    m_desktop.removeKeystrokeListener(listener);
    ASSERT_TRUE(pumpUntil([&] { return !shiftIsTold(); })) << "keys went on after the listener deregistered";
    listener = m_desktop.addKeystrokeListener();
    ASSERT_TRUE(pumpUntil([&] { return shiftIsTold(); }));
    // A listener whose connection is gone listens no more, though the registry never says so.
    m_desktop.dropKeystrokeListener(listener);
    ASSERT_TRUE(pumpUntil([&] { return !shiftIsTold(); })) << "keys went on to a listener that left the bus";
}

// The registry lists a listener whose connection left the bus before the program came.
class StaleListenerBridgeTest : public BridgeTest {
protected:
    void beforeTheProgram() override
    {
        std::string gone = m_desktop.addKeystrokeListener();
        m_desktop.dropKeystrokeListener(gone);
    }
};

TEST_F(StaleListenerBridgeTest, AListenerNoLongerOnTheBusIsNotSentKeys)
{
    ASSERT_TRUE(pumpUntil([&] { return !shiftIsTold(); }))
        << "keys went on to a listener that had left the bus before the program came";
}

TEST_F(BridgeTest, TheActiveWindowAndTheFocusAreAnnouncedOnceOnTheDesktop)
{
    std::string frame = pathOf(mainHandle());
    std::string focus = atspi::pathOf(a11y::accessibleTree().focused());
    ASSERT_TRUE(pumpUntil([&] { return heard("Focus", focus); })) << "no focus event at the start";
    std::vector<HeardSignal> signals = m_desktop.signals();
    auto at = [&](const std::string& member, const std::string& path, const std::string& detail) {
        auto it = std::find_if(signals.begin(), signals.end(),
            [&](const HeardSignal& s) { return s.member == member && s.path == path && s.detail == detail; });
        return it - signals.begin();
    };
    auto end = static_cast<std::ptrdiff_t>(signals.size());
    EXPECT_LT(at("StateChanged", frame, "active"), end);
    EXPECT_LT(at("Activate", frame, ""), end) << "no window:activate for the main window";
    EXPECT_LT(at("StateChanged", focus, "focused"), end);
    EXPECT_LT(at("Activate", frame, ""), at("Focus", focus, "")) << "the window comes before its focus";
    EXPECT_EQ(std::count_if(signals.begin(), signals.end(),
                  [&](const HeardSignal& s) { return s.member == "Activate" && s.path == frame; }),
        1)
        << "the main window was announced more than once";
}

// As long as a screen reader's user may wait for the program to come back on the desktop's list.
constexpr auto kBackOnTheDesktop = std::chrono::seconds(1);

TEST_F(BridgeTest, ANewRegistryFindsTheProgramOnItsDesktop)
{
    std::string frame = pathOf(mainHandle());
    m_desktop.clearHeard();
    m_desktop.restartRegistry();
    ASSERT_TRUE(pumpUntil([&] { return !m_desktop.embedded().empty(); }, kBackOnTheDesktop))
        << "the program did not embed itself in the new registry within a second";
    EXPECT_TRUE(pumpUntil([&] { return heard("Activate", frame); })) << "the new registry heard of no window";
    // Its listeners are the new registry's.
    m_desktop.addKeystrokeListener();
    EXPECT_TRUE(pumpUntil([&] { return shiftIsTold(); }));
}

TEST_F(BridgeTest, ANewAccessibilityBusFindsTheProgramOnItsDesktop)
{
    std::string first = m_desktop.accessibilityAddress();
    m_desktop.replaceAccessibilityBus();
    ASSERT_NE(m_desktop.accessibilityAddress(), first);
    ASSERT_TRUE(pumpUntil([&] { return !m_desktop.embedded().empty(); }, kBackOnTheDesktop))
        << "the program did not come on the new accessibility bus within a second";
    Client client(m_desktop.accessibilityAddress());
    Answer answer;
    sd_bus_call_method_async(client.bus(), nullptr, m_desktop.embedded().back().c_str(), atspi::kRootPath,
        "org.a11y.atspi.Accessible", "GetChildren", &onAnswer, &answer, "");
    ASSERT_TRUE(pumpUntil([&] {
        client.process();
        return answer.done;
    }));
    EXPECT_EQ(answer.error, "") << "the program does not answer on the new bus";
}

TEST_F(BridgeTest, OverlongPathsAndArgumentsAreRefusedAtOnce)
{
    Client client(m_desktop.accessibilityAddress());
    std::string name = m_desktop.embedded().back();
    // As long as the bus library lets a client send.
    std::string deep = std::string(atspi::kObjectPrefix) + "1";
    while (deep.size() < 60 * 1024)
        deep += "/1";
    std::string longText(100 * 1024, 'x');
    struct Case {
        const char* what;
        std::string path;
        const char* member;
        const char* signature;
        const char* argument;
        const char* error;
        const char* why; // what the message says, in part
    };
    std::string unknown = std::string(atspi::kObjectPrefix) + "999999";
    std::vector<Case> cases {
        {"a path of 60 KB", deep, "GetRole", "", nullptr, atspi::kInvalidArgs, "longer than"},
        {"a path of no object", unknown, "GetRole", "", nullptr, atspi::kUnknownObject, ""},
        {"a text of 100 KB", atspi::kRootPath, "GetLocale", "s", longText.c_str(), atspi::kInvalidArgs,
            "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sd_bus_message* m = nullptr;
        ASSERT_GE(sd_bus_message_new_method_call(
                      client.bus(), &m, name.c_str(), c.path.c_str(), "org.a11y.atspi.Accessible", c.member),
            0);
        if (c.argument)
            sd_bus_message_append(m, c.signature, c.argument);
        Answer answer;
        sd_bus_call_async(client.bus(), nullptr, m, &onAnswer, &answer, 0);
        sd_bus_message_unref(m);
        ASSERT_TRUE(pumpUntil([&] {
            client.process();
            return answer.done;
        }));
        EXPECT_EQ(answer.error, c.error);
        EXPECT_NE(answer.why.find(c.why), std::string::npos) << answer.why;
    }
    // Longer paths than sd-bus sends come from clients of libdbus, such as dbus-send; sd-bus drops such a
    // call unanswered before the program sees it (FIXME: answer it), but the program stays on the bus.
    while (deep.size() < 70 * 1024)
        deep += "/1";
    std::string command = "dbus-send --bus=" + m_desktop.accessibilityAddress() + " --dest=" + name + " "
        + deep + " org.a11y.atspi.Accessible.GetRole >/dev/null 2>&1";
    std::future<int> sent
        = std::async(std::launch::async, [&command] { return std::system(command.c_str()); });
    ASSERT_TRUE(
        pumpUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_EQ(sent.get(), 0) << "dbus-send could not send the call";
    Answer after;
    sd_bus_call_method_async(client.bus(), nullptr, name.c_str(), atspi::kRootPath,
        "org.a11y.atspi.Accessible", "GetRole", &onAnswer, &after, "");
    ASSERT_TRUE(pumpUntil([&] {
        client.process();
        return after.done;
    })) << "the program went off the bus after a path of 70 KB";
    EXPECT_EQ(after.error, "");
}

} // namespace
