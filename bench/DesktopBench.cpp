// How long the program is off the desktop's list when the registry restarts, or when the accessibility
// bus goes and a new one comes: from the change to the program's Embed reaching the new registry. The
// desktop's buses are dbus-daemons of the benchmark's own, with a stand-in for the registry.
#include "Accessibility.h"
#include "Bridge.h"
#include "FakeDesktop.h"
#include "MemoryDisplay.h"
#include "MyApp.h"
#include "ScopedEnv.h"
#include "WindowSystem.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

enum class Change { NewRegistry, NewAccessibilityBus };

void backOnTheDesktop(benchmark::State& state, Change change)
{
    test::FakeDesktop desktop;
    if (!desktop.running()) {
        state.SkipWithError("no dbus-daemon for the desktop's buses");
        return;
    }
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", desktop.sessionAddress().c_str());
    display::MemoryDisplay d;
    test::startWindowSystem(d);
    std::unique_ptr<a11y::AccessibilityListener> bridge = atspi::makeBridge();
    a11y::setAccessibilityListener(bridge.get());
    theApp.InitInstance();
    // Runs the loop until the program is on the desktop, for at most 10 s.
    auto embedded = [&] {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (desktop.embedded().empty()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            user::pumpMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    };
    if (!embedded())
        state.SkipWithError("the program did not come on the desktop");
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (change == Change::NewRegistry)
            desktop.restartRegistry();
        else
            desktop.replaceAccessibilityBus();
        if (!embedded()) {
            state.SkipWithError("the program did not come back on the desktop");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    a11y::setAccessibilityListener(nullptr);
    if (CWnd* main = AfxGetMainWnd())
        main->DestroyWindow();
    bridge.reset();
    user::shutdown();
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("BackOnTheDesktop/NewRegistry", backOnTheDesktop, Change::NewRegistry)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "BackOnTheDesktop/NewAccessibilityBus", backOnTheDesktop, Change::NewAccessibilityBus)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
