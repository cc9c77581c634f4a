#pragma once

// Styles and messages of the window system's single-line edit box ("EDIT"). WM_SETFONT and
// WM_GETFONT, which every control answers, are in Controls.h.

#include "User.h"

// Edit styles.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
// Without it the text never scrolls, so the box takes only what fits its width.
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;

// Edit messages.
inline constexpr UINT EM_GETSEL = 0x00B0; // wParam, lParam: DWORD* for start and end, or null
inline constexpr UINT EM_SETSEL = 0x00B1; // wParam start (-1: no selection), lParam end (-1: the end)
inline constexpr UINT EM_REPLACESEL = 0x00C2; // wParam: can be undone, lParam: the text
inline constexpr UINT EM_LIMITTEXT = 0x00C5; // wParam: most units the user may enter (0: no limit)
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// Notification to the parent, in WM_COMMAND's high word, with the box's id in the low word: its text
// may have changed (typing, editing, WM_SETTEXT).
inline constexpr WORD EN_CHANGE = 0x0300;

// What an edit box answers to WM_GETDLGCODE.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;

namespace user {

class EditText;
// The text, selection and caret of an edit box, and the most it lets the user enter; null for any
// other window.
const EditText* editTextOf(HWND hwnd, std::size_t* limit = nullptr);

} // namespace user
