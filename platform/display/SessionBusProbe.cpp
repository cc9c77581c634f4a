#include "SessionBusProbe.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <systemd/sd-bus.h>

namespace display {

namespace {

std::uint64_t nowUs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// Where libdbus and sd-bus look for the session bus; empty where there is nothing to ask.
std::string sessionBusAddress()
{
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    if (runtime && std::filesystem::exists(std::string(runtime) + "/bus", ignored))
        return std::string("unix:path=") + runtime + "/bus";
    return {};
}

// Whether the bus said hello within the time, or refused at once (an address where no bus listens,
// which costs SDL nothing either).
bool answers(const std::string& address, std::chrono::milliseconds within)
{
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return true;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0
        || sd_bus_start(bus) < 0) {
        sd_bus_close_unref(bus);
        return true;
    }
    std::uint64_t until = nowUs() + static_cast<std::uint64_t>(within.count()) * 1000;
    bool answered = false;
    for (;;) {
        // Ready once the bus has answered the hello.
        int r = sd_bus_is_ready(bus);
        if (r != 0) {
            answered = true; // ready, or gone: nothing to wait for either way
            break;
        }
        r = sd_bus_process(bus, nullptr);
        if (r < 0) {
            answered = true;
            break;
        }
        if (r > 0)
            continue;
        std::uint64_t now = nowUs();
        if (now >= until)
            break;
        sd_bus_wait(bus, until - now);
    }
    sd_bus_close_unref(bus);
    return answered;
}

} // namespace

bool keepSessionBusIfItAnswers(std::chrono::milliseconds within)
{
    std::string address = sessionBusAddress();
    if (address.empty() || answers(address, within))
        return true;
    // A transport no bus library knows: each of them gives up on it at once, and none starts a bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unreachable:", 1);
    return false;
}

} // namespace display
