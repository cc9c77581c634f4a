// A program of the platform's own, for the side-by-side test: run in the game's Wine prefix, it reads
// the game's windows from outside through the platform's calls, as any program of it could, and tries
// documented behaviour of the platform's controls in its own process. It prints one line per fact.
//   brantor_probe windows   every visible top-level window and its children: class, text, state, place
//   brantor_probe edit      a single-line edit box's selection after set-text, and what undo takes back
//   brantor_probe clipboard the clipboard's text
//   brantor_probe glyphs <letters>  each letter as the platform draws it, black on white, in the font
//                                   every new context starts with: the System font, which controls given
//                                   no font draw in
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

namespace {

std::string utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(
        CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// A window's text, asked for with the message, which reaches controls of another process too.
std::wstring textOf(HWND hwnd)
{
    wchar_t buffer[512] {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(
        hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &copied);
    return buffer;
}

std::wstring classOf(HWND hwnd)
{
    wchar_t buffer[256] {};
    GetClassNameW(hwnd, buffer, 256);
    return buffer;
}

void describe(const char* kind, HWND hwnd)
{
    RECT window {};
    GetWindowRect(hwnd, &window);
    RECT client {};
    GetClientRect(hwnd, &client);
    POINT origin {0, 0};
    ClientToScreen(hwnd, &origin);
    std::printf("%s %p class=%s text=\"%s\" visible=%d enabled=%d id=%d owner=%p window=%ld,%ld,%ld,%ld "
                "client=%ld,%ld,%ld,%ld\n",
        kind, static_cast<void*>(hwnd), utf8(classOf(hwnd)).c_str(), utf8(textOf(hwnd)).c_str(),
        IsWindowVisible(hwnd) ? 1 : 0, IsWindowEnabled(hwnd) ? 1 : 0, GetDlgCtrlID(hwnd),
        static_cast<void*>(GetWindow(hwnd, GW_OWNER)), window.left, window.top, window.right, window.bottom,
        origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
}

BOOL CALLBACK eachChild(HWND hwnd, LPARAM)
{
    describe("child", hwnd);
    return TRUE;
}

BOOL CALLBACK eachTop(HWND hwnd, LPARAM)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() || !IsWindowVisible(hwnd))
        return TRUE;
    describe("window", hwnd);
    if (HMENU menu = GetMenu(hwnd)) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            HMENU popup = GetSubMenu(menu, i);
            for (int j = 0; popup && j < GetMenuItemCount(popup); ++j) {
                wchar_t text[128] {};
                GetMenuStringW(popup, static_cast<UINT>(j), text, 128, MF_BYPOSITION);
                std::printf("menu %d %d \"%s\" grayed=%d\n", i, j, utf8(text).c_str(),
                    (GetMenuState(popup, static_cast<UINT>(j), MF_BYPOSITION) & MF_GRAYED) ? 1 : 0);
            }
        }
    }
    EnumChildWindows(hwnd, &eachChild, 0);
    return TRUE;
}

// What the edit box's documentation says of set-text and undo, tried on the platform's own edit box.
void tryEdit()
{
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_CENTER, 0, 0, 200, 30, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    SetWindowTextW(edit, L"ABC");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::printf("settext-selection %lu,%lu\n", start, end);
    SendMessageW(edit, EM_SETSEL, 3, 3);
    for (wchar_t c : std::wstring(L"xyz"))
        SendMessageW(edit, WM_CHAR, c, 1);
    std::printf("typed \"%s\"\n", utf8(textOf(edit)).c_str());
    SendMessageW(edit, EM_UNDO, 0, 0);
    std::printf("after-undo \"%s\"\n", utf8(textOf(edit)).c_str());
    DestroyWindow(edit);
}

void printClipboard()
{
    if (!OpenClipboard(nullptr))
        return;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            std::printf("%s", utf8(text).c_str());
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
}

// Each letter drawn alone with the platform's text call into a bitmap of its own (its advance and the
// font's height on each side, by the font's height), printed as the lightness of each pixel, row by row, two
// hex digits a pixel.
void printGlyphs(const std::wstring& letters)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    for (wchar_t letter : letters) {
        SIZE size {};
        GetTextExtentPoint32W(dc, &letter, 1, &size);
        long room = metrics.tmHeight; // for what a letter draws beyond its advance (the foot of a bold A)
        size.cx += 2 * room;
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -metrics.tmHeight; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT cell {0, 0, size.cx, metrics.tmHeight};
        FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, static_cast<int>(room), 0, &letter, 1);
        GdiFlush();
        std::printf("glyph %s %ld %ld ", utf8(std::wstring(1, letter)).c_str(), size.cx, metrics.tmHeight);
        const auto* pixels = static_cast<const DWORD*>(bits);
        for (long i = 0; i < size.cx * metrics.tmHeight; ++i) {
            DWORD p = pixels[i];
            std::printf("%02x",
                static_cast<unsigned>(
                    (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100));
        }
        std::printf("\n");
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
}

std::wstring wide(const char* text)
{
    int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    out.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY); // UTF-8 and plain line ends, as the test reads them
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "windows")
        EnumWindows(&eachTop, 0);
    else if (command == "edit")
        tryEdit();
    else if (command == "clipboard")
        printClipboard();
    else if (command == "glyphs" && argc > 2)
        printGlyphs(wide(argv[2]));
    else {
        std::fprintf(stderr, "usage: brantor_probe windows|edit|clipboard|glyphs <letters>\n");
        return 2;
    }
    return 0;
}
