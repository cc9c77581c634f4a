#pragma once

// Keys for the registry's keystroke listeners (a screen reader's): each press and release goes to the
// device event controller before the program acts on it, as toolkits send them, and one a listener
// consumes is the listener's. Nothing is sent while no listener is registered: the registry says who
// listens (GetKeystrokeListeners, then KeystrokeListenerRegistered and ...Deregistered), and a
// listener whose connection is gone listens no more, though the registry keeps it on its list.

#include "KeyEvents.h"
#include "User.h"

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <systemd/sd-bus.h>
#include <utility>
#include <vector>

namespace atspi {

inline constexpr char kControllerPath[] = "/org/a11y/atspi/registry/deviceeventcontroller";
inline constexpr char kControllerInterface[] = "org.a11y.atspi.DeviceEventController";
inline constexpr char kListenerInterface[] = "org.a11y.atspi.DeviceEventListener";

class KeystrokeRelay {
public:
    enum class Outcome : std::uint8_t { Passed, Consumed, BusLost };

    // A screen reader answers a press within this time, or the program has the key: GTK's bridge waits
    // as long (9 s). A busy screen reader may take seconds, and a key cut off sooner would reach the
    // program, and the keys after it too. One that let a key pass unanswered is not waited for again
    // until it answers.
    static constexpr std::uint64_t kAnswerTimeoutUs = 9'000'000;

    // A new registry (or none): nobody listens until it says so.
    void forget();
    // The registry's list, as GetKeystrokeListeners answers; listeners whose names have no owner on
    // the bus are let go of once the bus says so.
    void replace(sd_bus* bus, sd_bus_message* reply);
    void registered(sd_bus_message* signal);
    void deregistered(sd_bus_message* signal);
    // A connection left the bus.
    void nameGone(const std::string& name);
    bool anyoneListens() const { return !m_listeners.empty(); }

    // Tells the listeners of a key press and waits for their answer, serving the bus meanwhile (a
    // listener may ask the program about its focus before it answers). Passed at once when nobody
    // listens. Calls from clients' own connections (peers) are answered while the key waits, as a
    // screen reader asks the program about the focus before it answers for the key. A release is the
    // program's exactly when its press was: the listeners hear of it, but their answer for it changes
    // nothing, and it is not waited for. A screen reader that runs a command of its own on the press
    // (Orca's click) may leave the release unanswered for seconds.
    //
    // The release of a press a listener consumed is the listener's alone, and it is held (see
    // holdsReleases) until sendHeld, or until the next key, which it goes before. A screen reader runs
    // its command as it answers for the press: it asks the program about what it reviews, then may
    // call the registry, to move the pointer. A release that reached the registry in between would
    // have it wait on the busy reader for its answer, with the reader's call waiting behind it, until
    // the registry gives up after 3 s. A key tapped quickly is released that soon.
    Outcome relay(
        sd_bus* bus, WPARAM message, const KBDLLHOOKSTRUCT& key, std::span<sd_bus* const> peers = {});

    // Some release waits for the listeners to be done with what they asked for.
    bool holdsReleases() const { return !m_held.empty(); }
    // Sends the releases held, in the order they came, without waiting for the answers.
    void sendHeld(sd_bus* bus);

private:
    // Sends the key to the listeners; with wait, waits for their answer.
    Outcome relayToListeners(sd_bus* bus, const DeviceEvent& key, std::span<sd_bus* const> peers, bool wait);
    static int onNames(sd_bus_message* reply, void* userdata, sd_bus_error*);
    static int onLateAnswer(sd_bus_message* reply, void* userdata, sd_bus_error*);

    std::multiset<std::pair<std::string, std::string>> m_listeners; // bus name, object path
    bool m_unanswered = false; // the last key waited for had no answer in time
    std::set<std::uint32_t> m_takenPresses; // keys held down whose press a listener consumed
    std::vector<DeviceEvent> m_held; // releases of those, not yet sent
};

} // namespace atspi
