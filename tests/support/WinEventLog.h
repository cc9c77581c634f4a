/*
 * Records the win events an out-of-context hook receives and prints mismatching sequences side by
 * side. The hook callback receives only the hook handle, so each WinEventLog enters itself in a
 * static map from handle to object. proc looks the object up there, appends the event and calls
 * onEvent. The map entry lasts from construction until unhook or destruction, so events arriving
 * for a removed hook are dropped. eventName and objectName turn numbers into the names sameEvents
 * prints, falling back to hex or decimal for values they do not know.
 */
#pragma once

// What an accessibility tool hears of the window system: the events an out-of-context hook is given, in
// the order it is given them, and a comparison that prints both sequences by name. Inline, so that only
// the suites that include it need the window system.

#include "User.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

// The defaulted == compares all four fields. idChild defaults to CHILDID_SELF, so expected lists
// can leave it out.
struct HeardEvent {
    DWORD event;
    HWND hwnd;
    LONG idObject;
    LONG idChild = CHILDID_SELF;
    bool operator==(const HeardEvent&) const = default;
};

inline std::string eventName(DWORD event)
{
    // Built once on the first call; an event number not listed prints in hex.
    static const std::map<DWORD, const char*> names {{EVENT_SYSTEM_ALERT, "ALERT"},
        {EVENT_SYSTEM_FOREGROUND, "FOREGROUND"}, {EVENT_SYSTEM_MENUSTART, "MENUSTART"},
        {EVENT_SYSTEM_MENUEND, "MENUEND"}, {EVENT_SYSTEM_MENUPOPUPSTART, "MENUPOPUPSTART"},
        {EVENT_SYSTEM_MENUPOPUPEND, "MENUPOPUPEND"}, {EVENT_SYSTEM_DIALOGSTART, "DIALOGSTART"},
        {EVENT_SYSTEM_DIALOGEND, "DIALOGEND"}, {EVENT_SYSTEM_MINIMIZESTART, "MINIMIZESTART"},
        {EVENT_SYSTEM_MINIMIZEEND, "MINIMIZEEND"}, {EVENT_OBJECT_CREATE, "CREATE"},
        {EVENT_OBJECT_DESTROY, "DESTROY"}, {EVENT_OBJECT_SHOW, "SHOW"}, {EVENT_OBJECT_HIDE, "HIDE"},
        {EVENT_OBJECT_REORDER, "REORDER"}, {EVENT_OBJECT_FOCUS, "FOCUS"},
        {EVENT_OBJECT_STATECHANGE, "STATECHANGE"}, {EVENT_OBJECT_LOCATIONCHANGE, "LOCATIONCHANGE"},
        {EVENT_OBJECT_NAMECHANGE, "NAMECHANGE"}, {EVENT_OBJECT_VALUECHANGE, "VALUECHANGE"},
        {EVENT_OBJECT_TEXTSELECTIONCHANGED, "TEXTSELECTIONCHANGED"}};
    auto it = names.find(event);
    if (it != names.end())
        return it->second;
    std::ostringstream s;
    s << "0x" << std::hex << event;
    return s.str();
}

inline std::string objectName(LONG idObject)
{
    switch (idObject) {
    case OBJID_WINDOW:
        return "WINDOW";
    case OBJID_MENU:
        return "MENU";
    case OBJID_CLIENT:
        return "CLIENT";
    case OBJID_CARET:
        return "CARET";
    default:
        // Other object ids print as signed decimal numbers.
        return std::to_string(idObject);
    }
}

// An out-of-context hook on a range of events for as long as it lives.
class WinEventLog {
public:
    explicit WinEventLog(
        DWORD eventMin = EVENT_MIN, DWORD eventMax = EVENT_MAX, DWORD flags = WINEVENT_OUTOFCONTEXT)
        : m_hook(SetWinEventHook(eventMin, eventMax, nullptr, &WinEventLog::proc, 0, 0, flags))
    {
        // A failed hook leaves m_hook null and registers nothing, so heard() stays empty and
        // unhook() returns false.
        if (m_hook)
            logs()[m_hook] = this;
    }
    ~WinEventLog() { unhook(); }
    // Not copyable, because the map holds this object's address and the hook must be unhooked only
    // once.
    WinEventLog(const WinEventLog&) = delete;
    WinEventLog& operator=(const WinEventLog&) = delete;

    HWINEVENTHOOK hook() const { return m_hook; }
    const std::vector<HeardEvent>& heard() const { return m_heard; }
    void clear() { m_heard.clear(); }
    bool unhook()
    {
        // Already unhooked, or never hooked: nothing to do.
        if (!m_hook)
            return false;
        // The entry is removed before the hook is, so any event still delivered finds no log. The
        // exchange nulls m_hook, so a second call or the destructor does nothing.
        logs().erase(m_hook);
        return UnhookWinEvent(std::exchange(m_hook, nullptr)) != FALSE;
    }
    // Called after each event is recorded, inside the hook.
    std::function<void(const HeardEvent&)> onEvent;

private:
    // A function-local static, so the map exists before the first hook is set.
    static std::map<HWINEVENTHOOK, WinEventLog*>& logs()
    {
        static std::map<HWINEVENTHOOK, WinEventLog*> all;
        return all;
    }

    static void proc(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
    {
        auto it = logs().find(hook);
        if (it == logs().end())
            return;
        WinEventLog* self = it->second;
        // Appended before onEvent runs, so the callback already finds the event in heard().
        self->m_heard.push_back({event, hwnd, idObject, idChild});
        if (self->onEvent)
            self->onEvent(self->m_heard.back());
    }

    HWINEVENTHOOK m_hook;
    std::vector<HeardEvent> m_heard;
};

// Prints the expected and the heard sequence side by side, windows by the names given.
inline ::testing::AssertionResult sameEvents(const std::vector<HeardEvent>& expected,
    const std::vector<HeardEvent>& heard, const std::function<std::string(HWND)>& nameOf)
{
    if (expected == heard)
        return ::testing::AssertionSuccess();
    auto line = [&](const HeardEvent& e) {
        std::ostringstream s;
        s << eventName(e.event) << " " << nameOf(e.hwnd) << " " << objectName(e.idObject) << " " << e.idChild;
        return s.str();
    };
    std::ostringstream out;
    out << "\n  expected                                     | heard\n";
    // Walks to the end of the longer sequence. Rows missing on either side, or differing, start
    // with "!".
    for (std::size_t i = 0; i < std::max(expected.size(), heard.size()); ++i) {
        std::string left = i < expected.size() ? line(expected[i]) : "";
        std::string right = i < heard.size() ? line(heard[i]) : "";
        bool same = i < expected.size() && i < heard.size() && expected[i] == heard[i];
        // Pads the expected column to 44 characters to line up with the header; resize cuts longer
        // entries.
        left.resize(44, ' ');
        out << (same ? "  " : "! ") << left << " | " << right << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

} // namespace test
