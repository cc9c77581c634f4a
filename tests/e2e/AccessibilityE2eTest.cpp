// The real program on the desktop's accessibility bus, on X11 and on Wayland: a whole game played by a
// real AT-SPI client (pyatspi, tests/e2e/atspi_client.py) through the bus alone, with a cache kept from
// the events compared with fresh reads at every step; and without a bus, or with a dead one, a game that
// plays as ever and says nothing.

#include "E2eFixture.h"
#include "WaylandSession.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace e2e {

namespace {

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Under the sanitizers, LeakSanitizer's list of the suppressions it used is no word of the program.
void quietSanitizer(std::vector<std::string>& environment)
{
    if (const char* lsan = std::getenv("LSAN_OPTIONS"))
        environment.push_back(std::string("LSAN_OPTIONS=") + lsan + ":print_suppressions=0");
}

// Runs the client against the game's process until it has played through; its complaint otherwise.
::testing::AssertionResult playedThroughTheBus(Process& game, const SessionBus& bus)
{
    std::string log = bus.folder() + "/client.log";
    Process client(
        {"/usr/bin/python3", BRANTOR_SOURCE_DIR "/tests/e2e/atspi_client.py", std::to_string(game.pid())},
        {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}, log);
    std::optional<int> code = client.wait(120000ms);
    if (!code) {
        client.kill();
        return ::testing::AssertionFailure() << "the client did not finish: " << contentsOf(log);
    }
    if (*code != 0)
        return ::testing::AssertionFailure() << "the client says: " << contentsOf(log);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(AccessibilityE2eTest, AWholeGameIsPlayedThroughTheAccessibilityBusOnX11)
{
    XServer server; // its own: the bus's launcher writes its address on the root window
    if (!server.running())
        GTEST_SKIP() << "the X server could not be started";
    SessionBus bus;
    ASSERT_TRUE(bus.running()) << contentsOf(bus.folder() + "/daemon.log");
    setenv("DISPLAY", server.display().c_str(), 1);
    std::string errors = bus.folder() + "/game.log";
    std::vector<std::string> environment {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()};
    quietSanitizer(environment);
    Process game({BRANTOR_BINARY}, environment, errors);
    ASSERT_FALSE(waitForWindowOfClass("brantor").empty()) << "the program's window did not appear";
    EXPECT_TRUE(playedThroughTheBus(game, bus));
    std::optional<int> code = game.wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the program did not end after the farewell";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(contentsOf(errors), "");
}

TEST(AccessibilityE2eTest, AWholeGameIsPlayedThroughTheAccessibilityBusOnWayland)
{
    WaylandSession wayland;
    if (!wayland.running())
        GTEST_SKIP() << "Weston could not be started on Xvfb: " << wayland.log();
    SessionBus bus;
    ASSERT_TRUE(bus.running()) << contentsOf(bus.folder() + "/daemon.log");
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    bool started = wayland.startGame();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(started) << "the program's window did not show under Weston";
    EXPECT_TRUE(playedThroughTheBus(wayland.game(), bus));
    std::optional<int> code = wayland.game().wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the program did not end after the farewell";
    EXPECT_EQ(*code, 0);
}

// A client may call the program over a connection of its own, which it offers in the user's runtime
// folder as toolkits do: a screen reader's many questions then go straight to it, not twice through
// the bus's daemon. The answers there are those of the bus (tests/e2e/atspi_peer.py).
TEST(AccessibilityE2eTest, AClientMayCallTheProgramOverAConnectionOfItsOwn)
{
    XServer server;
    if (!server.running())
        GTEST_SKIP() << "the X server could not be started";
    SessionBus bus;
    ASSERT_TRUE(bus.running()) << contentsOf(bus.folder() + "/daemon.log");
    setenv("DISPLAY", server.display().c_str(), 1);
    std::string runtime = bus.folder() + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::vector<std::string> environment {
        "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "XDG_RUNTIME_DIR=" + runtime};
    quietSanitizer(environment);
    Process game({BRANTOR_BINARY}, environment, bus.folder() + "/game.log");
    ASSERT_FALSE(waitForWindowOfClass("brantor").empty()) << "the program's window did not appear";
    std::string log = bus.folder() + "/peer.log";
    Process client(
        {"/usr/bin/python3", BRANTOR_SOURCE_DIR "/tests/e2e/atspi_peer.py", std::to_string(game.pid())},
        environment, log);
    std::optional<int> code = client.wait(60000ms);
    ASSERT_TRUE(code.has_value()) << "the client did not finish: " << contentsOf(log);
    EXPECT_EQ(*code, 0) << contentsOf(log);
}

// Where the desktop has no accessibility bus the program neither waits nor complains: it plays, says
// nothing and ends with 0.
struct NoBus {
    const char* name;
    std::vector<std::string> environment;
};

class WithoutABusE2eTest : public GameE2eTest {
protected:
    Desktop desktop() const override { return Desktop::BareX; }
    void SetUp() override
    {
        m_runtime
            = std::filesystem::temp_directory_path() / ("brantor-e2e-nobus-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_runtime);
        m_stderrFile = (m_runtime / "game.log").string();
        quietSanitizer(m_environment);
        GameE2eTest::SetUp();
    }
    void TearDown() override
    {
        GameE2eTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_runtime, ignored);
    }

    void playsSilently()
    {
        ASSERT_TRUE(chooseFromMenu([this](int x, int y) { clickWindow(x, y); },
            [this](auto wanted) { return static_cast<bool>(waitFor(wanted)); }, 0, 0));
        ASSERT_TRUE(waitFor(showsSetupPanel));
        clickClient(530, 480); // Начать игру
        display::Image up = picture("tank_up");
        ASSERT_TRUE(waitFor([&](const display::Image& img) { return showsTank(img, up, 340, 410); }));
        xdo("key d");
        display::Image right = picture("tank_right");
        EXPECT_TRUE(waitFor([&](const display::Image& img) { return showsTank(img, right, 350, 410); }));
        closeFromTheDesktop(m_window);
        std::optional<int> code = m_game->wait(kLimit);
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(contentsOf(m_stderrFile), "");
    }

    std::filesystem::path m_runtime;
};

class NoSessionBusE2eTest : public WithoutABusE2eTest {
protected:
    void SetUp() override
    {
        // Nothing names a bus, and the runtime folder where one would be has none.
        m_environment = {"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=/tmp/brantor-e2e-no-such-folder"};
        WithoutABusE2eTest::SetUp();
    }
};

class DeadBusAddressE2eTest : public WithoutABusE2eTest {
protected:
    void SetUp() override
    {
        m_environment = {"DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/brantor-e2e-no-such-folder/bus"};
        WithoutABusE2eTest::SetUp();
    }
};

// The accessibility bus goes away under the running game, with the session: the game lets go of it.
class DyingBusE2eTest : public WithoutABusE2eTest {
protected:
    void SetUp() override
    {
        m_bus = std::make_unique<SessionBus>();
        ASSERT_TRUE(m_bus->running());
        m_environment = {"DBUS_SESSION_BUS_ADDRESS=" + m_bus->address()};
        WithoutABusE2eTest::SetUp();
    }
    void TearDown() override
    {
        WithoutABusE2eTest::TearDown();
        m_bus.reset();
    }

    // Whether a client on the accessibility bus finds the game there.
    bool onTheBus()
    {
        std::string script = "import pyatspi,sys; sys.exit(0 if any(a and a.get_process_id() == "
            + std::to_string(m_game->pid()) + " for a in pyatspi.Registry.getDesktop(0)) else 1)";
        return std::system(("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address() + " /usr/bin/python3 -c '" + script
                   + "' >/dev/null 2>&1")
                               .c_str())
            == 0;
    }

    // The accessibility bus's address, as its launcher on the session bus gives it to clients.
    std::string accessibilityBus()
    {
        std::string reply = outputOf("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address()
            + " dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress"
              " 2>/dev/null");
        auto open = reply.find('"');
        auto close = reply.rfind('"');
        return open == std::string::npos || close <= open ? std::string()
                                                          : reply.substr(open + 1, close - open - 1);
    }
    static bool answers(const std::string& address)
    {
        return std::system(("dbus-send --bus='" + address
                   + "' --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                     "org.freedesktop.DBus.GetId >/dev/null 2>&1")
                               .c_str())
            == 0;
    }

    std::unique_ptr<SessionBus> m_bus;
};

// A session bus that takes every connection and never says a word, not even to the hello.
class SilentBus {
public:
    SilentBus()
    {
        char folder[] = "/tmp/brantor-e2e-silent-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::string path = m_folder + "/bus";
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(m_listener, 16) != 0)
            return;
        m_address = "unix:path=" + path;
        m_thread = std::thread([this] { run(); });
    }
    ~SilentBus()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_connections)
            close(fd);
        if (m_listener >= 0)
            close(m_listener);
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    const std::string& address() const { return m_address; }
    // When the first connection came, once one has.
    std::optional<std::chrono::steady_clock::time_point> firstConnection()
    {
        std::lock_guard lock(m_mutex);
        return m_first;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p {m_listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::lock_guard lock(m_mutex);
            m_connections.push_back(fd); // held open, never read from nor written to
            if (!m_first)
                m_first = std::chrono::steady_clock::now();
        }
    }

    std::string m_folder;
    std::string m_address;
    int m_listener = -1;
    std::vector<int> m_connections;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::optional<std::chrono::steady_clock::time_point> m_first;
    std::thread m_thread;
};

// The session bus takes the program's connections and never answers: the program starts as without a
// bus, and plays and ends saying nothing.
class SilentBusE2eTest : public WithoutABusE2eTest {
protected:
    void SetUp() override
    {
        m_bus = std::make_unique<SilentBus>();
        ASSERT_FALSE(m_bus->address().empty()) << "the silent bus could not listen";
        m_environment = {"DBUS_SESSION_BUS_ADDRESS=" + m_bus->address()};
        WithoutABusE2eTest::SetUp();
    }
    void TearDown() override
    {
        WithoutABusE2eTest::TearDown();
        m_bus.reset();
    }

    std::unique_ptr<SilentBus> m_bus;
};

TEST_F(SilentBusE2eTest, TheGameStartsAtOnceAndPlaysSilently)
{
    std::optional<std::chrono::steady_clock::time_point> asked = m_bus->firstConnection();
    ASSERT_TRUE(asked.has_value()) << "the program never tried the session bus";
    // The bus may hold the start for a moment, no more: the player sees the window within a second of
    // the program's first knock on the bus.
    EXPECT_LT(m_shownAt - *asked, 1000ms)
        << "the window showed "
        << std::chrono::duration_cast<std::chrono::milliseconds>(m_shownAt - *asked).count()
        << " ms after the program first knocked on the bus";
    playsSilently();
}

TEST_F(DyingBusE2eTest, TheGamePlaysSilentlyOnceTheBusHasGone)
{
    ASSERT_TRUE(waitUntil([&] { return onTheBus(); })) << "the game never came on the bus";
    std::string accessibility = accessibilityBus();
    ASSERT_TRUE(answers(accessibility)) << "the accessibility bus at \"" << accessibility << "\"";
    // The session bus ends, and the accessibility bus's launcher and its bus with it.
    m_bus.reset();
    ASSERT_TRUE(waitUntil([&] { return !answers(accessibility); })) << "the accessibility bus lives on";
    playsSilently();
}

TEST_F(NoSessionBusE2eTest, TheGamePlaysSilently)
{
    playsSilently();
}

TEST_F(DeadBusAddressE2eTest, TheGamePlaysSilently)
{
    playsSilently();
}

} // namespace e2e
