// How soon the screen reader speaks after a key, for the game and for a GTK 3 window of the same shape,
// in the same run. Each runs on a desktop session of its own (Xvfb under Openbox, a session bus,
// speech-dispatcher, Orca); both are up at once and measured in turn, press for press, so that the
// machine's load falls on both alike. The time runs from a Down pressed in the open menu Файл (XTest,
// the time taken just before it) to the line of Orca's debug output that says the item it moves to
// (Orca's own time stamp). With BRANTOR_SPEECH_CALLS set, dbus-monitor watches each session's
// accessibility bus, and the calls Orca made to the program meanwhile are counted by kind; the monitor
// slows the bus, so the times are the figures only without it; its log and Orca's debug output are kept
// in /tmp/brantor-speech-*, to see which events Orca spoke from. A program that answers over a
// connection of its own (GetApplicationBusAddress, as GTK does) is not seen there.
//   brantor_speech_measure <brantor> <gtk_menu.py> [presses]
#include "ScreenReader.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;
using WallClock = std::chrono::system_clock;

double milliseconds(WallClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Press {
    WallClock::time_point pressed;
    WallClock::time_point spoken;
};

class Subject {
public:
    Subject(std::string name, std::vector<std::string> argv, std::string windowClass)
        : m_name(std::move(name))
        , m_argv(std::move(argv))
        , m_class(std::move(windowClass))
    { }
    ~Subject()
    {
        if (m_program)
            m_program->kill();
        if (m_monitor)
            m_monitor->kill();
        if (m_x)
            XCloseDisplay(m_x);
    }

    const std::string& name() const { return m_name; }
    const std::vector<Press>& presses() const { return m_presses; }

    // The session, the monitor if asked for, the program with its window focused, and the
    // menu Файл open on its first item. The failure, or empty.
    std::string start()
    {
        m_session = std::make_unique<ScreenReaderSession>();
        if (std::string missing = m_session->missing(); !missing.empty())
            return missing;
        if (!reader().waitToSay([](const std::string& t) { return t == "Screen reader on."; }, 0, 60000ms))
            return "Orca did not start";
        if (watchCalls()) {
            std::string failure = startMonitor();
            if (!failure.empty())
                return failure;
        }
        m_program = std::make_unique<Process>(
            m_argv, m_session->environment(), m_session->runtimeDir() + "/program.log");

        std::string window;
        for (int i = 0; i < 1000 && window.empty(); ++i) {
            window = outputOf("DISPLAY=" + m_session->display() + " xdotool search --onlyvisible --class '^"
                + m_class + "$' 2>/dev/null | head -1");
            std::this_thread::sleep_for(20ms);
        }
        if (window.empty())
            return "the window did not show";
        for (int i = 0; i < 500; ++i) {
            if (outputOf("DISPLAY=" + m_session->display() + " xdotool getwindowfocus 2>/dev/null") == window)
                break;
            std::this_thread::sleep_for(20ms);
        }
        m_x = XOpenDisplay(m_session->display().c_str());
        if (!m_x)
            return "no connection to the X server";
        std::size_t before = reader().saidCount();
        key(XK_F10);
        if (!reader().waitToSay(
                [](const std::string& t) { return has(t, "Файл") && has(t, "menu"); }, before, 20000ms))
            return "Orca did not say the menu Файл; it said " + reader().saidFrom(before);
        for (int i = 0; i < 3; ++i) { // the popup opens; then Orca has met every item once
            if (!down())
                return "Orca said nothing on Down; it said " + reader().saidFrom(before);
        }
        m_presses.clear();
        return "";
    }

    // dbus-monitor on the session's accessibility bus, for the calls Orca makes; it slows the bus, so
    // it watches only when asked (BRANTOR_SPEECH_CALLS set), and the times are then not the figures.
    static bool watchCalls() { return std::getenv("BRANTOR_SPEECH_CALLS") != nullptr; }
    std::string startMonitor()
    {
        std::string env;
        for (const std::string& e : m_session->environment())
            if (e.back() != '=')
                env += "'" + e + "' ";
        std::string address = outputOf("env " + env
            + "dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus "
              "org.a11y.Bus.GetAddress");
        address.erase(0, address.find_first_not_of(' '));
        m_monitorLog = m_session->runtimeDir() + "/monitor.log";
        m_monitor = std::make_unique<Process>(std::vector<std::string> {"dbus-monitor", "--address", address},
            m_session->environment(), m_monitorLog);
        std::this_thread::sleep_for(500ms); // dbus-monitor has no word for "listening now"
        return "";
    }

    // Down, and the time until Orca says the item; false if it says nothing.
    bool down()
    {
        std::size_t before = reader().saidCount();
        WallClock::time_point pressed = WallClock::now();
        key(XK_Down);
        std::optional<std::pair<std::size_t, Utterance>> said
            = reader().waitToSay([](const std::string& t) { return t != "down"; }, before, 20000ms);
        if (!said)
            return false;
        m_presses.push_back({pressed, said->second.time});
        if (std::getenv("BRANTOR_SPEECH_CALLS"))
            std::fprintf(stderr, "%s: pressed %.6f spoken %.6f\n", m_name.c_str(),
                std::chrono::duration<double>(pressed.time_since_epoch()).count(),
                std::chrono::duration<double>(said->second.time.time_since_epoch()).count());
        return true;
    }

    // The calls the program got from the moment of each press to the speech: how many for each press,
    // in order, and how many of each kind (interface.member) over all presses.
    struct Calls {
        std::vector<int> perPress;
        std::map<std::string, int> byMember;
    };
    Calls calls() const
    {
        if (!watchCalls())
            return {};
        std::ifstream in(m_monitorLog);
        std::string line;
        std::string program;
        struct Call {
            double time;
            std::string destination;
            std::string member;
        };
        std::vector<Call> calls;
        while (std::getline(in, line)) {
            if (line.rfind("method call time=", 0) != 0)
                continue;
            double time = std::atof(line.c_str() + 17);
            if (program.empty() && line.find("member=Embed") != std::string::npos)
                program = field(line, "sender=");
            std::string member = field(line, "interface=") + "." + field(line, "member=");
            if (member == "org.freedesktop.DBus.Properties.Get") {
                std::string interface, name; // its two arguments, each on a line of its own
                std::getline(in, interface);
                std::getline(in, name);
                member += " " + quoted(name);
            }
            if (std::getenv("BRANTOR_SPEECH_CALLS") && !m_presses.empty()
                && time >= std::chrono::duration<double>(m_presses.back().pressed.time_since_epoch()).count()
                && time <= std::chrono::duration<double>(m_presses.back().spoken.time_since_epoch()).count()
                && field(line, "destination=") == program)
                std::cerr << m_name << ": " << field(line, "path=") << " " << member << "\n";
            calls.push_back({time, field(line, "destination="), member});
        }
        // The whole monitor's log and Orca's debug output, to be read at leisure.
        if (std::getenv("BRANTOR_SPEECH_CALLS")) {
            std::filesystem::copy_file(m_monitorLog, "/tmp/brantor-speech-" + m_class + ".log",
                std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(m_session->reader().debugFile(),
                "/tmp/brantor-speech-" + m_class + "-orca.txt",
                std::filesystem::copy_options::overwrite_existing);
        }
        Calls out;
        for (const Press& p : m_presses) {
            double from = std::chrono::duration<double>(p.pressed.time_since_epoch()).count();
            double to = std::chrono::duration<double>(p.spoken.time_since_epoch()).count();
            int n = 0;
            for (const Call& c : calls) {
                if (c.time >= from && c.time <= to && c.destination == program) {
                    ++n;
                    ++out.byMember[c.member];
                }
            }
            out.perPress.push_back(n);
        }
        return out;
    }

private:
    static bool has(const std::string& text, std::string_view part)
    {
        return text.find(part) != std::string::npos;
    }
    // A field of dbus-monitor's line, without the semicolon that ends some.
    static std::string field(const std::string& line, const std::string& name)
    {
        std::size_t at = line.find(name);
        if (at == std::string::npos)
            return {};
        at += name.size();
        std::string value = line.substr(at, line.find(' ', at) - at);
        if (!value.empty() && value.back() == ';')
            value.pop_back();
        return value;
    }
    // The text between the quotes of an argument's line (   string "Name").
    static std::string quoted(const std::string& line)
    {
        std::size_t from = line.find('"');
        std::size_t to = line.rfind('"');
        return from == std::string::npos || to <= from ? line : line.substr(from + 1, to - from - 1);
    }

    ScreenReader& reader() { return m_session->reader(); }

    void key(KeySym sym)
    {
        KeyCode code = XKeysymToKeycode(m_x, sym);
        XTestFakeKeyEvent(m_x, code, True, 0);
        XTestFakeKeyEvent(m_x, code, False, 0);
        XFlush(m_x);
    }

    std::string m_name;
    std::vector<std::string> m_argv;
    std::string m_class;
    std::unique_ptr<ScreenReaderSession> m_session;
    std::unique_ptr<Process> m_monitor;
    std::string m_monitorLog;
    std::unique_ptr<Process> m_program;
    ::Display* m_x = nullptr;
    std::vector<Press> m_presses;
};

template <typename T> T at(std::vector<T> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: brantor_speech_measure <brantor> <gtk_menu.py> [presses]\n";
        return 2;
    }
    int presses = argc > 3 ? std::atoi(argv[3]) : 20;
    Subject gtk("GTK 3", {"/usr/bin/python3", argv[2]}, "brantor-gtk");
    Subject game("brantor", {argv[1]}, "brantor");
    for (Subject* s : {&gtk, &game}) {
        if (std::string failure = s->start(); !failure.empty()) {
            std::cerr << s->name() << ": " << failure << "\n";
            return 1;
        }
    }
    for (int i = 0; i < presses; ++i) {
        for (Subject* s : {&gtk, &game}) {
            if (!s->down()) {
                std::cerr << s->name() << ": Orca said nothing on Down\n";
                return 1;
            }
        }
    }
    std::printf("Key to speech, Down in the open menu Файл, %d presses each, in turn:\n", presses);
    std::printf("%-10s %8s %8s %8s %8s %8s   %s\n", "", "median", "25%", "75%", "fastest", "slowest",
        "calls to the program per press (median, most)");
    double medians[2] = {0, 0};
    int n = 0;
    for (Subject* s : {&gtk, &game}) {
        std::vector<double> ms;
        for (const Press& p : s->presses())
            ms.push_back(milliseconds(p.spoken - p.pressed));
        Subject::Calls calls = s->calls();
        medians[n++] = at(ms, 0.5);
        std::printf("%-10s %8.1f %8.1f %8.1f %8.1f %8.1f", s->name().c_str(), at(ms, 0.5), at(ms, 0.25),
            at(ms, 0.75), at(ms, 0.0), at(ms, 1.0));
        if (calls.perPress.empty())
            std::printf("   (not watched)\n");
        else
            std::printf("   %d, %d\n", at(calls.perPress, 0.5), at(calls.perPress, 1.0));
        for (const auto& [member, count] : calls.byMember)
            std::printf("%10s %8.1f a press  %s\n", "", static_cast<double>(count) / presses, member.c_str());
    }
    std::printf("brantor / GTK 3, medians: %.2f\n", medians[1] / medians[0]);
    return 0;
}
