#include "KeystrokeRelay.h"

#include "KeyEvents.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <utility>
#include <vector>

namespace atspi {

namespace {

constexpr char kRegistryName[] = "org.a11y.atspi.Registry";

// The listener a registration signal names: its connection and object, first in its struct.
bool readListener(sd_bus_message* m, std::pair<std::string, std::string>& out)
{
    const char* name = nullptr;
    const char* path = nullptr;
    if (sd_bus_message_enter_container(m, 'r', "souua(iisi)u(bbb)") <= 0
        || sd_bus_message_read(m, "so", &name, &path) < 0 || !name || !path)
        return false;
    out = {name, path};
    return sd_bus_message_skip(m, "uua(iisi)u(bbb)") >= 0 && sd_bus_message_exit_container(m) >= 0;
}

struct Answer {
    bool done = false;
    bool answered = false; // a method return, not an error or a timeout
    bool consumed = false;
};

int onAnswer(sd_bus_message* reply, void* userdata, sd_bus_error*)
{
    auto* answer = static_cast<Answer*>(userdata);
    answer->done = true;
    int consumed = 0;
    if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "b", &consumed) >= 0) {
        answer->answered = true;
        answer->consumed = consumed != 0;
    }
    return 0;
}

} // namespace

void KeystrokeRelay::forget()
{
    m_listeners.clear();
    m_unanswered = false;
    m_takenPresses.clear();
    m_held.clear();
}

void KeystrokeRelay::replace(sd_bus* bus, sd_bus_message* reply)
{
    m_listeners.clear();
    if (sd_bus_message_is_method_error(reply, nullptr)
        || sd_bus_message_enter_container(reply, 'a', "(souua(iisi)u(bbb))") <= 0)
        return;
    std::pair<std::string, std::string> listener;
    while (readListener(reply, listener))
        m_listeners.insert(listener);
    if (!m_listeners.empty())
        sd_bus_call_method_async(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "ListNames", &KeystrokeRelay::onNames, this, "");
}

int KeystrokeRelay::onNames(sd_bus_message* reply, void* userdata, sd_bus_error*)
{
    auto& self = *static_cast<KeystrokeRelay*>(userdata);
    if (sd_bus_message_is_method_error(reply, nullptr)
        || sd_bus_message_enter_container(reply, 'a', "s") <= 0)
        return 0;
    std::set<std::string> present;
    const char* name = nullptr;
    while (sd_bus_message_read(reply, "s", &name) > 0)
        present.insert(name);
    std::erase_if(self.m_listeners, [&](const auto& l) { return !present.contains(l.first); });
    return 0;
}

void KeystrokeRelay::registered(sd_bus_message* signal)
{
    std::pair<std::string, std::string> listener;
    if (readListener(signal, listener))
        m_listeners.insert(listener);
}

void KeystrokeRelay::deregistered(sd_bus_message* signal)
{
    std::pair<std::string, std::string> listener;
    if (!readListener(signal, listener))
        return;
    if (auto it = m_listeners.find(listener); it != m_listeners.end())
        m_listeners.erase(it);
}

void KeystrokeRelay::nameGone(const std::string& name)
{
    std::erase_if(m_listeners, [&](const auto& l) { return l.first == name; });
}

int KeystrokeRelay::onLateAnswer(sd_bus_message* reply, void* userdata, sd_bus_error*)
{
    if (!sd_bus_message_is_method_error(reply, nullptr))
        static_cast<KeystrokeRelay*>(userdata)->m_unanswered = false;
    return 0;
}

namespace {

// The physical key a press or release is of: its scan code with the extended flag, or its virtual key
// where there is no scan code (the virtual key of a number pad key changes with Num Lock).
std::uint32_t physicalKey(const KBDLLHOOKSTRUCT& key)
{
    if (key.scanCode != 0)
        return key.scanCode << 1 | ((key.flags & LLKHF_EXTENDED) != 0 ? 1U : 0U);
    return 0x10000U | key.vkCode;
}

// Waits for the bus or a peer to have something, or for the bus's next timeout.
int waitForAny(sd_bus* bus, std::span<sd_bus* const> peers)
{
    std::vector<pollfd> fds;
    for (sd_bus* b : peers) {
        int fd = sd_bus_get_fd(b);
        int events = sd_bus_get_events(b);
        if (fd >= 0 && events >= 0)
            fds.push_back({fd, static_cast<short>(events), 0});
    }
    if (fds.empty())
        return sd_bus_wait(bus, UINT64_MAX);
    int fd = sd_bus_get_fd(bus);
    int events = sd_bus_get_events(bus);
    if (fd < 0 || events < 0)
        return fd < 0 ? fd : events;
    fds.push_back({fd, static_cast<short>(events), 0});
    std::uint64_t until = UINT64_MAX;
    int timeoutMs = -1;
    if (sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1000000
            + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
        timeoutMs = until <= nowUs
            ? 0
            : static_cast<int>(std::min<std::uint64_t>((until - nowUs + 999) / 1000, INT32_MAX));
    }
    int n = poll(fds.data(), fds.size(), timeoutMs);
    return n < 0 && errno != EINTR ? -errno : 0;
}

} // namespace

KeystrokeRelay::Outcome KeystrokeRelay::relay(
    sd_bus* bus, WPARAM message, const KBDLLHOOKSTRUCT& key, std::span<sd_bus* const> peers)
{
    // A release goes where its press went, whatever the registry answers for it. A screen reader answers
    // for the press of its command at once and then runs the command; one that moves the pointer waits on
    // the registry, which meanwhile waits on the reader for the next key, gives up after 3 s and answers
    // "not consumed", and goes on answering so without asking until it hears from the reader again. A
    // program that had no press would act on the release alone.
    bool up = (key.flags & LLKHF_UP) != 0;
    std::uint32_t physical = physicalKey(key);
    if (up && m_takenPresses.erase(physical) > 0) {
        if (bus && !m_listeners.empty())
            m_held.push_back(deviceEventFor(message, key, currentKeyboardState()));
        return Outcome::Consumed;
    }
    sendHeld(bus);
    Outcome outcome = relayToListeners(bus, deviceEventFor(message, key, currentKeyboardState()), peers, !up);
    if (!up) {
        if (outcome == Outcome::Consumed)
            m_takenPresses.insert(physical);
        else
            m_takenPresses.erase(physical);
        return outcome;
    }
    return outcome == Outcome::BusLost ? outcome : Outcome::Passed;
}

void KeystrokeRelay::sendHeld(sd_bus* bus)
{
    std::vector<DeviceEvent> held = std::exchange(m_held, {});
    for (const DeviceEvent& e : held)
        relayToListeners(bus, e, {}, false);
}

KeystrokeRelay::Outcome KeystrokeRelay::relayToListeners(
    sd_bus* bus, const DeviceEvent& e, std::span<sd_bus* const> peers, bool wait)
{
    if (!bus || m_listeners.empty())
        return Outcome::Passed;
    sd_bus_message* call = nullptr;
    // The registry reads the keycode and the modifiers as 16-bit numbers, as toolkits send them.
    if (sd_bus_message_new_method_call(
            bus, &call, kRegistryName, kControllerPath, kControllerInterface, "NotifyListenersSync")
            < 0
        || sd_bus_message_append(call, "(uinnisb)", e.type, e.keysym, e.keycode, e.modifiers, e.timestamp,
               e.text.c_str(), e.isText ? 1 : 0)
            < 0) {
        sd_bus_message_unref(call);
        return Outcome::Passed;
    }
    if (m_unanswered || !wait) {
        // The listeners still hear of the key, but the player does not wait for them.
        sd_bus_call_async(bus, nullptr, call, &KeystrokeRelay::onLateAnswer, this, kAnswerTimeoutUs);
        sd_bus_message_unref(call);
        return Outcome::Passed;
    }
    Answer answer;
    sd_bus_slot* slot = nullptr;
    int r = sd_bus_call_async(bus, &slot, call, &onAnswer, &answer, kAnswerTimeoutUs);
    sd_bus_message_unref(call);
    // The call's own timeout ends the wait: sd-bus answers it with an error once it has passed.
    while (r >= 0 && !answer.done) {
        r = sd_bus_process(bus, nullptr);
        bool peerBusy = false;
        for (sd_bus* peer : peers)
            peerBusy = sd_bus_process(peer, nullptr) > 0 || peerBusy; // a peer that broke is let go later
        // A timeout's callback may have run with nothing else to do: sd-bus then says 0.
        if (r == 0 && !peerBusy && !answer.done)
            r = waitForAny(bus, peers);
    }
    sd_bus_slot_unref(slot);
    if (r < 0 && !answer.done)
        return Outcome::BusLost;
    m_unanswered = !answer.answered;
    return answer.consumed ? Outcome::Consumed : Outcome::Passed;
}

} // namespace atspi
