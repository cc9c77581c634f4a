// Timers: each is due elapse milliseconds after it was set or last delivered, on the display's clock.

#include "Timers.h"

#include "Desktop.h"

#include <algorithm>
#include <vector>

namespace user {

namespace {

// One timer per window-and-id pair. due is the clock reading at which it next fires, kept as an
// absolute time so it can be compared with now().
struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    DWORD elapse = 0;
    TIMERPROC proc = nullptr;
    DWORD due = 0;
};

// Kept in the order timers were first set, so when several are due, dueTimerMessage delivers the
// earliest-set one.
std::vector<Timer>& timers()
{
    static std::vector<Timer> all;
    return all;
}

DWORD now()
{
    return desktop().display().now();
}

// Compares by signed difference so the test still holds after the clock wraps: a due of 0xFFFFFFF0
// and a now of 0x00000010 differ by 32, so the timer is due.
bool isDue(const Timer& t)
{
    return static_cast<std::int32_t>(now() - t.due) >= 0;
}

// Thread timers are given ids the window timers of the same null window cannot have had.
UINT_PTR g_nextThreadTimer = 0x7FFF0000;

} // namespace

// With remove, the next due time counts from now rather than from the old due time, so a late loop
// gets one WM_TIMER instead of one for each missed period. Without remove, the same timer answers
// again next time.
bool dueTimerMessage(MSG& out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove)
{
    if (filterMin != 0 || filterMax != 0) {
        if (WM_TIMER < filterMin || WM_TIMER > filterMax)
            return false;
    }
    for (Timer& t : timers()) {
        if (!isDue(t))
            continue;
        if (hwnd && t.hwnd != hwnd && !isDescendant(hwnd, t.hwnd))
            continue;
        out = MSG {t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now(), desktop().messagePos};
        if (remove)
            t.due = now() + t.elapse;
        return true;
    }
    return false;
}

// A due of 150 with now at 100 gives 50; any timer already due makes the answer 0. Thread timers
// are counted too.
int msUntilNextWindowTimer()
{
    int soonest = -1;
    for (const Timer& t : timers()) {
        int remaining = isDue(t) ? 0 : static_cast<int>(static_cast<std::int32_t>(t.due - now()));
        soonest = soonest < 0 ? remaining : std::min(soonest, remaining);
    }
    return soonest;
}

void killTimersOf(HWND hwnd)
{
    std::erase_if(timers(), [&](const Timer& t) { return t.hwnd == hwnd; });
}

void forgetTimers()
{
    timers().clear();
}

// A timer with no procedure never matches, so an lParam of 0 is always refused.
bool isTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc)
{
    return std::any_of(timers().begin(), timers().end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && t.proc && reinterpret_cast<LPARAM>(t.proc) == proc;
    });
}

} // namespace user

// For a null window, an id already held by a thread timer resets that timer; any other id, 0
// included, is replaced by the next free one. Setting a pair that already exists restarts its
// period and replaces its procedure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!user::initialized() || (hwnd && !user::desktop().find(hwnd)))
        return 0;
    DWORD period = std::clamp<DWORD>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    auto& all = user::timers();
    if (!hwnd) {
        auto taken = [&](UINT_PTR candidate) {
            return std::any_of(
                all.begin(), all.end(), [&](const auto& t) { return !t.hwnd && t.id == candidate; });
        };
        bool existing = id != 0 && taken(id);
        if (!existing) {
            do
                id = ++user::g_nextThreadTimer;
            while (id == 0 || taken(id));
        }
    }
    auto it
        = std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == all.end())
        it = all.insert(all.end(), user::Timer {hwnd, id, 0, nullptr, 0});
    it->elapse = period;
    it->proc = proc;
    it->due = user::now() + period;
    // A window's timer answers nonzero; a thread's answers its id.
    return hwnd ? 1 : id;
}

// Removes only the exact window-and-id pair, so a thread timer needs the id that SetTimer
// returned.
BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (!user::initialized())
        return FALSE;
    auto& all = user::timers();
    auto it
        = std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == all.end())
        return FALSE;
    all.erase(it);
    return TRUE;
}
