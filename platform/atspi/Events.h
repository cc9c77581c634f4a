#pragma once

// The window system's accessible events as AT-SPI 2 signals, only those some client listens for: the
// registry tells which (GetRegisteredEvents, EventListenerRegistered and EventListenerDeregistered).

#include "Accessibility.h"
#include "Dispatcher.h"
#include "Message.h"

#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace atspi {

class EventFilter {
public:
    // Until the registry has said what is listened for, everything is sent.
    void listenForAll() { m_all = true; }
    void replace(std::vector<std::pair<std::string, std::string>> registrations);
    void add(const std::string& listener, const std::string& event);
    void remove(const std::string& listener, const std::string& event);
    // An event "class:major:minor" is wanted when a registration names it or a part of it from the left.
    bool wanted(std::string_view event) const;

private:
    bool m_all = false;
    std::set<std::pair<std::string, std::string>> m_registrations;
};

// The signals of a batch of events, on the objects they are about, as the filter lets them through.
std::vector<Signal> signalsFor(
    std::span<const a11y::AccessibleEvent> events, const Dispatcher& dispatcher, const EventFilter& filter);

} // namespace atspi
