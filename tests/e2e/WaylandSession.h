#pragma once

// The program as a Wayland client of Weston, which runs as a client of an X server: X input to Weston's
// window reaches the program, and screenshots of the X screen show what it draws.

#include "E2eFixture.h"

namespace e2e {

class WaylandSession {
public:
    // On an X server of its own.
    WaylandSession()
        : m_ownServer(std::make_unique<XServer>())
    {
        start(*m_ownServer);
    }
    // On an X server that outlives it, for one compositor after another.
    explicit WaylandSession(const XServer& server) { start(server); }

    bool running() const { return m_compositor && m_compositor->running(); }
    std::string log() const { return m_compositor ? m_compositor->log() : std::string(); }
    Compositor& compositor() { return *m_compositor; }

    // Starts the program on the compositor, as on a Wayland desktop where the user chose SDL's
    // Wayland driver, and finds its window on the screen.
    bool startGame(const std::string& stderrFile = "/dev/null")
    {
        std::vector<std::string> env = m_compositor->clientEnvironment();
        env.push_back("SDL_VIDEODRIVER=wayland");
        // Under the sanitizers: SDL's Wayland backend, libdecor's decorations and Mesa leave memory
        // behind at exit that LeakSanitizer cannot trace (those libraries keep no frame pointers). The
        // program's own leaks are looked for on X11, in the unit tests and under valgrind; every other
        // check of AddressSanitizer stays on here.
        if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + sanitizer + ":detect_leaks=0");
        m_game = std::make_unique<Process>(std::vector<std::string> {BRANTOR_BINARY}, env, stderrFile);
        // The compositor may still move the window as its decorations come: found twice at one place.
        std::optional<Geometry> last;
        auto settled = [&] {
            std::optional<Geometry> found = findMainWindow(screen());
            bool same = found && last && found->x == last->x && found->y == last->y;
            last = found;
            if (same)
                m_content = *found;
            return same || !m_game->running();
        };
        return waitUntil(settled) && m_game->running();
    }

    Process& game() { return *m_game; }
    // The program's state and the compositor's log kept in the test output folder, for a failure to
    // name.
    std::string keepForLater(const std::string& name)
    {
        std::optional<int> code = m_game ? m_game->wait(0ms) : std::nullopt;
        std::string state = !m_game ? "the program was not started"
            : code                  ? "the program had ended with code " + std::to_string(*code)
                                    : "the program still ran";
        std::filesystem::path folder = outputFolder();
        std::error_code ignored;
        std::filesystem::copy_file(m_compositor->logFile(), folder / (name + "-weston.log"),
            std::filesystem::copy_options::overwrite_existing, ignored);
        return state + "; the compositor's log is in " + (folder / (name + "-weston.log")).string();
    }
    const Geometry& content() const { return m_content; }
    display::Image screenshot() { return crop(screen(), m_content); }

    template <typename Predicate>
    ::testing::AssertionResult waitFor(Predicate wanted, std::chrono::milliseconds limit = kLimit)
    {
        return waitForPicture([this] { return screenshot(); }, wanted, limit);
    }

    // Window coordinates of the main window's content to the screen. The compositor draws the pointer
    // into its output, so it is moved off the window afterwards.
    void click(int x, int y)
    {
        // The press goes where the compositor has the pointer when it takes the press: it is pressed once
        // the compositor has told the program that the pointer is on its window, there.
        xdo("mousemove " + std::to_string(m_content.x + x) + " " + std::to_string(m_content.y + y));
        bool there = waitUntil([&] {
            const CompositorLog& told = m_compositor->told();
            std::optional<CompositorLog::Surface> window = told.windowTitled("Brantor");
            const std::optional<CompositorLog::Pointer>& pointer = told.pointer();
            return window && pointer && pointer->surface == *window && pointer->x == x && pointer->y == y;
        });
        if (!there)
            ADD_FAILURE() << "the compositor never gave the main window the pointer at " << x << "," << y
                          << "; it gave " << m_compositor->told().focus();
        else
            xdo("click 1");
        xdo("mousemove " + std::to_string(Compositor::kWidth - 2) + " "
            + std::to_string(Compositor::kHeight - 2));
    }
    // Keys go where the compositor has the keyboard: to the window with this title once it has it.
    bool keyboardOn(const std::string& title)
    {
        bool on = waitUntil([&] {
            const CompositorLog& told = m_compositor->told();
            std::optional<CompositorLog::Surface> window = told.windowTitled(title);
            return window && told.keyboard() == window;
        });
        if (!on)
            ADD_FAILURE() << "the compositor never gave the keyboard to the window \"" << title
                          << "\"; it gave " << m_compositor->told().focus();
        return on;
    }
    // Whether the window with this title has gone from the compositor's screen: the program destroyed
    // its surface, or its connection went with the process.
    bool windowGone(const std::string& title)
    {
        std::optional<CompositorLog::Surface> window = m_compositor->told().windowTitled(title);
        return (window && m_compositor->told().destroyed(*window)) || !m_game->running();
    }
    bool chooseMenu(int popup, int item)
    {
        return chooseFromMenu([this](int x, int y) { click(x, y); },
            [this](auto wanted) { return static_cast<bool>(waitFor(wanted)); }, popup, item);
    }
    // The setup panel, then its start button: the tank stands one step above its start.
    bool startAGame()
    {
        if (!chooseMenu(0, 0) || !waitFor(showsSetupPanel))
            return false;
        click(2 + 530, 22 + 480);
        display::Image tank = picture("tank_up");
        return static_cast<bool>(
            waitFor([&](const display::Image& img) { return showsTank(img, tank, 340, 410); }));
    }

private:
    void start(const XServer& server)
    {
        if (!server.running())
            return;
        setenv("DISPLAY", server.display().c_str(), 1);
        m_compositor = std::make_unique<Compositor>(server.display());
    }

    std::unique_ptr<XServer> m_ownServer;
    std::unique_ptr<Compositor> m_compositor;
    std::unique_ptr<Process> m_game;
    Geometry m_content;
};

} // namespace e2e
