// The program as a whole: what reaches the real display per move, how soon the first frame is shown,
// and what memory a long game holds.
#include "Button.h"
#include "GdiInternal.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MyApp.h"
#include "ResourceIds.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

// Passes everything to a display and counts the pixels presented; input pushed to it comes first, as the
// display would deliver it.
class CountingDisplay : public display::Display {
public:
    // Takes ownership of the display that every call is forwarded to.
    explicit CountingDisplay(std::unique_ptr<display::Display> inner)
        : m_inner(std::move(inner))
    { }
    display::WindowId createWindow(const display::WindowParams& p) override
    {
        return m_inner->createWindow(p);
    }
    void destroyWindow(display::WindowId id) override { m_inner->destroyWindow(id); }
    void setTitle(display::WindowId id, std::u16string_view t) override { m_inner->setTitle(id, t); }
    void setPosition(display::WindowId id, display::Point p) override { m_inner->setPosition(id, p); }
    display::Point position(display::WindowId id) const override { return m_inner->position(id); }
    display::Insets frame(display::WindowId id) const override { return m_inner->frame(id); }
    display::Insets frameFor(const display::WindowParams& p) override { return m_inner->frameFor(p); }
    void setSize(display::WindowId id, display::Size s) override { m_inner->setSize(id, s); }
    display::Size size(display::WindowId id) const override { return m_inner->size(id); }
    void show(display::WindowId id) override { m_inner->show(id); }
    void hide(display::WindowId id) override { m_inner->hide(id); }
    void raise(display::WindowId id) override { m_inner->raise(id); }
    void setState(display::WindowId id, display::WindowState s) override { m_inner->setState(id, s); }
    // Adds the area of each changed rectangle before forwarding: one 50 by 50 rectangle adds 2,500
    // to presented, and each call adds one to presents.
    void present(
        display::WindowId id, const display::PixelView& px, std::span<const display::Rect> changed) override
    {
        for (const display::Rect& r : changed)
            presented += static_cast<long long>(r.width) * r.height;
        ++presents;
        m_inner->present(id, px, changed);
    }
    std::optional<display::Event> waitEvent(int timeoutMs) override
    {
        // Pushed events come first, in the order they were pushed and without waiting; only when
        // none are left does the call block on the inner display.
        if (!pushed.empty()) {
            display::Event e = pushed.front();
            pushed.pop_front();
            return e;
        }
        return m_inner->waitEvent(timeoutMs);
    }
    // Reports pushed events as waiting input, as well as the inner display's own.
    bool inputWaiting() override { return !pushed.empty() || m_inner->inputWaiting(); }
    void wake() override { m_inner->wake(); }
    std::uint32_t now() const override { return m_inner->now(); }
    display::Rect workArea() const override { return m_inner->workArea(); }
    bool placesWindows() const override { return m_inner->placesWindows(); }
    std::u16string clipboardText() const override { return m_inner->clipboardText(); }
    void setClipboardText(std::u16string_view t) override { m_inner->setClipboardText(t); }

    long long presented = 0;
    long long presents = 0;
    // Filled by pressKey and drained by waitEvent.
    std::deque<display::Event> pushed;

private:
    std::unique_ptr<display::Display> m_inner;
};

// Starts the window system on the display and sizes the main window so its client area is width by
// height. It then starts a new game, clicks the start button and pumps; the caller checks
// m_gameRunning.
CMainWnd* startProgram(display::Display& d, int width, int height)
{
    test::startWindowSystem(d);
    theApp.InitInstance();
    auto* main = static_cast<CMainWnd*>(AfxGetMainWnd());
    RECT in = test::nonClientInsets(main->m_hWnd);
    // The nonclient insets are added so that the client area, not the outer window, gets the asked
    // size: an 800 by 600 client with insets of 8 on each side needs 816 by 616.
    MoveWindow(main->m_hWnd, 0, 0, width + in.left + in.right, height + in.top + in.bottom, TRUE);
    user::pumpMessages();
    main->SendMessage(WM_COMMAND, ID_GAME_NEW, 0);
    // The start button exists only if the new game built the panel.
    if (main->m_startButton)
        main->m_startButton->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    user::pumpMessages();
    return main;
}

void stopProgram()
{
    // Destroys the main window, if it still exists, before the window system is shut down.
    if (CWnd* main = AfxGetMainWnd())
        main->DestroyWindow();
    user::shutdown();
}

// A key press as the display delivers it.
void pressKey(CountingDisplay& d, UINT vk)
{
    for (auto type : {display::EventType::KeyDown, display::EventType::KeyUp}) {
        display::Event e;
        e.type = type;
        e.virtualKey = static_cast<std::uint16_t>(vk);
        d.pushed.push_back(e);
    }
    // One pump delivers both the down and the up event.
    user::pumpMessages();
}

// One move on the SDL display, under the X server of $DISPLAY: the time and the pixels presented.
void present(benchmark::State& state, int width, int height)
{
    std::string error;
    std::unique_ptr<display::Display> sdl = display::createDisplay("sdl", &error);
    if (!sdl) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    CountingDisplay d(std::move(sdl));
    CMainWnd* main = startProgram(d, width, height);
    // The program is stopped on this path too, as at the end of a run.
    if (!main->m_gameRunning) {
        state.SkipWithError("the game did not start");
        stopProgram();
        return;
    }
    // Frames presented during startup are left out of the per-move count.
    long long presentedBefore = d.presented;
    bool right = true;
    for (auto _ : state) {
        pressKey(d, right ? 'D' : 'A');
        right = !right;
    }
    // Average pixels presented per move: 200 moves presenting 500,000 pixels in all give 2,500.
    state.counters["presented_px_per_move"] = benchmark::Counter(
        static_cast<double>(d.presented - presentedBefore) / static_cast<double>(state.iterations()));
    // The whole client area, to compare each move's presented pixels against.
    state.counters["window_px"] = static_cast<double>(width) * height;
    stopProgram();
}

// From nothing to the main window's first frame on the memory display.
void startup(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration builds a fresh display and program; pausing keeps the stop out of the
        // timing.
        display::MemoryDisplay d;
        test::startWindowSystem(d);
        theApp.InitInstance();
        user::pumpMessages();
        benchmark::DoNotOptimize(d.presentCount());
        state.PauseTiming();
        stopProgram();
        state.ResumeTiming();
    }
}

long residentKilobytes()
{
    // Reads the VmRSS line of /proc/self/status. std::stol skips the spaces after the prefix and
    // stops at the unit, so "VmRSS:   5120 kB" gives 5120. Returns 0 when the file or the line is
    // missing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind from position 0 can only match at the start, which makes this a prefix test.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// A long game: the memory held after 1,000 moves and after 100,000.
void longGame(benchmark::State& state)
{
    for (auto _ : state) {
        CountingDisplay d(std::make_unique<display::MemoryDisplay>());
        startProgram(d, 800, 600);
        // The presses cycle through A, S, D and W, using key i % 4.
        const UINT keys[] = {'A', 'S', 'D', 'W'};
        for (int i = 0; i < 1000; ++i)
            pressKey(d, keys[i % 4]);
        // The early samples are taken after 1,000 moves, so growth during startup is not counted
        // as growth over the long game.
        long early = residentKilobytes();
        std::size_t objects = gdi::liveObjectCount();
        // Continues from 1,000, so 100,000 presses are made in all.
        for (int i = 1000; i < 100000; ++i)
            pressKey(d, keys[i % 4]);
        state.counters["rss_kb_after_1k_moves"] = static_cast<double>(early);
        state.counters["rss_kb_after_100k_moves"] = static_cast<double>(residentKilobytes());
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        // On Linux, ru_maxrss is in kilobytes, matching the VmRSS figures.
        state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
        // Zero means as many drawing objects are live after 100,000 moves as after 1,000.
        state.counters["drawing_objects_growth"]
            = static_cast<double>(gdi::liveObjectCount()) - static_cast<double>(objects);
        stopProgram();
    }
}

const bool kRegistered = [] {
    // Present is registered at three client sizes, and each run skips itself when no SDL display
    // can be made.
    for (auto [width, height] : {std::pair {800, 600}, {1920, 1080}, {3840, 2160}}) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        benchmark::RegisterBenchmark(("Present/" + name).c_str(), present, width, height)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Startup", startup)->Unit(benchmark::kMillisecond);
    // One iteration only, because it already makes 100,000 moves.
    benchmark::RegisterBenchmark("Memory/100000moves", longGame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return true;
}();

} // namespace
