// A key as the player presses it, through the window system to the game's repaint, while the
// accessibility bridge tells the registry of keys: with no bridge (the floor), with the bridge where there
// is no session bus, with the bridge on the desktop's buses while no screen reader listens for keys, and
// while one listens (each press and release then waits for the registry's answer, as in a toolkit).
#include "Accessibility.h"
#include "Bridge.h"
#include "Button.h"
#include "FakeDesktop.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MyApp.h"
#include "ResourceIds.h"
#include "ScopedEnv.h"
#include "WindowSystem.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <optional>

namespace {

enum class Setting { NoBridge, NoSessionBus, NoListener, Listener };

void press(display::MemoryDisplay& d, UINT vk)
{
    display::Event e;
    e.type = display::EventType::KeyDown;
    e.virtualKey = static_cast<std::uint16_t>(vk);
    e.scanCode = vk == 'D' ? 0x20 : 0x1E;
    d.push(e);
    e.type = display::EventType::KeyUp;
    d.push(e);
    user::pumpMessages();
}

// Runs the loop until the condition holds, for at most 10 s.
template <typename Condition> bool pumpUntil(display::MemoryDisplay& d, Condition condition)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        user::pumpMessages();
        d.advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void keyPath(benchmark::State& state, Setting setting)
{
    std::optional<test::FakeDesktop> desktop;
    std::optional<test::ScopedEnv> session;
    std::optional<test::ScopedEnv> runtime;
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "brantor-bench-no-runtime";
    if (setting == Setting::NoListener || setting == Setting::Listener) {
        desktop.emplace();
        if (!desktop->running()) {
            state.SkipWithError("no dbus-daemon for the desktop's buses");
            return;
        }
        if (setting == Setting::Listener)
            desktop->addKeystrokeListener();
        session.emplace("DBUS_SESSION_BUS_ADDRESS", desktop->sessionAddress().c_str());
    } else if (setting == Setting::NoSessionBus) {
        session.emplace("DBUS_SESSION_BUS_ADDRESS", nullptr);
        runtime.emplace("XDG_RUNTIME_DIR", empty.c_str()); // where no bus is
    }
    display::MemoryDisplay d;
    test::startWindowSystem(d);
    std::unique_ptr<a11y::AccessibilityListener> bridge;
    if (setting != Setting::NoBridge) {
        bridge = atspi::makeBridge();
        a11y::setAccessibilityListener(bridge.get());
    }
    theApp.InitInstance();
    auto* main = static_cast<CMainWnd*>(AfxGetMainWnd());
    main->SendMessage(WM_COMMAND, ID_GAME_NEW, 0);
    if (main->m_startButton)
        main->m_startButton->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    user::pumpMessages();
    if (desktop && !pumpUntil(d, [&] { return !desktop->embedded().empty(); }))
        state.SkipWithError("the program did not come on the desktop");
    std::size_t told = desktop ? desktop->keys().size() : 0;
    if (setting == Setting::Listener && !pumpUntil(d, [&] {
            press(d, VK_SHIFT);
            return desktop->keys().size() > told;
        }))
        state.SkipWithError("the listener never heard a key");
    told = desktop ? desktop->keys().size() : 0;
    if (!main->m_gameRunning)
        state.SkipWithError("the game did not start");
    bool right = true;
    for (auto _ : state) {
        press(d, right ? 'D' : 'A');
        right = !right;
    }
    // Whether the registry heard of the keys: 2 for each press with a listener, none without.
    if (desktop)
        state.counters["told_per_press"] = benchmark::Counter(
            static_cast<double>(desktop->keys().size() - told) / static_cast<double>(state.iterations()));
    a11y::setAccessibilityListener(nullptr);
    main->DestroyWindow();
    bridge.reset();
    user::shutdown();
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("KeyPath/NoBridge", keyPath, Setting::NoBridge)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("KeyPath/NoSessionBus", keyPath, Setting::NoSessionBus)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("KeyPath/NoListener", keyPath, Setting::NoListener)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("KeyPath/Listener", keyPath, Setting::Listener)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
