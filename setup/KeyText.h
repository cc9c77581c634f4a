#pragma once

#include "Afx.h"

// The text a key is known by: the one-character string whose code unit is the low 16 bits of its
// virtual-key code ("A" for the A key whatever Shift says, "%" for the left arrow).
inline CString KeyText(UINT nChar)
{
    return CString(static_cast<TCHAR>(nChar & 0xFFFF));
}
