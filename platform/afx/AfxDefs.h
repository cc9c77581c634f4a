#pragma once

// The class library's basic definitions: the window system it stands on, text literals and debug
// assertions. It is built over the platform itself (its headers, for Unicode) or over the project's
// window system, whose names and shapes are the platform's; this is the one place that says which.

#include <cstdint>

#ifdef _WIN32
#include <tchar.h>
#include <windows.h>
#include <windowsx.h>
// windowsx.h's macro of that name would rename the library's CWnd::SubclassWindow.
#undef SubclassWindow
#else
#include "User.h"
// Text literals are wide, as the platform's for Unicode: _T("Новая игра").
#define _T(x) u##x
#endif

[[noreturn]] void AfxAssertFailed(const char* file, int line, const char* expression);

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#else
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailed(__FILE__, __LINE__, #f))
#endif

// The program's instance: the module its classes and resources belong to.
HINSTANCE AfxGetInstanceHandle();
