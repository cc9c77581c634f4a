#pragma once

// The desktops the program meets: an X server (Xvfb), bare or with a window manager (Openbox, as
// Debian installs it), a Wayland compositor (Weston) running as a client of an X server, and a session
// bus.

#include "CompositorLog.h"
#include "Process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace e2e {

// Xvfb on a display number it picks itself.
class XServer {
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server = std::make_unique<Process>(
            std::vector<std::string> {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                "1280x1024x24", "-noreset", "-nolisten", "tcp"},
            std::vector<std::string> {}, "/dev/null");
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            m_server.reset();
            return;
        }
        m_number = number;
        m_pid = m_server->pid();
    }
    ~XServer()
    {
        if (m_server)
            m_server->terminate();
        removeLeftovers();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return !m_number.empty(); }
    std::string display() const { return ":" + m_number; }

    // The X server dies as in a crash, with no goodbye to its clients.
    void kill()
    {
        if (m_server)
            m_server->kill();
        removeLeftovers();
    }

private:
    // A killed server leaves its socket and lock behind. Once it has gone, another test run on the
    // machine may start a server of the same number: only what still names this one's process goes.
    void removeLeftovers()
    {
        if (m_number.empty() || (m_server && m_server->running()))
            return;
        std::string lock = "/tmp/.X" + m_number + "-lock";
        std::ifstream in(lock);
        long owner = 0;
        if (!(in >> owner) || owner != m_pid)
            return;
        std::error_code ignored;
        std::filesystem::remove("/tmp/.X11-unix/X" + m_number, ignored);
        std::filesystem::remove(lock, ignored);
    }

    std::unique_ptr<Process> m_server;
    std::string m_number;
    pid_t m_pid = -1;
};

// Openbox with its installed settings, managing the windows of a display.
class WindowManager {
public:
    explicit WindowManager(const std::string& display)
    {
        m_process = std::make_unique<Process>(std::vector<std::string> {"openbox"},
            std::vector<std::string> {"DISPLAY=" + display}, "/dev/null");
        // It manages windows once it has started up: it announces itself on the root window first and
        // lists the windows it manages last. A window shown in between was seen never to be mapped (SDL
        // then waits for it without end).
        m_ready = waitUntil([&] {
            return !m_process->running()
                || outputOf("DISPLAY=" + display + " xprop -root _NET_CLIENT_LIST 2>/dev/null")
                       .find("window id")
                != std::string::npos;
        }) && m_process->running();
    }
    bool running() const { return m_ready; }

private:
    std::unique_ptr<Process> m_process;
    bool m_ready = false;
};

// Weston with its X11 backend: one X window showing its output, input to that window going to its
// Wayland clients. Its own runtime folder and socket name, as a session would have. Its log holds the
// protocol it speaks with its clients, for the tests to see where input goes.
class Compositor {
public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 960;

    explicit Compositor(const std::string& display)
        : m_told(makeFolder() + "/weston.log")
    {
        if (m_runtimeDir.empty())
            return;
        // A configuration of its own, whatever the machine's user has: no panel, so no launcher that a
        // click gone astray would start.
        std::ofstream(m_runtimeDir + "/weston.ini") << "[shell]\npanel-position=none\n";
        m_process = std::make_unique<Process>(
            std::vector<std::string> {"weston", "--backend=x11-backend.so", "--socket=" + m_socket,
                "--width=" + std::to_string(kWidth), "--height=" + std::to_string(kHeight),
                "--config=" + m_runtimeDir + "/weston.ini", "--log=" + m_runtimeDir + "/weston.log",
                "--logger-scopes=log,proto"},
            std::vector<std::string> {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + m_runtimeDir,
                "WAYLAND_DISPLAY=", "WAYLAND_SOCKET="},
            m_runtimeDir + "/weston.out");
        // Ready when its output window shows on the X server and its desktop shell has said that the
        // desktop is up: the shell's own surfaces come before that, and on a loaded machine the shell
        // starts seconds after the window shows.
        bool ready = waitUntil([&] {
            if (m_window.empty() && std::filesystem::exists(m_runtimeDir + "/" + m_socket))
                m_window = outputOf("DISPLAY=" + display
                    + " xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -1");
            return (!m_window.empty() && told().desktopReady()) || !m_process->running();
        });
        if (!ready || !m_process->running())
            m_window.clear();
    }
    ~Compositor()
    {
        if (m_process)
            m_process->terminate();
        if (!m_runtimeDir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runtimeDir, ignored);
        }
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool running() const { return !m_window.empty(); }
    // Its output window on the X server.
    const std::string& window() const { return m_window; }
    // What a Wayland client of it finds in its environment.
    std::vector<std::string> clientEnvironment() const
    {
        return {"WAYLAND_DISPLAY=" + m_socket, "XDG_RUNTIME_DIR=" + m_runtimeDir};
    }
    std::string log() const
    {
        return outputOf("cat " + m_runtimeDir + "/weston.out 2>/dev/null | tail -5; grep -v '\\]\\[proto\\]' "
            + m_runtimeDir + "/weston.log 2>/dev/null | tail -20");
    }
    // Its whole log, with the protocol, for a failure to keep.
    std::string logFile() const { return m_runtimeDir + "/weston.log"; }
    // What it has told its clients of their windows, the pointer and the keyboard, up to now.
    CompositorLog& told()
    {
        m_told.update();
        return m_told;
    }

    // The compositor dies as in a crash.
    void kill()
    {
        if (m_process)
            m_process->kill();
    }

private:
    std::string makeFolder()
    {
        char folder[] = "/tmp/brantor-e2e-wayland-XXXXXX"; // mkdtemp makes it 0700, as Wayland wants
        if (mkdtemp(folder))
            m_runtimeDir = folder;
        return m_runtimeDir;
    }

    std::string m_runtimeDir; // before m_told, which is made with it
    CompositorLog m_told;
    std::unique_ptr<Process> m_process;
    std::string m_socket = "brantor-e2e";
    std::string m_window;
};

// A session bus of the test's own, as a desktop session has one: the accessibility bus's launcher
// and the registry start on it when a program first asks for them, as at-spi2-core installs them, with
// the session's environment.
class SessionBus {
public:
    explicit SessionBus(std::vector<std::string> environment = {})
    {
        char folder[] = "/tmp/brantor-e2e-bus-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        m_address = "unix:path=" + m_folder + "/bus";
        m_daemon = std::make_unique<Process>(std::vector<std::string> {"dbus-daemon", "--session", "--nofork",
                                                 "--nopidfile", "--address=" + m_address},
            std::move(environment), m_folder + "/daemon.log");
        waitUntil([&] { return running() || !m_daemon->running(); });
    }
    ~SessionBus()
    {
        if (m_daemon)
            m_daemon->terminate();
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool running() const { return !m_folder.empty() && std::filesystem::exists(m_folder + "/bus"); }
    const std::string& address() const { return m_address; }
    std::string folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_address;
    std::unique_ptr<Process> m_daemon;
};

} // namespace e2e
