// Message boxes: a text, an information icon and an OK button, laid out around the text.

#include "Desktop.h"
#include "Dialog.h"

#include <algorithm>
#include <vector>

namespace user {

HWND createDialogWindow(DWORD style, DWORD exStyle, const std::u16string& title, RECT client, HWND owner,
    DLGPROC proc, LPARAM param, HFONT font, int baseX, int baseY);
void centreOver(HWND dialog, HWND owner);
std::intptr_t runModal(HWND dialog, HWND owner);

namespace {

constexpr int kIconSize = 32;
constexpr int kMargin = 24;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 440;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kButtonStrip = 46;
// Room beside the caption for the desktop's icon, caption buttons and margins: at least 100 pixels; 120
// because Openbox keeps minimise and maximise buttons even on a fixed dialog, and needs 112 there.
constexpr int kCaptionAllowance = 120;
constexpr int kTextId = 0xFFFF;

// A blue disc with a white "i", drawn with 4 × 4 samples per pixel so its edges are smooth.
std::vector<std::uint32_t> informationIcon()
{
    std::vector<std::uint32_t> pixels(kIconSize * kIconSize);
    auto inside = [](double x, double y) {
        double c = kIconSize / 2.0;
        double dx = x - c;
        double dy = y - c;
        if (dx * dx + dy * dy > 15.5 * 15.5)
            return 0; // white background
        bool dot = (x - c) * (x - c) + (y - 9.5) * (y - 9.5) <= 2.6 * 2.6;
        bool stem = x >= c - 2.2 && x <= c + 2.2 && y >= 13.5 && y <= 25.0;
        return dot || stem ? 2 : 1; // the white "i", or the blue disc
    };
    for (int py = 0; py < kIconSize; ++py) {
        for (int px = 0; px < kIconSize; ++px) {
            int counts[3] = {0, 0, 0};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    ++counts[inside(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4)];
            // Blend white and blue by the samples that fell on the disc.
            int blue = counts[1];
            auto mix
                = [blue](int white, int colour) { return (white * (16 - blue) + colour * blue + 8) / 16; };
            std::uint32_t r = static_cast<std::uint32_t>(mix(255, 0));
            std::uint32_t g = static_cast<std::uint32_t>(mix(255, 120));
            std::uint32_t b = static_cast<std::uint32_t>(mix(255, 215));
            pixels[static_cast<std::size_t>(py) * kIconSize + px] = (r << 16) | (g << 8) | b;
        }
    }
    return pixels;
}

void drawIcon(HDC hdc, int x, int y)
{
    static const std::vector<std::uint32_t> icon = informationIcon();
    // One brush per colour run of a row keeps this to a handful of fills.
    for (int row = 0; row < kIconSize; ++row) {
        int start = 0;
        for (int col = 1; col <= kIconSize; ++col) {
            std::uint32_t p = icon[static_cast<std::size_t>(row) * kIconSize + start];
            if (col < kIconSize && icon[static_cast<std::size_t>(row) * kIconSize + col] == p)
                continue;
            HBRUSH brush = CreateSolidBrush(
                RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p)));
            RECT r {x + start, y + row, x + col, y + row + 1};
            FillRect(hdc, &r, brush);
            DeleteObject(brush);
            start = col;
        }
    }
}

// How wide a desktop's caption is for the text: desktops draw captions in DejaVu Sans Bold at 8 points
// (11 pixels), with their icon, caption buttons and margins beside it.
int captionWidth(HDC hdc, const std::u16string& caption)
{
    LOGFONTW captionFont {};
    captionFont.lfHeight = -11;
    captionFont.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&captionFont);
    HGDIOBJ old = SelectObject(hdc, font);
    SIZE size {0, 0};
    GetTextExtentPoint32W(hdc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(hdc, old);
    DeleteObject(font);
    return static_cast<int>(size.cx) + kCaptionAllowance;
}

struct BoxLayout {
    RECT client;
    RECT icon;
    RECT text;
    RECT button;
};

BoxLayout layoutBox(const std::u16string& text, const std::u16string& caption)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, systemFont());
    RECT textRect {0, 0, kMaxTextWidth, 0};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
        DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    int captionNeeds = captionWidth(hdc, caption);
    DeleteDC(hdc);

    int textWidth = textRect.right - textRect.left;
    int textHeight = std::max<int>(textRect.bottom - textRect.top, 1);
    int contentHeight = std::max(kIconSize, textHeight);
    int width = std::max(
        {kMargin + kIconSize + kIconGap + textWidth + kMargin, kButtonWidth + 2 * kMargin, captionNeeds});
    int height = kMargin + contentHeight + kMargin + kButtonStrip;

    BoxLayout l;
    l.client = {0, 0, width, height};
    int iconTop = kMargin + (contentHeight - kIconSize) / 2;
    l.icon = {kMargin, iconTop, kMargin + kIconSize, iconTop + kIconSize};
    int textLeft = kMargin + kIconSize + kIconGap;
    int textTop = kMargin + (contentHeight - textHeight) / 2;
    l.text = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};
    int buttonTop = height - kButtonStrip + (kButtonStrip - kButtonHeight) / 2;
    l.button = {width - 12 - kButtonWidth, buttonTop, width - 12, buttonTop + kButtonHeight};
    return l;
}

std::intptr_t messageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_COMMAND:
        // There is only OK: Esc and the close box answer it too.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, IDOK);
            return TRUE;
        }
        return FALSE;
    case WM_ERASEBKGND: {
        // White above, the button face below, as the platform's boxes look.
        HDC hdc = reinterpret_cast<HDC>(wParam);
        RECT client;
        GetClientRect(hwnd, &client);
        RECT top {0, 0, client.right, client.bottom - kButtonStrip};
        RECT strip {0, client.bottom - kButtonStrip, client.right, client.bottom};
        FillRect(hdc, &top, GetSysColorBrush(COLOR_WINDOW));
        FillRect(hdc, &strip, GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        int contentHeight = client.bottom - kButtonStrip - 2 * kMargin;
        drawIcon(hdc, kMargin, kMargin + (contentHeight - kIconSize) / 2);
        EndPaint(hwnd, &ps);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: // the text is on white
        return reinterpret_cast<std::intptr_t>(GetSysColorBrush(COLOR_WINDOW));
    default:
        return FALSE;
    }
}

} // namespace

} // namespace user

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT)
{
    if (!user::initialized())
        return 0;
    if (owner) {
        user::Window* w = user::desktop().find(owner);
        owner = w ? user::desktop().topLevelOf(*w)->handle : nullptr;
    }
    std::u16string body = text ? text : u"";
    std::u16string title = caption ? caption : u"Ошибка";
    user::BoxLayout l = user::layoutBox(body, title);
    HWND box = user::createDialogWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, title,
        l.client, owner, &user::messageBoxProc, 0, nullptr, 4, 8);
    if (!box)
        return 0;
    HWND label = CreateWindowExW(0, u"STATIC", body.c_str(), WS_CHILD | WS_VISIBLE, l.text.left, l.text.top,
        l.text.right - l.text.left, l.text.bottom - l.text.top, box,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(user::kTextId)), nullptr, nullptr);
    HWND ok = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        l.button.left, l.button.top, l.button.right - l.button.left, l.button.bottom - l.button.top, box,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDOK)), nullptr, nullptr);
    for (HWND control : {label, ok}) {
        if (control)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(user::systemFont()), FALSE);
    }
    user::centreOver(box, owner);
    return static_cast<int>(user::runModal(box, owner));
}
