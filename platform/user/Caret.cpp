#include "Caret.h"

#include "Input.h"

namespace user {

// FIXME: the caret itself is not drawn yet; painting only brackets it.
void hideCaretFor(HWND) {}
void showCaretFor(HWND) {}

int msUntilNextTimer() { return -1; }
void runDueTimers() {}

} // namespace user
