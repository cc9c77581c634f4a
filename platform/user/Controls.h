#pragma once

// Styles, messages and notifications of the window system's push button and static text, and the
// messages every control shares (its font, the dialog codes).

#include "User.h"

// Messages every control answers.
inline constexpr UINT WM_SETFONT = 0x0030; // wParam: the font, lParam: redraw now
inline constexpr UINT WM_GETFONT = 0x0031; // null while the system font is used
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138; // to the parent: wParam the context, lParam the static

// What WM_GETDLGCODE answers, for a dialog to find its buttons.
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Push buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_TYPEMASK = 0x000F;

inline constexpr WORD BN_CLICKED = 0;

inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_CLICK = 0x00F5;

inline constexpr LRESULT BST_PUSHED = 0x0004;
inline constexpr LRESULT BST_FOCUS = 0x0008;

// Static text.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080; // an ampersand is itself, not a mnemonic prefix
inline constexpr DWORD SS_NOTIFY = 0x0100; // the static takes the mouse instead of letting it through
