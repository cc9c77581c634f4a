// The player's keys while other clients flood the program with calls on the accessibility bus: the real
// program on a desktop of its own (Xvfb under Openbox, a session bus of its own where at-spi2-core's
// launcher and registry start on demand), a game started with the mouse, then tank keys pressed with
// XTest, each timed from the press to the changed pixels where the tank stands. First with no flood,
// then while 4 clients with 32 calls each in flight make 100,000 GetChildren calls on the application.
//   brantor_flood_measure <program> [calls]
#include "CallFlood.h"
#include "ClientArea.h"
#include "Desktops.h"
#include "XScreen.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Elapsed milliseconds on the steady clock, which a change to the wall clock cannot make jump or
// go backwards.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs xdotool through the shell on the given display, with its output discarded and its exit
// status ignored, so a failed move or click shows only later, as a window or pixels that never
// change.
void xdo(const std::string& display, const std::string& args)
{
    std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

// The accessibility bus's address, from its launcher on the session bus, and the program's name there,
// once it is on the registry's desktop.
bool findTheProgram(const std::string& session, std::string& address, std::string& name)
{
    // First stage: the launcher's GetAddress on the session bus. The reply's string lives in the
    // message, so it is copied into address before the reply is unreferenced.
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, session.c_str()) < 0
        || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0)
        return false;
    sd_bus_message* reply = nullptr;
    const char* a = nullptr;
    bool ok = sd_bus_call_method(
                  bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, &reply, "")
            >= 0
        && sd_bus_message_read(reply, "s", &a) >= 0 && a;
    if (ok)
        address = a;
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    if (!ok)
        return false;
    // Second stage: every 50 ms for up to 20 s, a fresh connection to the accessibility bus reads
    // the registry root's children and takes the first entry's bus name. The loop retries because
    // the program joins the registry some time after it starts, and the list stays empty until
    // then.
    for (auto start = Clock::now(); millisecondsSince(start) < 20000; std::this_thread::sleep_for(50ms)) {
        bus = nullptr;
        if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0
            || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0)
            return false;
        reply = nullptr;
        const char* app = nullptr;
        const char* path = nullptr;
        if (sd_bus_call_method(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                "org.a11y.atspi.Accessible", "GetChildren", nullptr, &reply, "")
                >= 0
            && sd_bus_message_enter_container(reply, 'a', "(so)") > 0
            && sd_bus_message_read(reply, "(so)", &app, &path) > 0 && app)
            name = app;
        sd_bus_message_unref(reply);
        sd_bus_flush_close_unref(bus);
        if (!name.empty())
            return true;
    }
    return false;
}

// The delay of each timed key. at runs parallel to ms only for the flooded run; in the quiet run
// it stays empty, so print lists no single keys.
struct Delays {
    std::vector<double> ms;
    std::vector<double> at; // seconds into the flood, where there is one
    void print(const char* what) const
    {
        // Only keys slower than 16 ms are listed, each with the second of the flood it started in.
        for (std::size_t i = 0; i < at.size() && i < ms.size(); ++i)
            if (ms[i] > 16)
                std::printf("  a key %.3f s into the flood took %.1f ms\n", at[i], ms[i]);
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) {
            std::printf("%s: no keys\n", what);
            return;
        }
        auto over = std::count_if(sorted.begin(), sorted.end(), [](double delay) { return delay > 16; });
        // Indexes into the sorted delays: with 20 keys the median is sorted[10], and the 99th
        // percentile is sorted[20 * 99 / 100] = sorted[19], the same as the worst.
        std::printf("%s: %zu keys, median %.1f ms, 99th percentile %.1f ms, worst %.1f ms, %td over 16 ms\n",
            what, sorted.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(),
            over);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brantor_flood_measure <program> [calls]\n");
        return 2;
    }
    // atoi gives 0 for a count that is not a number.
    int calls = argc > 2 ? std::atoi(argv[2]) : 100000;
    e2e::XServer server;
    e2e::WindowManager manager(server.display());
    if (!server.running() || !manager.running()) {
        std::fprintf(stderr, "no X server or window manager\n");
        return 1;
    }
    // Set before the daemon and the program are started, so both inherit this display.
    setenv("DISPLAY", server.display().c_str(), 1);
    // mkdtemp fills in the XXXXXX in place, so folder holds the real path afterwards.
    char folder[] = "/tmp/brantor-flood-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    std::string session = std::string("unix:path=") + folder + "/bus";
    e2e::Process daemon({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + session}, {},
        std::string(folder) + "/daemon.log");
    // Waits up to 5 s for the daemon's socket file and goes on even if it never appears.
    for (auto start = Clock::now();
         !std::filesystem::exists(std::string(folder) + "/bus") && millisecondsSince(start) < 5000;)
        std::this_thread::sleep_for(10ms);
    e2e::Process program(
        {argv[1]}, {"DBUS_SESSION_BUS_ADDRESS=" + session}, std::string(folder) + "/program.log");

    ::Display* x = XOpenDisplay(server.display().c_str());
    std::optional<xscreen::Found> main;
    // Every 5 ms for up to 60 s: a viewable window titled Brantor, wider than 100, whose middle
    // pixel is white. main is reset on every miss, so it is set after the loop only when such a
    // window was found.
    for (auto start = Clock::now(); millisecondsSince(start) < 60000; std::this_thread::sleep_for(5ms)) {
        main = xscreen::windowTitled(x, "Brantor");
        if (main && main->width > 100) {
            std::vector<unsigned long> middle
                = xscreen::pixels(x, main->x + main->width / 2, main->y + main->height / 2, 1, 1);
            if (!middle.empty() && middle[0] == 0xFFFFFF)
                break;
        }
        main.reset();
    }
    if (!main) {
        std::fprintf(stderr, "the program's window did not show\n");
        return 1;
    }
    std::string display = server.display();
    // A copy of the whole window, cut to 32-bit pixels, from which whiteClientArea finds the
    // client area in window coordinates.
    display::Image window {main->width, main->height, {}};
    for (unsigned long p : xscreen::pixels(x, main->x, main->y, main->width, main->height))
        window.pixels.push_back(static_cast<std::uint32_t>(p));
    sidebyside::Box client = sidebyside::whiteClientArea(window);
    // Coordinates are relative to the window's top-left corner on the screen.
    auto clickAt = [&](int cx, int cy) {
        xdo(display,
            "mousemove " + std::to_string(main->x + cx) + " " + std::to_string(main->y + cy) + " click 1");
    };
    // The window is activated before the clicks, and each pause gives a menu or dialog time to
    // show before the next click.
    xdo(display, "windowactivate " + std::to_string(main->window));
    std::this_thread::sleep_for(300ms);
    clickAt(20, client.top / 2); // the first menu
    std::this_thread::sleep_for(800ms);
    clickAt(40, client.top + 12); // Новая игра
    std::this_thread::sleep_for(1500ms);
    clickAt(client.left + 530, client.top + 480); // Начать игру
    std::this_thread::sleep_for(1500ms);

    // Looked up only after the game has started, so the flood targets the running application.
    std::string address;
    std::string name;
    if (!findTheProgram(session, address, name)) {
        std::fprintf(stderr, "the program is not on the accessibility bus\n");
        return 1;
    }
    // Each move changes the pixels where the tank stands, at 340, 410 and ten pixels beside it.
    int left = main->x + client.left + 320;
    int top = main->y + client.top + 400;
    // d and a alternate with the count of presses, so the tank moves one way and then back.
    KeyCode keys[] = {XKeysymToKeycode(x, XK_d), XKeysymToKeycode(x, XK_a)};
    int pressed = 0;
    // Snapshots the 90 x 70 region, then presses and releases the key and flushes. It polls every
    // 100 µs until any pixel differs or 120 s pass. A key that changes nothing therefore returns
    // about 120000 ms instead of failing.
    auto press = [&]() -> double {
        std::vector<unsigned long> before = xscreen::pixels(x, left, top, 90, 70);
        Clock::time_point at = Clock::now();
        XTestFakeKeyEvent(x, keys[pressed % 2], True, CurrentTime);
        XTestFakeKeyEvent(x, keys[pressed % 2], False, CurrentTime);
        XFlush(x);
        ++pressed;
        while (xscreen::pixels(x, left, top, 90, 70) == before && millisecondsSince(at) < 120000)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return millisecondsSince(at);
    };
    Delays quiet;
    // The warm-up's delay is dropped, but it still advances pressed, so the first timed key is a.
    press(); // the first warms up
    for (int i = 0; i < 20; ++i) {
        quiet.ms.push_back(press());
        std::this_thread::sleep_for(50ms);
    }
    quiet.print("no flood");

    Delays flooded;
    Clock::time_point floodStart = Clock::now();
    {
        test::CallFlood flood(
            {address, name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren"}, 4,
            32, calls);
        // No key is timed until 1000 calls are answered, so the keys fall under full load rather
        // than while the clients start.
        while (flood.answered() < 1000 && !flood.done())
            std::this_thread::sleep_for(1ms);
        while (!flood.done()) {
            // Taken before the press, so the second is when the key went down.
            double at = millisecondsSince(floodStart) / 1000;
            double ms = press();
            // A key whose change came after the flood had finished is dropped, so only keys wholly
            // inside the flood count.
            if (!flood.done()) {
                flooded.ms.push_back(ms);
                flooded.at.push_back(at);
            }
            std::this_thread::sleep_for(50ms);
        }
        double seconds = millisecondsSince(floodStart) / 1000;
        // Calls per second are the answered calls over the whole time since floodStart, the
        // 1000-call wait included; for example, 100000 calls in 20 s gives 5000 calls/s.
        std::printf("flood: %d of %d calls answered (%d errors) in %.1f s, %.0f calls/s\n", flood.answered(),
            calls, flood.failed(), seconds, flood.answered() / seconds);
    }
    flooded.print("during the flood");
    XCloseDisplay(x);
    program.kill();
    daemon.terminate();
    // A folder that cannot be removed only sets ignored and does not change the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
