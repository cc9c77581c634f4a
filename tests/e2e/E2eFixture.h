#pragma once

// The real program in a real X server (Xvfb), driven with real X input (xdotool) and checked on
// screenshots of the screen cropped to its window.

#include "Png.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

inline std::string outputOf(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// A child process with the given environment additions.
class Process {
public:
    Process(std::vector<std::string> argv, std::vector<std::string> env, const std::string& stderrFile = "")
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        for (const std::string& add : env) {
            std::string key = add.substr(0, add.find('=') + 1);
            std::erase_if(environment, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
            if (add.back() != '=')
                environment.push_back(add);
        }
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!stderrFile.empty())
            posix_spawn_file_actions_addopen(
                &actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return m_pid > 0; }

    // The exit code, once the process has ended within the time; none if it is still running.
    std::optional<int> wait(std::chrono::milliseconds limit)
    {
        if (m_status)
            return m_status;
        auto until = std::chrono::steady_clock::now() + limit;
        while (m_pid > 0) {
            int status = 0;
            pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_pid = -1;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_status;
            }
            if (std::chrono::steady_clock::now() > until)
                return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return m_status;
    }

    // Asks the process to end, so that it can clean up; kills it if it does not.
    void terminate()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            if (!wait(2000ms))
                kill();
        }
    }

    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// One X server for the whole suite.
class XServer {
public:
    static XServer& instance()
    {
        static XServer server;
        return server;
    }
    bool running() const { return m_ok; }
    const std::string& display() const { return m_display; }

private:
    XServer()
    {
        // Xvfb picks a free display itself and writes its number to the pipe.
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server = std::make_unique<Process>(
            std::vector<std::string> {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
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
        m_display = ":" + number;
        m_ok = true;
        setenv("DISPLAY", m_display.c_str(), 1);
    }
    ~XServer()
    {
        if (m_server)
            m_server->terminate();
    }

    std::unique_ptr<Process> m_server;
    std::string m_display;
    bool m_ok = false;
};

class GameE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::instance().running())
            GTEST_SKIP() << "Xvfb could not be started";
        xdo("keyup shift ctrl alt super"); // nothing left held from an earlier test
        m_game = std::make_unique<Process>(
            std::vector<std::string> {BRANTOR_BINARY}, std::vector<std::string> {"SDL_VIDEODRIVER=x11"});
        ASSERT_TRUE(m_game->started());
        // Titles are UTF-8 properties, which xdotool's name search does not read: find the program by class.
        m_window = outputOf(
            "timeout 10 xdotool search --sync --onlyvisible --class '^brantor$' 2>/dev/null | head -1");
        ASSERT_FALSE(m_window.empty()) << "the program's window did not appear; windows now: "
                                       << outputOf("xwininfo -root -tree 2>&1 | tail -3");
        m_geometry = geometry(m_window);
        waitForPaint();
        // Keys go to the window with the X focus, which the program takes when it maps its window.
        for (int i = 0; i < 100 && outputOf("xdotool getwindowfocus 2>/dev/null") != m_window; ++i)
            std::this_thread::sleep_for(20ms);
    }

    void TearDown() override
    {
        if (m_game)
            m_game->kill();
    }

    static std::string title(const std::string& window)
    {
        // Read as UTF-8 ("8u"): xprop would otherwise print the bytes of non-ASCII text as octal escapes.
        std::string line = outputOf("xprop -id " + window + " -f _NET_WM_NAME 8u _NET_WM_NAME");
        auto open = line.find('"');
        auto close = line.rfind('"');
        return open == std::string::npos || close <= open ? std::string()
                                                          : line.substr(open + 1, close - open - 1);
    }

    static int xdo(const std::string& args)
    {
        return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
    }

    static Geometry geometry(const std::string& window)
    {
        Geometry g;
        std::istringstream in(outputOf("xdotool getwindowgeometry --shell " + window));
        std::string line;
        while (std::getline(in, line)) {
            auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            std::string key = line.substr(0, eq);
            int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X")
                g.x = value;
            else if (key == "Y")
                g.y = value;
            else if (key == "WIDTH")
                g.width = value;
            else if (key == "HEIGHT")
                g.height = value;
        }
        return g;
    }

    // What the screen shows inside the window.
    display::Image screenshot()
    {
        std::string path
            = (std::filesystem::temp_directory_path() / ("brantor-e2e-" + std::to_string(getpid()) + ".png"))
                  .string();
        std::system(("import -window root png24:" + path + " 2>/dev/null").c_str());
        display::Image screen;
        display::Image window;
        if (!display::readPng(path, screen))
            return window;
        std::filesystem::remove(path);
        window.width = m_geometry.width;
        window.height = m_geometry.height;
        window.pixels.assign(static_cast<std::size_t>(window.width) * window.height, 0);
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x) {
                int sx = m_geometry.x + x;
                int sy = m_geometry.y + y;
                if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
                    window.pixels[static_cast<std::size_t>(y) * window.width + x] = screen.pixel(sx, sy);
            }
        return window;
    }

    // Waits until the window shows what a predicate wants, taking screenshots.
    template <typename Predicate> bool waitFor(Predicate wanted, std::chrono::milliseconds limit = 5000ms)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        do {
            if (wanted(screenshot()))
                return true;
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    void waitForPaint()
    {
        waitFor([](const display::Image& img) {
            return img.width > 0 && img.pixel(img.width / 2, img.height / 2) == 0xFFFFFF;
        });
    }

    // Client coordinates to the screen: below the 20-pixel menu bar and inside the 2-pixel edge.
    void clickClient(int x, int y)
    {
        xdo("mousemove " + std::to_string(m_geometry.x + 2 + x) + " " + std::to_string(m_geometry.y + 22 + y)
            + " click 1");
    }
    void clickWindow(int x, int y)
    {
        xdo("mousemove " + std::to_string(m_geometry.x + x) + " " + std::to_string(m_geometry.y + y)
            + " click 1");
    }
    static std::uint32_t clientPixel(const display::Image& img, int x, int y)
    {
        return img.pixel(2 + x, 22 + y);
    }

    std::unique_ptr<Process> m_game;
    std::string m_window;
    Geometry m_geometry;
};

} // namespace e2e
