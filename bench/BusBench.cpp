// What looking for the accessibility bus adds to the program's start, beside Startup: the bridge made
// as the program makes it, where there is no session bus, where the address names no bus, and (when
// this run has a session bus) where there is one: the answers come later, on the bus's own time.
#include "Accessibility.h"
#include "Bridge.h"
#include "MemoryDisplay.h"
#include "ScopedEnv.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

void lookForTheBus(benchmark::State& state, const char* address)
{
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "brantor-bench-no-runtime";
    test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address);
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", empty.c_str()); // where no bus is
    display::MemoryDisplay d;
    test::startWindowSystem(d);
    bool found = false;
    for (auto _ : state) {
        std::unique_ptr<a11y::AccessibilityListener> bridge = atspi::makeBridge();
        found = bridge != nullptr;
        benchmark::DoNotOptimize(bridge);
    }
    state.counters["bridge_made"] = found ? 1 : 0;
    user::shutdown();
}

void withTheSessionBus(benchmark::State& state)
{
    display::MemoryDisplay d;
    test::startWindowSystem(d);
    for (auto _ : state) {
        std::unique_ptr<a11y::AccessibilityListener> bridge = atspi::makeBridge();
        if (!bridge)
            state.SkipWithError("the session bus did not answer");
        benchmark::DoNotOptimize(bridge);
    }
    user::shutdown();
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("BusLookup/NoSessionBus", lookForTheBus, nullptr)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BusLookup/DeadAddress", lookForTheBus, "unix:path=/nonexistent/brantor/bus")
        ->Unit(benchmark::kMicrosecond);
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        benchmark::RegisterBenchmark("BusLookup/SessionBus", withTheSessionBus)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
