#pragma once

// What the controls share: their registration as the system's classes, their state in their windows'
// extra bytes, the system's fonts, window texts and the clipboard, all through the public API.

#include "User.h"

#include <memory>
#include <string>
#include <string_view>

namespace controls {

// A class of the window system's own module, with room in each window for the control's state.
void registerSystemClass(LPCWSTR name, UINT style, WNDPROC proc, HBRUSH background = nullptr);

// A control's state, made when its window is created and freed when it goes: a pointer in the first
// of its window's extra bytes, so that a handle that is no longer a window finds none.
template <typename State> State* stateOf(HWND hwnd)
{
    return reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0));
}
template <typename State> void attachState(HWND hwnd, std::unique_ptr<State> state)
{
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state.release()));
}
template <typename State> void freeState(HWND hwnd)
{
    std::unique_ptr<State> state(stateOf<State>(hwnd));
    SetWindowLongPtrW(hwnd, 0, 0);
}

// The System font, of controls given none, and the desktop's font of dialogs and message boxes.
HFONT systemFont();
HFONT messageFont();

std::u16string windowText(HWND hwnd);

// The clipboard's text, read and replaced on behalf of a window.
std::u16string clipboardText(HWND hwnd);
void setClipboardText(HWND hwnd, std::u16string_view text);

} // namespace controls
