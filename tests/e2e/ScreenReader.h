#pragma once

// A desktop session with a screen reader, as a blind player has one: an X server with Openbox, a
// session bus and a runtime folder of its own, speech-dispatcher speaking to its dummy output, and Orca
// with settings of its own. What Orca would say is read from its debug output.

#include "Desktops.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

namespace e2e {

// What Orca says: one utterance, as its debug output logs it, with the time it logged it.
struct Utterance {
    std::chrono::system_clock::time_point time;
    std::string text;
};

// The time of day Orca stamps its debug lines with ("HH:MM:SS.ffffff", local time) as a time point of
// the day it is now; none for a line without one.
inline std::optional<std::chrono::system_clock::time_point> orcaTime(std::string_view line)
{
    int h = 0, m = 0, s = 0;
    long micro = 0;
    if (line.size() < 15
        || std::sscanf(std::string(line.substr(0, 15)).c_str(), "%2d:%2d:%2d.%6ld", &h, &m, &s, &micro) != 4)
        return std::nullopt;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm day {};
    localtime_r(&now, &day);
    day.tm_hour = h;
    day.tm_min = m;
    day.tm_sec = s;
    day.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&day)) + std::chrono::microseconds(micro);
}

// The utterance of a debug line "<time> - SPEECH OUTPUT: '<text>'<voice>"; none for other lines.
inline std::optional<Utterance> utteranceOf(std::string_view line)
{
    constexpr std::string_view kMark = " - SPEECH OUTPUT: '";
    std::size_t at = line.find(kMark);
    std::optional<std::chrono::system_clock::time_point> time = orcaTime(line);
    if (at == std::string_view::npos || !time)
        return std::nullopt;
    std::string_view rest = line.substr(at + kMark.size());
    // The voice follows the closing quote: "{...}" or "[{...}]", after a space for a key.
    std::size_t end = std::string_view::npos;
    for (std::string_view voice : {"'{", "'[", "' {"}) {
        std::size_t found = rest.rfind(voice);
        if (found != std::string_view::npos && (end == std::string_view::npos || found > end))
            end = found;
    }
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string text(rest.substr(0, end));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return Utterance {*time, text};
}

// speech-dispatcher for the session alone: run as a single application that never times out, with a
// configuration whose only output module is the dummy one (through libao, which falls back to its null
// driver where there is no sound device), its socket in the session's runtime folder.
class SpeechServer {
public:
    SpeechServer(const std::string& runtimeDir, std::vector<std::string> environment)
        : m_folder(runtimeDir + "/speech")
    {
        std::filesystem::create_directories(m_folder + "/config");
        std::filesystem::create_directories(m_folder + "/log");
        std::ofstream(m_folder + "/config/speechd.conf") << "LogLevel 3\n"
                                                         << "LogDir \"" << m_folder << "/log\"\n"
                                                         << "AudioOutputMethod \"libao\"\n"
                                                         << "AddModule \"dummy\" \"sd_dummy\" \"\"\n"
                                                         << "DefaultModule dummy\n";
        environment.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
        m_socket = runtimeDir + "/speech-dispatcher/speechd.sock";
        m_process = std::make_unique<Process>(std::vector<std::string> {"speech-dispatcher", "-s", "-t", "0",
                                                  "-C", m_folder + "/config", "-L", m_folder + "/log"},
            std::move(environment), m_folder + "/server.log");
        for (int i = 0; i < 500 && m_process->running() && !running(); ++i)
            std::this_thread::sleep_for(20ms);
    }
    ~SpeechServer()
    {
        if (m_process)
            m_process->terminate();
    }
    SpeechServer(const SpeechServer&) = delete;
    SpeechServer& operator=(const SpeechServer&) = delete;

    bool running() const { return std::filesystem::exists(m_socket); }
    std::string log() const
    {
        return outputOf(
            "cat '" + m_folder + "/server.log' '" + m_folder + "/log/speech-dispatcher.log' 2>&1 | tail -20");
    }

private:
    std::string m_folder;
    std::string m_socket;
    std::unique_ptr<Process> m_process;
};

// Orca with settings of its own: no first-start setup, the desktop keyboard layout (Insert is the Orca
// key, the number pad's keys are its review commands), key echo on.
//
// Orca refuses to start while another Orca of the same user runs (it looks for one by name among the
// processes), so a test could not run beside the user's own screen reader, or another test's: it runs
// in a process namespace of its own, where the only processes it sees are its own. That changes nothing
// it says or does on the desktop.
//
// Its debug output is written to a pseudo-terminal, which Python writes line by line (to a file it
// writes in blocks, so that its last words could wait there unseen); a thread of this object copies
// every line to a file and keeps what it said.
class ScreenReader {
public:
    ScreenReader(const std::string& folder, std::vector<std::string> environment)
        : m_folder(folder)
    {
        std::filesystem::create_directories(m_folder + "/settings");
        std::ofstream(m_folder + "/settings/user-settings.conf") << R"({
    "general": {"firstStart": false, "keyboardLayout": 1, "orcaModifierKeys": ["Insert", "KP_Insert"],
                "enableKeyEcho": true, "enablePrintableKeys": true, "enableModifierKeys": true,
                "enableNavigationKeys": true, "enableFunctionKeys": true, "enableActionKeys": true},
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {},
    "keybindings": {}
})";
        if (!openTerminal())
            return;
        // Its own words in English, whatever the machine's language, for the checks to know them.
        environment.push_back("LANG=C.UTF-8");
        environment.push_back("LANGUAGE=");
        environment.push_back("LC_ALL=");
        m_process = std::make_unique<Process>(
            std::vector<std::string> {"unshare", "--user", "--map-current-user", "--pid", "--fork",
                "--mount-proc", "--kill-child", "orca", "--user-prefs", m_folder + "/settings",
                "--debug-file=" + m_terminal},
            std::move(environment), m_folder + "/orca.log");
        m_reader = std::thread([this] { readLines(); });
    }
    ~ScreenReader()
    {
        if (m_process)
            m_process->kill(); // it sometimes ignores SIGTERM; the namespace ends with it
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_master >= 0)
            close(m_master);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool running() { return m_process && m_process->running(); }

    // Everything said so far.
    std::vector<Utterance> said() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_said;
    }
    std::size_t saidCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_said.size();
    }

    // The first utterance from the given one on that the predicate wants, once it has been said, with
    // its position; none if none comes within the time.
    std::optional<std::pair<std::size_t, Utterance>> waitToSay(
        const std::function<bool(const std::string&)>& wanted, std::size_t from,
        std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        do {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (std::size_t i = from; i < m_said.size(); ++i)
                    if (wanted(m_said[i].text))
                        return std::pair {i, m_said[i]};
            }
            std::this_thread::sleep_for(5ms);
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

    // Lines of the debug output so far, every one, not only the speech.
    std::size_t lineCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines.size();
    }

    // Whether a line from the given one on has what the predicate wants, once one has been written;
    // false if none comes within the time.
    bool waitForLine(const std::function<bool(const std::string&)>& wanted, std::size_t from,
        std::chrono::milliseconds limit)
    {
        return lineWhere(wanted, from, limit).has_value();
    }

    // The position of the first line from the given one on that the predicate wants, once it has been
    // written; none if none comes within the time.
    std::optional<std::size_t> lineWhere(const std::function<bool(const std::string&)>& wanted,
        std::size_t from, std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        do {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (std::size_t i = from; i < m_lines.size(); ++i)
                    if (wanted(m_lines[i]))
                        return i;
            }
            std::this_thread::sleep_for(5ms);
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

    // What was said from a position on, quoted, for a failure to show.
    std::string saidFrom(std::size_t from) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string out;
        for (std::size_t i = from; i < m_said.size(); ++i)
            out += (out.empty() ? "«" : ", «") + m_said[i].text + "»";
        return out.empty() ? "nothing" : out;
    }

    std::string debugFile() const { return m_folder + "/orca-debug.txt"; }
    std::string log() const { return outputOf("tail -20 '" + m_folder + "/orca.log' 2>&1"); }

private:
    bool openTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return false;
        const char* name = ptsname(m_master);
        if (!name)
            return false;
        m_terminal = name;
        // Raw, so that the lines come as they were written; the slave stays open here too, so that the
        // terminal lives until Orca has opened it, and after it has gone.
        m_slave = open(m_terminal.c_str(), O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            return false;
        termios mode {};
        tcgetattr(m_slave, &mode);
        cfmakeraw(&mode);
        tcsetattr(m_slave, TCSANOW, &mode);
        return true;
    }

    void readLines()
    {
        std::ofstream copy(debugFile(), std::ios::binary);
        std::string pending;
        char buffer[65536];
        while (!m_stop) {
            pollfd fd {m_master, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0)
                continue;
            ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            copy.write(buffer, n);
            copy.flush();
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                std::string line = pending.substr(0, end);
                std::lock_guard<std::mutex> lock(m_mutex);
                if (std::optional<Utterance> u = utteranceOf(line))
                    m_said.push_back(std::move(*u));
                m_lines.push_back(std::move(line));
                pending.erase(0, end + 1);
            }
        }
        if (m_slave >= 0)
            close(m_slave);
    }

    std::string m_folder;
    int m_master = -1;
    int m_slave = -1;
    std::string m_terminal;
    std::unique_ptr<Process> m_process;
    std::thread m_reader;
    std::atomic<bool> m_stop {false};
    mutable std::mutex m_mutex;
    std::vector<Utterance> m_said;
    std::vector<std::string> m_lines;
};

// The whole session: its X server and window manager, its runtime folder, its session bus, its speech
// server and its screen reader, each started once the one before it runs.
class ScreenReaderSession {
public:
    ScreenReaderSession()
    {
        if (!m_server.running())
            return;
        m_manager = std::make_unique<WindowManager>(m_server.display());
        if (!m_manager->running())
            return;
        char folder[] = "/tmp/brantor-e2e-reader-XXXXXX"; // 0700, as a runtime folder must be
        if (!mkdtemp(folder))
            return;
        m_runtime = folder;
        std::vector<std::string> base {"DISPLAY=" + m_server.display(), "XDG_RUNTIME_DIR=" + m_runtime,
            "WAYLAND_DISPLAY=", "AT_SPI_BUS_ADDRESS="};
        m_bus = std::make_unique<SessionBus>(base);
        if (!m_bus->running())
            return;
        m_environment = base;
        m_environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address());
        m_speech = std::make_unique<SpeechServer>(m_runtime, m_environment);
        if (!m_speech->running())
            return;
        m_reader = std::make_unique<ScreenReader>(m_runtime + "/orca", m_environment);
    }
    ~ScreenReaderSession()
    {
        m_reader.reset();
        m_speech.reset();
        m_bus.reset();
        if (!m_runtime.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runtime, ignored);
        }
    }
    ScreenReaderSession(const ScreenReaderSession&) = delete;
    ScreenReaderSession& operator=(const ScreenReaderSession&) = delete;

    // Why the session is not there yet; empty once every part of it runs.
    std::string missing() const
    {
        if (!m_server.running())
            return "the X server did not start";
        if (!m_manager || !m_manager->running())
            return "Openbox did not start";
        if (!m_bus || !m_bus->running())
            return "the session bus did not start";
        if (!m_speech || !m_speech->running())
            return "speech-dispatcher did not start: " + (m_speech ? m_speech->log() : std::string());
        if (!m_reader || !m_reader->running())
            return "Orca did not start: " + (m_reader ? m_reader->log() : std::string());
        return "";
    }

    std::string display() const { return m_server.display(); }
    // What a program of the session finds in its environment.
    const std::vector<std::string>& environment() const { return m_environment; }
    const std::string& runtimeDir() const { return m_runtime; }
    ScreenReader& reader() { return *m_reader; }

private:
    XServer m_server;
    std::unique_ptr<WindowManager> m_manager;
    std::string m_runtime;
    std::unique_ptr<SessionBus> m_bus;
    std::vector<std::string> m_environment;
    std::unique_ptr<SpeechServer> m_speech;
    std::unique_ptr<ScreenReader> m_reader;
};

} // namespace e2e
