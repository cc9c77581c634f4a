#pragma once

// The system's controls and dialogs over the window system's public API: the push button, the edit
// box, the static text, the dialog manager and message boxes. Their calls and messages are the
// platform's, declared in User.h; this is how the window system gets them.

namespace controls {

// Registers the button, edit, static and dialog classes as the system's own, as a process of the
// platform finds them. The window system starts with none of them: call it after each start.
void registerSystemClasses();

} // namespace controls
