// Events for accessibility tools (SetWinEventHook, NotifyWinEvent). Every hook is out of context: an
// event waits until the thread next asks for a message, as the platform delivers such events, so that
// no hook runs inside the change that raised it.

#include "WinEvents.h"

#include "Desktop.h"
#include "HandleTable.h"

#include <deque>
#include <vector>

struct HWINEVENTHOOK__ {
    HWINEVENTHOOK handle = nullptr;
    DWORD eventMin = 0;
    DWORD eventMax = 0;
    WINEVENTPROC proc = nullptr;
    bool skipsOwn = false; // skips the events of its own process or thread, which here are all of them
};

namespace user {

namespace {

struct RaisedEvent {
    DWORD event;
    HWND hwnd;
    LONG idObject;
    LONG idChild;
    DWORD time;
};

struct Hooks {
    HandleTable<HWINEVENTHOOK__, HWINEVENTHOOK> table;
    std::vector<HWINEVENTHOOK> order; // in the order they were set
    std::deque<RaisedEvent> raised;
    bool delivering = false;
};

Hooks& hooks()
{
    static Hooks all;
    return all;
}

// The process and thread the events come from, as the hooks are told: this process has one of each.
constexpr DWORD kThreadId = 1;

} // namespace

bool winEventsHooked()
{
    return !hooks().order.empty();
}

void deliverWinEvents()
{
    Hooks& h = hooks();
    // A hook that asks for messages itself gets nothing more meanwhile: the events keep their order.
    if (h.delivering)
        return;
    h.delivering = true;
    while (!h.raised.empty()) {
        RaisedEvent e = h.raised.front();
        h.raised.pop_front();
        std::vector<HWINEVENTHOOK> order = h.order;
        for (HWINEVENTHOOK handle : order) {
            // Looked up again: an earlier hook may have removed this one.
            const HWINEVENTHOOK__* hook = h.table.find(handle);
            if (hook && !hook->skipsOwn && e.event >= hook->eventMin && e.event <= hook->eventMax)
                hook->proc(handle, e.event, e.hwnd, e.idObject, e.idChild, kThreadId, e.time);
        }
    }
    h.delivering = false;
}

void forgetWinEvents()
{
    Hooks& h = hooks();
    for (HWINEVENTHOOK handle : h.order)
        h.table.release(handle);
    h.order.clear();
    h.raised.clear();
}

} // namespace user

HWINEVENTHOOK SetWinEventHook(
    DWORD eventMin, DWORD eventMax, HMODULE, WINEVENTPROC proc, DWORD, DWORD, DWORD flags)
{
    // In-context hooks need a library the platform maps into the process that raises the event, and there
    // is none. Out of context, a hook may skip its own process's or thread's events: every event here is
    // raised by this process's one thread, so such a hook hears nothing.
    bool valid = flags == WINEVENT_OUTOFCONTEXT || flags == (WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS)
        || flags == (WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNTHREAD);
    if (!user::initialized() || !proc || eventMin > eventMax || !valid)
        return nullptr;
    auto& h = user::hooks();
    auto [hook, handle] = h.table.create();
    *hook = {handle, eventMin, eventMax, proc, flags != WINEVENT_OUTOFCONTEXT};
    h.order.push_back(handle);
    return handle;
}

BOOL UnhookWinEvent(HWINEVENTHOOK hook)
{
    auto& h = user::hooks();
    if (!h.table.find(hook))
        return FALSE;
    h.table.release(hook);
    std::erase(h.order, hook);
    return TRUE;
}

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild)
{
    if (!user::initialized() || !user::winEventsHooked())
        return;
    user::hooks().raised.push_back({event, hwnd, idObject, idChild, user::desktop().display().now()});
}
