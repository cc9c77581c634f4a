// How the program ends when its desktop goes away under it (the X server or the Wayland compositor
// dies as in a crash) and when the user asks it to (SIGTERM, SIGINT), on X11 under a window manager
// and on Wayland under Weston.

#include "WaylandSession.h"

#include <algorithm>
#include <numeric>

namespace e2e {

namespace {

enum class Platform { X11, Wayland };
enum class Doing { Idling, Playing, ShowingAbout };

std::string nameOf(Platform d)
{
    return d == Platform::X11 ? "X11UnderOpenbox" : "WaylandUnderWeston";
}

std::string nameOf(Doing d)
{
    switch (d) {
    case Doing::Idling:
        return "Idling";
    case Doing::Playing:
        return "Playing";
    default:
        return "ShowingAbout";
    }
}

std::string textOf(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program on a desktop of its own, started afresh: the X server with Openbox, or Weston on an X
// server of its own.
class RunningGame {
public:
    // On Wayland, Weston runs on the given X server, which outlives it.
    RunningGame(Platform desktop, const XServer* forWeston, const std::string& stderrFile)
        : m_desktop(desktop)
    {
        if (desktop == Platform::Wayland) {
            m_wayland = std::make_unique<WaylandSession>(*forWeston);
            if (!m_wayland->running())
                m_problem = "Weston did not start: " + m_wayland->log();
            else if (!m_wayland->startGame(stderrFile))
                m_problem = "its window did not show under Weston";
            m_ready = m_problem.empty();
            return;
        }
        m_server = std::make_unique<XServer>();
        if (!m_server->running()) {
            m_problem = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", m_server->display().c_str(), 1);
        m_manager = std::make_unique<WindowManager>(m_server->display());
        if (!m_manager->running()) {
            m_problem = "Openbox did not start";
            return;
        }
        m_game = std::make_unique<Process>(
            std::vector<std::string> {BRANTOR_BINARY}, std::vector<std::string> {}, stderrFile);
        m_window = waitForWindowOfClass("brantor");
        m_problem = m_window.empty() ? "its window did not show" : "its window was not painted";
        m_ready = !m_window.empty() && waitUntil([&] {
            m_content = geometry(m_window);
            display::Image shown = screenshot();
            return shown.width > 0 && shown.pixel(shown.width / 2, shown.height / 2) == 0xFFFFFF;
        });
    }

    bool ready() const { return m_ready; }
    // Whether the program still runs, and on Wayland the compositor's log kept as name-weston.log.
    std::string state(const std::string& name)
    {
        if (m_wayland)
            return m_wayland->keepForLater(name);
        std::optional<int> code = game().wait(0ms);
        return code ? "the program had ended with code " + std::to_string(*code) : "the program still ran";
    }
    const std::string& problem() const { return m_problem; }
    Process& game() { return m_wayland ? m_wayland->game() : *m_game; }

    display::Image screenshot() { return m_wayland ? m_wayland->screenshot() : crop(screen(), m_content); }
    template <typename Predicate> bool waitFor(Predicate wanted, std::chrono::milliseconds limit = kLimit)
    {
        return waitUntil([&] { return wanted(screenshot()); }, limit);
    }

    void click(int x, int y)
    {
        if (m_wayland) {
            m_wayland->click(x, y);
            return;
        }
        xdo("mousemove " + std::to_string(m_content.x + x) + " " + std::to_string(m_content.y + y)
            + " click 1");
    }

    // Brings the program to what it is doing when its desktop goes away.
    bool reach(Doing doing)
    {
        switch (doing) {
        case Doing::Idling:
            return true;
        case Doing::Playing: {
            if (!chooseMenu(0, 0) || !waitFor(showsSetupPanel))
                return false;
            click(2 + 530, 22 + 480);
            display::Image up = picture("tank_up");
            if (!waitFor([&](const display::Image& img) { return showsTank(img, up, 340, 410); }))
                return false;
            if (m_wayland && !m_wayland->keyboardOn("Brantor"))
                return false;
            xdo("key d");
            display::Image right = picture("tank_right");
            return waitFor([&](const display::Image& img) { return showsTank(img, right, 350, 410); });
        }
        case Doing::ShowingAbout:
            return chooseMenu(1, 0) && waitUntil([&] { return aboutShown(); });
        }
        return false;
    }

    // Whether the main window has gone from the screen: the X server no longer has a window of the
    // program's class, or the compositor has seen its surface destroyed.
    bool windowGone()
    {
        if (m_wayland)
            return m_wayland->windowGone("Brantor");
        return outputOf("xdotool search --class '^brantor$' 2>/dev/null").empty();
    }

    // The desktop dies as in a crash.
    void loseDesktop()
    {
        if (m_wayland)
            m_wayland->compositor().kill();
        else
            m_server->kill();
    }

private:
    bool chooseMenu(int popup, int item)
    {
        return chooseFromMenu([this](int x, int y) { click(x, y); },
            [this](auto wanted) { return static_cast<bool>(waitFor(wanted)); }, popup, item);
    }

    bool aboutShown()
    {
        if (!m_wayland) {
            std::istringstream ids(outputOf("xdotool search --onlyvisible --class '^brantor$' 2>/dev/null"));
            std::string id;
            int windows = 0;
            while (ids >> id)
                windows += title(id) == "Dialog";
            return windows == 1;
        }
        // The dialog is a window of its own somewhere on the compositor's output, which the main
        // window's 804 × 20 menu bar alone cannot account for: a large area of the dialog face.
        display::Image all = screen();
        long face = std::count(all.pixels.begin(), all.pixels.end(), 0xF0F0F0u);
        return face > 100000;
    }

    Platform m_desktop;
    std::unique_ptr<WaylandSession> m_wayland;
    std::unique_ptr<XServer> m_server;
    std::unique_ptr<WindowManager> m_manager;
    std::unique_ptr<Process> m_game;
    std::string m_window;
    Geometry m_content;
    bool m_ready = false;
    std::string m_problem;
};

} // namespace

// Enough runs to catch a failure that comes one time in five (0.8^10: missed in about one of ten
// suites).
constexpr int kRuns = 10;

// What the user sees of an ending program comes within a second: the line saying why its desktop
// went, or its window gone after an end signal. Then the kernel takes down its threads and the memory
// of the software renderer, which on a loaded machine was seen to take over four seconds: the process
// is given the tests' limit before it counts as hanging, and how long it took is reported.
constexpr std::chrono::milliseconds kAtOnce = 1000ms;

// A file of this test program's own for the program's error output: other test runs on the machine
// use the same temporary folder.
std::string errorLog()
{
    return (std::filesystem::temp_directory_path()
        / ("brantor-desktop-loss-" + std::to_string(getpid()) + ".log"))
        .string();
}

long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

std::string medianAndLongest(std::vector<long> times)
{
    std::sort(times.begin(), times.end());
    return "median " + std::to_string(times[times.size() / 2]) + " ms, longest "
        + std::to_string(times.back()) + " ms";
}

class DesktopLossE2eTest : public testing::TestWithParam<std::tuple<Platform, Doing>> { };

TEST_P(DesktopLossE2eTest, TheProgramSaysSoAtOnceInOneLineAndEndsWithAFailingCode)
{
    auto [desktop, doing] = GetParam();
    std::string log = errorLog();
    std::vector<long> toSay;
    std::vector<long> toEnd;
    // The compositor dies in each run, its X server lives on; an X server dies in each run itself.
    std::unique_ptr<XServer> forWeston = desktop == Platform::Wayland ? std::make_unique<XServer>() : nullptr;
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunningGame game(desktop, forWeston.get(), log);
        if (!game.ready()) {
            saveForLater(screen(), "desktop-loss-start.png");
            FAIL() << "the program did not start on its desktop (" << game.problem()
                   << "); the screen is in desktop-loss-start.png; " << game.state("desktop-loss-start")
                   << "; the program said: " << textOf(log);
        }
        if (!game.reach(doing)) {
            saveForLater(screen(), "desktop-loss-" + nameOf(doing) + ".png");
            FAIL() << "the program did not get to " << nameOf(doing) << "; the screen is in desktop-loss-"
                   << nameOf(doing) << ".png; " << game.state("desktop-loss-" + nameOf(doing))
                   << "; the program said: " << textOf(log);
        }
        // From the moment the desktop is gone: its own dying is not the program's time.
        game.loseDesktop();
        auto lost = std::chrono::steady_clock::now();
        bool said = waitUntil([&] { return textOf(log).find('\n') != std::string::npos; }, kAtOnce);
        toSay.push_back(millisecondsSince(lost));
        EXPECT_TRUE(said) << "the program had said nothing a second after its desktop went away";
        std::optional<int> code = game.game().wait(kLimit);
        ASSERT_TRUE(code.has_value()) << "the program still runs " << kLimit.count() / 1000
                                      << " s after its desktop went away; it said: " << textOf(log);
        toEnd.push_back(millisecondsSince(lost));
        EXPECT_NE(*code, 0);
        EXPECT_LT(*code, 128) << "it exits, it does not crash or get killed";
        std::string text = textOf(log);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("connection"), std::string::npos) << text;
    }
    std::filesystem::remove(log);
    std::cout << "after the desktop went away, " << toEnd.size() << " runs: the program said so after "
              << medianAndLongest(toSay) << "; it had ended after " << medianAndLongest(toEnd) << "\n";
    RecordProperty("longest_to_say_ms", static_cast<int>(*std::max_element(toSay.begin(), toSay.end())));
    RecordProperty("longest_ms", static_cast<int>(*std::max_element(toEnd.begin(), toEnd.end())));
}

INSTANTIATE_TEST_SUITE_P(, DesktopLossE2eTest,
    testing::Combine(testing::Values(Platform::X11, Platform::Wayland),
        testing::Values(Doing::Idling, Doing::Playing, Doing::ShowingAbout)),
    [](const testing::TestParamInfo<std::tuple<Platform, Doing>>& param) {
        return nameOf(std::get<0>(param.param)) + "_" + nameOf(std::get<1>(param.param));
    });

// SIGTERM and SIGINT are the user asking the program to end: its window goes at once, and it ends with
// exit code 0.
class EndSignalE2eTest : public testing::TestWithParam<std::tuple<Platform, int>> { };

TEST_P(EndSignalE2eTest, EndsTheProgramAtOnceWithExitCodeZero)
{
    auto [desktop, number] = GetParam();
    XServer forWeston;
    RunningGame game(desktop, &forWeston, "/dev/null");
    ASSERT_TRUE(game.ready());
    ASSERT_FALSE(game.windowGone()) << "the window is not seen before the signal";
    auto sent = std::chrono::steady_clock::now();
    game.game().signal(number);
    bool gone = waitUntil([&] { return game.windowGone(); }, kAtOnce);
    long looked = millisecondsSince(sent);
    bool running = game.game().running();
    EXPECT_TRUE(gone) << "the program's window still shows a second after the signal";
    std::optional<int> code = game.game().wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the program still runs " << kLimit.count() / 1000
                                  << " s after the signal";
    EXPECT_EQ(*code, 0);
    std::cout << "its window " << (gone ? "had gone" : "still showed") << " " << looked
              << " ms after the signal, " << (running ? "before the program ended" : "with the program")
              << "; it had ended after " << millisecondsSince(sent) << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(, EndSignalE2eTest,
    testing::Combine(testing::Values(Platform::X11, Platform::Wayland), testing::Values(SIGTERM, SIGINT)),
    [](const testing::TestParamInfo<std::tuple<Platform, int>>& param) {
        return nameOf(std::get<0>(param.param))
            + (std::get<1>(param.param) == SIGTERM ? "_SIGTERM" : "_SIGINT");
    });

} // namespace e2e
