#pragma once

// The dialog manager's parts that message boxes are built on: a dialog window of the system's class,
// its place over its owner, and its modal loop.

#include "User.h"

#include <cstdint>
#include <string>

namespace controls {

// Sees a key press meant for a modal dialog before the dialog keys do; true if it took it.
using ModalKeyFilter = bool (*)(HWND dialog, const MSG& msg);

// A hidden dialog window with the client area given (screen coordinates), its procedure, font and base
// units; null if it could not be made.
HWND createDialogWindow(DWORD style, DWORD exStyle, const std::u16string& title, RECT client, HWND owner,
    DLGPROC proc, LPARAM param, HFONT font, int baseX, int baseY);
// Places a dialog over the middle of its owner, or (with none) of the work area.
void centreOver(HWND dialog, HWND owner);
// Runs a created, hidden dialog modally: its owner disabled meanwhile and active again after. The focus
// starts on the control given, or on the first tab stop; the filter sees the dialog's key presses first.
std::intptr_t runModal(HWND dialog, HWND owner, HWND focus, ModalKeyFilter keyFilter);

} // namespace controls
