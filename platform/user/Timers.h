#pragma once

// The window system's timers (SetTimer, KillTimer in User.h) for the message loop and for windows that go.

#include "User.h"

namespace user {

// The WM_TIMER of a timer that is due, for a window the filter takes; with remove it starts its next
// period. False when none is due.
bool dueTimerMessage(MSG& out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
// Milliseconds until the next timer is due, 0 if one is; -1 without timers.
int msUntilNextWindowTimer();
// A window being destroyed takes its timers with it.
void killTimersOf(HWND hwnd);
// The window system shut down.
void forgetTimers();
// Whether a WM_TIMER's lParam is the procedure of that live timer, which DispatchMessage may call.
bool isTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc);

} // namespace user
