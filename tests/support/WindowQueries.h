#pragma once

// What a test reads of windows, as the player would find them: their texts and classes, the box open over
// a window, a control's place in its dialog. Inline, so that only the suites that include it need the
// window system.

#include "User.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace test {

// How wide a caption's text is as desktops draw it: in DejaVu Sans Bold at 8 points (11 pixels).
inline int captionTextWidth(const std::u16string& caption)
{
    LOGFONTW lf {};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, font);
    SIZE size {};
    GetTextExtentPoint32W(hdc, caption.c_str(), static_cast<int>(caption.size()), &size);
    DeleteDC(hdc);
    DeleteObject(font);
    return size.cx;
}

inline std::u16string textOf(HWND hwnd)
{
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline std::u16string classOf(HWND hwnd)
{
    char16_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 64);
    return buffer;
}

// Every top-level window, topmost first.
inline std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> all;
    EnumWindows(
        [](HWND h, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The visible top-level window other than the given one, if any: the dialog or box open over it.
inline HWND openBoxOver(HWND owner)
{
    for (HWND h : topLevelWindows()) {
        if (h != owner && IsWindowVisible(h))
            return h;
    }
    return nullptr;
}

// Whether a menu loop runs: a menu is open, or its bar is entered.
inline bool menuLoopRunning()
{
    GUITHREADINFO info {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(0, &info) && (info.flags & GUI_INMENUMODE);
}

// A title of a window's menu bar, in the window's coordinates.
inline RECT menuTitleRect(HWND hwnd, int index)
{
    RECT title {0, 0, 0, 0};
    RECT window {0, 0, 0, 0};
    GetMenuItemRect(hwnd, GetMenu(hwnd), static_cast<UINT>(index), &title);
    GetWindowRect(hwnd, &window);
    OffsetRect(&title, -window.left, -window.top);
    return title;
}

// How far a window's client area lies inside its window rectangle, on each side.
inline RECT nonClientInsets(HWND hwnd)
{
    RECT window {0, 0, 0, 0};
    RECT client {0, 0, 0, 0};
    POINT origin {0, 0};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    ClientToScreen(hwnd, &origin);
    LONG left = origin.x - window.left;
    LONG top = origin.y - window.top;
    return {left, top, (window.right - window.left) - client.right - left,
        (window.bottom - window.top) - client.bottom - top};
}

// The clipboard's text, as a program reads and replaces it.
inline std::u16string clipboardText()
{
    std::u16string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data)))
            text = chars;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Only a window may put data there: the owner it becomes when it empties the clipboard.
inline void setClipboardText(HWND owner, const std::u16string& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<char16_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

// A resource's bytes, as the program's module holds them; empty where there is none.
inline std::span<const std::byte> resourceData(LPCWSTR type, int id)
{
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(static_cast<WORD>(id)), type);
    if (!resource)
        return {};
    return {static_cast<const std::byte*>(LockResource(LoadResource(program, resource))),
        SizeofResource(program, resource)};
}

// A control's rectangle in its parent's client coordinates.
inline RECT placeIn(HWND parent, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    POINT tl {r.left, r.top};
    ScreenToClient(parent, &tl);
    return {tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
}

} // namespace test
