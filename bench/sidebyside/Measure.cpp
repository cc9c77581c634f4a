// The game and its Windows build under Wine, measured beside each other, each started the same way on a
// desktop of its own (Xvfb under Openbox): the time from launch to the first painted main window, the
// memory of every process the run takes (resident and proportional set sizes), and the time of one
// move, from the key press to the changed pixels on the screen (the median of several, with the fastest
// and the slowest).
//   brantor_sidebyside_measure <program> <wine.sh> <Wine prefix> <brantor.exe>
// Wine's server is stopped before its program starts, as for a player who starts it first thing.
#include "ClientArea.h"
#include "Desktops.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The desktop's window of that title, on the display, with its place on the screen.
struct Found {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

std::optional<Found> windowTitled(::Display* x, const std::string& wanted)
{
    Atom list = XInternAtom(x, "_NET_CLIENT_LIST", False);
    Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count;
    unsigned long rest;
    unsigned char* data = nullptr;
    std::optional<Found> found;
    if (XGetWindowProperty(
            x, DefaultRootWindow(x), list, 0, 1024, False, XA_WINDOW, &type, &format, &count, &rest, &data)
            != Success
        || !data)
        return found;
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) {
        unsigned char* title = nullptr;
        unsigned long length = 0;
        if (XGetWindowProperty(
                x, windows[i], name, 0, 256, False, utf8, &type, &format, &length, &rest, &title)
                == Success
            && title) {
            if (std::string(reinterpret_cast<char*>(title), length) == wanted) {
                XWindowAttributes a;
                Window child;
                Found f {windows[i], 0, 0, 0, 0};
                if (XGetWindowAttributes(x, windows[i], &a) && a.map_state == IsViewable) {
                    XTranslateCoordinates(x, windows[i], DefaultRootWindow(x), 0, 0, &f.x, &f.y, &child);
                    f.width = a.width;
                    f.height = a.height;
                    found = f;
                }
            }
            XFree(title);
        }
    }
    XFree(data);
    return found;
}

// The pixels of a part of the screen, 0x00RRGGBB.
std::vector<unsigned long> pixels(::Display* x, int left, int top, int width, int height)
{
    std::vector<unsigned long> out;
    XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width; ++i)
            out.push_back(XGetPixel(image, i, y) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

// The memory of the processes whose environment holds the marker: the program, and those it started,
// which inherit it (Wine's server and its own processes).
struct Memory {
    int processes = 0;
    long residentKiB = 0; // every page a process has in memory, shared ones in each process again
    long proportionalKiB = 0; // a shared page divided among the processes that have it
    bool proportionalKnown = true;
};

// The number of KiB on the line of /proc/<pid>/<file> that starts with the key, or -1.
long kibField(const std::filesystem::path& file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(key))
            return std::atol(line.c_str() + key.size());
    return -1;
}

Memory memoryOf(const std::string& marker)
{
    Memory memory;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        std::string env((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        if (env.find(marker) == std::string::npos)
            continue;
        long resident = kibField(entry.path() / "status", "VmRSS:");
        if (resident < 0)
            continue; // gone meanwhile, or a zombie with no memory left
        long proportional = kibField(entry.path() / "smaps_rollup", "Pss:");
        ++memory.processes;
        memory.residentKiB += resident;
        if (proportional < 0)
            memory.proportionalKnown = false;
        else
            memory.proportionalKiB += proportional;
    }
    return memory;
}

// The client area of a main window that shows an empty playfield, in window coordinates.
sidebyside::Box clientArea(::Display* x, const Found& w)
{
    display::Image window {w.width, w.height, {}};
    for (unsigned long p : pixels(x, w.x, w.y, w.width, w.height))
        window.pixels.push_back(static_cast<std::uint32_t>(p));
    return sidebyside::whiteClientArea(window);
}

struct Figures {
    double startMs = 0;
    Memory memory;
    std::vector<double> movesMs;
};

void xdo(const std::string& display, const std::string& args)
{
    std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

std::optional<Figures> measure(const std::vector<std::string>& command, const std::string& run)
{
    e2e::XServer server;
    if (!server.running())
        return std::nullopt;
    e2e::WindowManager manager(server.display());
    if (!manager.running())
        return std::nullopt;
    ::Display* x = XOpenDisplay(server.display().c_str());
    if (!x)
        return std::nullopt;
    Figures figures;
    setenv("DISPLAY", server.display().c_str(), 1);
    Clock::time_point launch = Clock::now();
    const std::string marker = "BRANTOR_MEASURED=" + run;
    e2e::Process program(command, {marker}, "/dev/null");
    // Painted: the main window is on the screen and the middle of its client area is the white playfield.
    std::optional<Found> main;
    while (millisecondsSince(launch) < 60000) {
        main = windowTitled(x, "Brantor");
        if (main && main->width > 100) {
            std::vector<unsigned long> middle
                = pixels(x, main->x + main->width / 2, main->y + main->height / 2, 1, 1);
            if (!middle.empty() && middle[0] == 0xFFFFFF)
                break;
        }
        main.reset();
        std::this_thread::sleep_for(1ms);
    }
    if (!main) {
        XCloseDisplay(x);
        return std::nullopt;
    }
    figures.startMs = millisecondsSince(launch);
    std::this_thread::sleep_for(2000ms);
    figures.memory = memoryOf(marker);

    // The desktop gives both the same 800 x 600 client area, then a game: Новая игра, the first item of
    // the first popup, and Начать игру.
    std::string display = server.display();
    sidebyside::Box client = clientArea(x, *main);
    xdo(display,
        "windowsize " + std::to_string(main->window) + " "
            + std::to_string(main->width + 800 - client.width()) + " "
            + std::to_string(main->height + 600 - client.height()));
    std::this_thread::sleep_for(1500ms);
    main = windowTitled(x, "Brantor");
    client = clientArea(x, *main);
    auto clickAt = [&](int cx, int cy) {
        xdo(display,
            "mousemove " + std::to_string(main->x + cx) + " " + std::to_string(main->y + cy) + " click 1");
    };
    xdo(display, "windowactivate " + std::to_string(main->window));
    std::this_thread::sleep_for(300ms);
    clickAt(20, client.top / 2);
    std::this_thread::sleep_for(800ms);
    clickAt(40, client.top + 12);
    std::this_thread::sleep_for(1500ms);
    clickAt(client.left + 530, client.top + 480);
    std::this_thread::sleep_for(1500ms);
    // Each move changes the pixels where the tank stands, at 340, 410 and ten pixels beside it.
    int left = main->x + client.left + 320;
    int top = main->y + client.top + 400;
    KeyCode keys[] = {XKeysymToKeycode(x, XK_d), XKeysymToKeycode(x, XK_a)};
    for (int i = 0; i < 11; ++i) {
        std::vector<unsigned long> before = pixels(x, left, top, 90, 70);
        Clock::time_point press = Clock::now();
        XTestFakeKeyEvent(x, keys[i % 2], True, CurrentTime);
        XTestFakeKeyEvent(x, keys[i % 2], False, CurrentTime);
        XFlush(x);
        while (pixels(x, left, top, 90, 70) == before && millisecondsSince(press) < 5000)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        double ms = millisecondsSince(press);
        if (i > 0) // the first warms up
            figures.movesMs.push_back(ms);
        std::this_thread::sleep_for(150ms);
    }
    XCloseDisplay(x);
    program.kill();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(
            stderr, "usage: brantor_sidebyside_measure <program> <wine.sh> <Wine prefix> <brantor.exe>\n");
        return 2;
    }
    std::string prefix = std::filesystem::absolute(argv[3]).string();
    // The prefix is made beforehand, and its server stopped, so that both start from the same state.
    if (std::system(("bash '" + std::string(argv[2]) + "' '" + prefix + "'").c_str()) != 0)
        return 1;
    std::system(("WINEPREFIX='" + prefix + "' /usr/lib/wine/wineserver64 -k 2>/dev/null; WINEPREFIX='"
        + prefix + "' /usr/lib/wine/wineserver64 -w 2>/dev/null")
                    .c_str());
    struct Row {
        const char* name;
        std::optional<Figures> figures;
    } rows[] = {
        {"stand-in", measure({argv[1]}, "stand-in")},
        {"Windows build under Wine", measure({"bash", argv[2], prefix, argv[4]}, "wine")},
    };
    std::printf("| build | launch to first painted window | processes | resident memory (RSS) | "
                "proportional memory (PSS) | one move: median (fastest-slowest) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    int status = 0;
    auto mebibytes = [](long kib) { return static_cast<double>(kib) / 1024; };
    for (Row& row : rows) {
        if (!row.figures) {
            std::printf("| %s | did not start | | | | |\n", row.name);
            status = 1;
            continue;
        }
        std::vector<double> moves = row.figures->movesMs;
        std::sort(moves.begin(), moves.end());
        if (moves.empty())
            moves.push_back(0);
        const Memory& memory = row.figures->memory;
        char proportional[32] = "unknown";
        if (memory.proportionalKnown)
            std::snprintf(proportional, sizeof proportional, "%.1f MiB", mebibytes(memory.proportionalKiB));
        std::printf("| %s | %.2f s | %d | %.1f MiB | %s | %.1f ms (%.1f-%.1f) |\n", row.name,
            row.figures->startMs / 1000, memory.processes, mebibytes(memory.residentKiB), proportional,
            moves[moves.size() / 2], moves.front(), moves.back());
    }
    std::printf("\nMemory is summed over every process of the run, two seconds after its window is painted.\n"
                "RSS (VmRSS in /proc/PID/status) counts every page a process has in memory, so a page\n"
                "that several processes share (a library; Wine's DLLs, in each of its processes) is\n"
                "counted once for each of them. PSS (Pss in /proc/PID/smaps_rollup) divides each shared\n"
                "page among all the processes on the machine that have it, so its sum is what the run\n"
                "itself takes; other programs using the same files at the same time make it smaller.\n");
    return status;
}
