#pragma once

// What a test reads of windows, as the player would find them: their texts and classes, the box open over
// a window, a control's place in its dialog. Inline, so that only the suites that include it need the
// window system.

#include "Desktop.h"
#include "User.h"

#include <string>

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

// The visible top-level window other than the given one, if any: the dialog or box open over it.
inline HWND openBoxOver(HWND owner)
{
    for (HWND h : user::desktop().topLevels()) {
        if (h != owner && IsWindowVisible(h))
            return h;
    }
    return nullptr;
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
