#pragma once

// The class library's basic definitions: text literals, character types and debug assertions.

#include "User.h"

using TCHAR = char16_t;
using LPCTSTR = const char16_t*;
using LPTSTR = char16_t*;

// Text literals are UTF-16: _T("Новая игра").
#define _T(x) u##x

[[noreturn]] void AfxAssertFailed(const char* file, int line, const char* expression);

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#else
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailed(__FILE__, __LINE__, #f))
#endif

using LPCREATESTRUCT = CREATESTRUCTW*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using INT_PTR = std::intptr_t;
