// A move as the player makes it: a key press through the window system to the finished repaint, on the
// memory display, at the client sizes of common screens. Read it beside Floor/<W>x<H>, one plain fill of
// the same area, measured in the same run. Move/800x600/Watched is a move while a screen reader
// watches the accessible tree: the tree is built and compared once the move is done.
#include "Accessibility.h"
#include "Button.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MyApp.h"
#include "ResourceIds.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void pushKey(display::MemoryDisplay& d, UINT vk)
{
    display::Event e;
    e.type = display::EventType::KeyDown;
    e.virtualKey = static_cast<std::uint16_t>(vk);
    d.push(e);
    e.type = display::EventType::KeyUp;
    d.push(e);
}

class Watcher : public a11y::AccessibilityListener {
public:
    void accessibleEvents(std::span<const a11y::AccessibleEvent> events) override { count += events.size(); }
    std::size_t count = 0;
};

void move(benchmark::State& state, int width, int height, bool watched)
{
    display::MemoryDisplay d;
    d.setWorkArea({0, 0, width + 100, height + 100});
    test::startWindowSystem(d);
    theApp.InitInstance();
    auto* main = static_cast<CMainWnd*>(AfxGetMainWnd());
    RECT in = test::nonClientInsets(main->m_hWnd);
    d.resize(test::nativeWindowOf(main->m_hWnd), width + in.left + in.right, height + in.top + in.bottom);
    user::pumpMessages();
    main->SendMessage(WM_COMMAND, ID_GAME_NEW, 0);
    if (main->m_startButton)
        main->m_startButton->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    user::pumpMessages();
    if (!main->m_gameRunning) {
        state.SkipWithError("the game did not start");
    }
    Watcher watcher;
    if (watched)
        a11y::setAccessibilityListener(&watcher);
    bool right = true;
    for (auto _ : state) {
        pushKey(d, right ? 'D' : 'A');
        right = !right;
        user::pumpMessages();
    }
    // A move changes nothing a screen reader is told of.
    state.counters["accessible_events"] = static_cast<double>(watcher.count);
    a11y::setAccessibilityListener(nullptr);
    main->DestroyWindow();
    user::shutdown();
}

const bool kRegistered = [] {
    for (auto [width, height] : {std::pair {800, 600}, {1920, 1080}, {3840, 2160}, {7680, 4320}}) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        benchmark::RegisterBenchmark(("Move/" + name).c_str(), move, width, height, false)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Move/800x600/Watched", move, 800, 600, true)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
