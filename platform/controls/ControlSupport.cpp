/*
 * Helpers the controls share: registering classes under user32's module with one pointer of extra
 * bytes per window for the control's state, the stock System and GUI fonts, reading a window's
 * text, and reading or replacing the clipboard's Unicode text. Each clipboard helper opens the
 * clipboard and closes it again before it returns.
 */
#include "ControlSupport.h"

#include <cstring>

namespace controls {

void registerSystemClass(LPCWSTR name, UINT style, WNDPROC proc, HBRUSH background)
{
    WNDCLASSW wc {};
    wc.style = style;
    wc.lpfnWndProc = proc;
    // One pointer's worth of extra bytes, which stateOf reads at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = GetModuleHandleW(u"user32.dll");
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

HFONT systemFont()
{
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

HFONT messageFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::u16string windowText(HWND hwnd)
{
    // The extra character is room for the terminator that GetWindowTextW writes; the string is
    // then cut to the count actually copied.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string clipboardText(HWND hwnd)
{
    std::u16string text;
    if (!OpenClipboard(hwnd))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
            std::u16string_view all(chars, GlobalSize(data) / sizeof(char16_t));
            // The block may be larger than the text, so the view is cut at the first null.
            text = all.substr(0, all.find(u'\0'));
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void setClipboardText(HWND hwnd, std::u16string_view text)
{
    if (!OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (auto* chars = static_cast<char16_t*>(GlobalLock(data))) {
        std::memcpy(chars, text.data(), text.size() * sizeof(char16_t));
        chars[text.size()] = u'\0';
        GlobalUnlock(data);
        // Once SetClipboardData succeeds the clipboard owns the block; only on failure is it freed
        // here.
        if (!SetClipboardData(CF_UNICODETEXT, data))
            GlobalFree(data);
    }
    CloseClipboard();
}

} // namespace controls
