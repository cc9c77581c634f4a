#pragma once

// Dialog boxes from extended templates, and message boxes.

#include "Controls.h"
#include "User.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
// A dialog template: here always an extended one (DLGTEMPLATEEX), read as bytes.
struct DLGTEMPLATE;
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_CENTER = 0x0800;

inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr WORD DC_HASDEFID = 0x534B;

// Message-box types: one button set and at most one icon.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;

// Creates the dialog of the template where the template places it (from the owner's client area, or
// centred in the work area with DS_CENTER), runs it modally over its owner, and returns what EndDialog
// was given; -1 if the template is bad.
INT_PTR DialogBoxIndirectParamW(
    HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, std::intptr_t result);
// Translates dialog keys (Tab, Enter, Esc) for a dialog; TRUE if the message was used.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The System font's dialog base units, which a dialog without a font of its own is laid out in: the
// horizontal one in the low word, the vertical one in the high word.
LONG GetDialogBaseUnits();
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A modal box with the text, the caption, the type's icon and buttons (the first one the default, or the
// one MB_DEFBUTTON2 or 3 names); returns the id of the button chosen. Esc and the close box answer
// IDCANCEL where there is a Cancel button and IDOK where OK is the only one; otherwise they do nothing.
// Ctrl+C copies the caption, text and buttons to the clipboard. 0 for a type it does not have.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace user {

// Runs a modal loop until *done: the same message loop, nested, so painting and input go on.
void runModalLoop(HWND dialog, const bool& done);

// Sees a key press meant for a modal dialog before the dialog keys do; true if it took it.
using ModalKeyFilter = bool (*)(HWND dialog, const MSG& msg);

} // namespace user
