// Message boxes: a text, the icon and the row of buttons of the box's type, laid out around the text.

#include "ControlSupport.h"
#include "DialogManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace controls {

namespace {

constexpr int kIconSize = 32;
constexpr int kMargin = 24;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 440;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kButtonRightMargin = 12;
constexpr int kButtonStrip = 46;
// Room beside the caption for the desktop's icon, caption buttons and margins: at least 100 pixels; 120
// because Openbox keeps minimise and maximise buttons even on a fixed dialog, and needs 112 there.
constexpr int kCaptionAllowance = 120;
constexpr int kTextId = 0xFFFF;

enum class Icon { None, Information, Warning, Error, Question };

Icon iconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONINFORMATION:
        return Icon::Information;
    case MB_ICONWARNING:
        return Icon::Warning;
    case MB_ICONERROR:
        return Icon::Error;
    case MB_ICONQUESTION:
        return Icon::Question;
    default:
        return Icon::None;
    }
}

// The buttons of each type, left to right, in the desktop's language.
struct ButtonSpec {
    int id;
    const char16_t* text;
};

std::vector<ButtonSpec> buttonsOf(UINT type)
{
    constexpr ButtonSpec ok {IDOK, u"ОК"};
    constexpr ButtonSpec cancel {IDCANCEL, u"Отмена"};
    constexpr ButtonSpec yes {IDYES, u"Да"};
    constexpr ButtonSpec no {IDNO, u"Нет"};
    constexpr ButtonSpec retry {IDRETRY, u"Повторить"};
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {ok};
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    default:
        return {};
    }
}

// What a point of an icon shows: 0 the box's white, 1 the icon's body, 2 its symbol.
int iconSample(Icon icon, double x, double y)
{
    double c = kIconSize / 2.0;
    double dx = x - c;
    double dy = y - c;
    bool inDisc = dx * dx + dy * dy <= 15.5 * 15.5;
    auto within = [](double px, double py, double cx, double cy, double r) {
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
    };
    switch (icon) {
    case Icon::Information: {
        // A blue disc with a white "i".
        if (!inDisc)
            return 0;
        bool dot = within(x, y, c, 9.5, 2.6);
        bool stem = x >= c - 2.2 && x <= c + 2.2 && y >= 13.5 && y <= 25.0;
        return dot || stem ? 2 : 1;
    }
    case Icon::Question: {
        // A blue disc with a white "?": a hook, its stem and the dot.
        if (!inDisc)
            return 0;
        double hx = x - c;
        double hy = y - 11.5;
        double r2 = hx * hx + hy * hy;
        bool ring = r2 <= 6.5 * 6.5 && r2 >= 3.6 * 3.6 && (hy <= 0 || hx >= 0);
        bool stem = x >= c - 1.8 && x <= c + 1.8 && y >= 15.0 && y <= 20.5;
        bool dot = within(x, y, c, 24.5, 2.2);
        return ring || stem || dot ? 2 : 1;
    }
    case Icon::Warning: {
        // A yellow triangle with a black "!".
        double half = (y - 2.0) * 15.0 / 27.0; // half the triangle's width at this height
        if (y < 2.0 || y > 29.0 || std::abs(dx) > half)
            return 0;
        bool stem = x >= c - 1.7 && x <= c + 1.7 && y >= 10.0 && y <= 21.0;
        bool dot = within(x, y, c, 25.0, 1.9);
        return stem || dot ? 2 : 1;
    }
    case Icon::Error: {
        // A red disc with a white cross.
        if (!inDisc)
            return 0;
        bool inCross = std::abs(dx) <= 7.5 && std::abs(dy) <= 7.5;
        bool stroke = std::abs(dx - dy) <= 2.6 || std::abs(dx + dy) <= 2.6;
        return inCross && stroke ? 2 : 1;
    }
    case Icon::None:
        break;
    }
    return 0;
}

struct IconColours {
    std::array<std::uint32_t, 3> rgb; // the white ground, the body, the symbol
};

IconColours coloursOf(Icon icon)
{
    switch (icon) {
    case Icon::Information:
    case Icon::Question:
        return {{0xFFFFFF, 0x0078D7, 0xFFFFFF}};
    case Icon::Warning:
        return {{0xFFFFFF, 0xFFB900, 0x000000}};
    case Icon::Error:
        return {{0xFFFFFF, 0xE81123, 0xFFFFFF}};
    case Icon::None:
        break;
    }
    return {{0xFFFFFF, 0xFFFFFF, 0xFFFFFF}};
}

// The icon's pixels, with 4 × 4 samples per pixel so its edges are smooth.
std::vector<std::uint32_t> iconPixels(Icon icon)
{
    std::vector<std::uint32_t> pixels(kIconSize * kIconSize);
    IconColours colours = coloursOf(icon);
    for (int py = 0; py < kIconSize; ++py) {
        for (int px = 0; px < kIconSize; ++px) {
            std::array<int, 3> counts {0, 0, 0};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    ++counts[static_cast<std::size_t>(
                        iconSample(icon, px + (sx + 0.5) / 4, py + (sy + 0.5) / 4))];
            std::uint32_t out = 0;
            for (int shift : {16, 8, 0}) {
                int sum = 8;
                for (std::size_t k = 0; k < 3; ++k)
                    sum += counts[k] * static_cast<int>((colours.rgb[k] >> shift) & 0xFF);
                out |= static_cast<std::uint32_t>(sum / 16) << shift;
            }
            pixels[static_cast<std::size_t>(py) * kIconSize + px] = out;
        }
    }
    return pixels;
}

const std::vector<std::uint32_t>& iconImage(Icon icon)
{
    static const std::array<std::vector<std::uint32_t>, 5> images {iconPixels(Icon::None),
        iconPixels(Icon::Information), iconPixels(Icon::Warning), iconPixels(Icon::Error),
        iconPixels(Icon::Question)};
    return images[static_cast<std::size_t>(icon)];
}

void drawIcon(HDC hdc, Icon icon, int x, int y)
{
    const std::vector<std::uint32_t>& image = iconImage(icon);
    // One brush per colour run of a row keeps this to a handful of fills.
    for (int row = 0; row < kIconSize; ++row) {
        int start = 0;
        for (int col = 1; col <= kIconSize; ++col) {
            std::uint32_t p = image[static_cast<std::size_t>(row) * kIconSize + start];
            if (col < kIconSize && image[static_cast<std::size_t>(row) * kIconSize + col] == p)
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

// The box's client size: room for its content (icon and text), for its row of buttons, and for the
// caption as the desktop draws it.
SIZE boxSize(SIZE content, int buttons, int captionNeeds)
{
    int buttonRow = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
    int width = std::max({kMargin + content.cx + kMargin, buttonRow + 2 * kMargin, captionNeeds});
    int height = kMargin + content.cy + kMargin + kButtonStrip;
    return {width, height};
}

struct BoxLayout {
    RECT client;
    RECT icon; // empty without one
    RECT text;
    std::vector<RECT> buttons; // left to right
};

BoxLayout layoutBox(const std::u16string& text, const std::u16string& caption, Icon icon, int buttons)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, messageFont());
    RECT textRect {0, 0, kMaxTextWidth, 0};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
        DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    int captionNeeds = captionWidth(hdc, caption);
    DeleteDC(hdc);

    int textWidth = textRect.right - textRect.left;
    int textHeight = std::max<int>(textRect.bottom - textRect.top, 1);
    int iconWidth = icon == Icon::None ? 0 : kIconSize + kIconGap;
    int contentHeight = icon == Icon::None ? textHeight : std::max(kIconSize, textHeight);
    SIZE size = boxSize({iconWidth + textWidth, contentHeight}, buttons, captionNeeds);

    BoxLayout l;
    l.client = {0, 0, size.cx, size.cy};
    l.icon = {0, 0, 0, 0};
    if (icon != Icon::None) {
        int iconTop = kMargin + (contentHeight - kIconSize) / 2;
        l.icon = {kMargin, iconTop, kMargin + kIconSize, iconTop + kIconSize};
    }
    int textLeft = kMargin + iconWidth;
    int textTop = kMargin + (contentHeight - textHeight) / 2;
    l.text = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};
    int buttonTop = size.cy - kButtonStrip + (kButtonStrip - kButtonHeight) / 2;
    int right = size.cx - kButtonRightMargin;
    for (int i = buttons - 1; i >= 0; --i) {
        l.buttons.insert(
            l.buttons.begin(), RECT {right - kButtonWidth, buttonTop, right, buttonTop + kButtonHeight});
        right -= kButtonWidth + kButtonGap;
    }
    return l;
}

// The button of the type that is the default one, and has the focus first: the first unless the type
// names another that the box has.
std::size_t defaultButtonOf(UINT type, std::size_t buttons)
{
    std::size_t index = (type & MB_DEFMASK) / MB_DEFBUTTON2;
    return index < buttons ? index : 0;
}

// What Ctrl+C puts on the clipboard: the caption, the text and the buttons' texts, each between lines of
// dashes, lines ending in CR LF; each button's text is followed by three spaces.
std::u16string copiedText(HWND box)
{
    // Children are kept topmost first, the reverse of the order the buttons were made in, left to right.
    std::vector<HWND> buttons;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) != kTextId)
            buttons.insert(buttons.begin(), c);
    const std::u16string rule = u"---------------------------\r\n";
    std::u16string out
        = rule + windowText(box) + u"\r\n" + rule + windowText(GetDlgItem(box, kTextId)) + u"\r\n" + rule;
    for (HWND b : buttons)
        out += windowText(b) + u"   ";
    return out + u"\r\n" + rule;
}

bool isCopyKey(const MSG& msg)
{
    return msg.message == WM_KEYDOWN && msg.wParam == 'C' && GetKeyState(static_cast<int>(VK_CONTROL)) < 0
        && GetKeyState(static_cast<int>(VK_MENU)) >= 0;
}

bool takeCopyKey(HWND box, const MSG& msg)
{
    if (!isCopyKey(msg))
        return false;
    setClipboardText(box, copiedText(box));
    return true;
}

// The icon a box shows is kept in its window's user data.
Icon iconOfBox(HWND hwnd)
{
    return static_cast<Icon>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Esc and the close box come as IDCANCEL without a button: they answer only where the box has a
// Cancel button, or OK as its only one.
std::intptr_t answerToCancel(HWND hwnd)
{
    if (GetDlgItem(hwnd, IDCANCEL))
        return IDCANCEL;
    bool okOnly = GetDlgItem(hwnd, IDOK) && !GetDlgItem(hwnd, IDYES) && !GetDlgItem(hwnd, IDNO)
        && !GetDlgItem(hwnd, IDRETRY);
    return okOnly ? IDOK : 0;
}

std::intptr_t messageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDCANCEL && !GetDlgItem(hwnd, IDCANCEL)) {
            if (std::intptr_t answer = answerToCancel(hwnd))
                EndDialog(hwnd, answer);
            return TRUE;
        }
        if (GetDlgItem(hwnd, id) && id != kTextId) {
            EndDialog(hwnd, id);
            return TRUE;
        }
        return FALSE;
    }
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
        Icon icon = iconOfBox(hwnd);
        if (icon != Icon::None) {
            RECT client;
            GetClientRect(hwnd, &client);
            int contentHeight = client.bottom - kButtonStrip - 2 * kMargin;
            drawIcon(hdc, icon, kMargin, kMargin + (contentHeight - kIconSize) / 2);
        }
        EndPaint(hwnd, &ps);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: // the text is on white
        return reinterpret_cast<std::intptr_t>(GetSysColorBrush(COLOR_WINDOW));
    default:
        return FALSE;
    }
}

HWND createControl(
    HWND box, const char16_t* className, const std::u16string& text, DWORD style, RECT r, int id)
{
    HWND control = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
        r.right - r.left, r.bottom - r.top, box, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)),
        nullptr, nullptr);
    if (control)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont()), FALSE);
    return control;
}

} // namespace

} // namespace controls

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::vector<controls::ButtonSpec> buttons = controls::buttonsOf(type);
    if (buttons.empty())
        return 0;
    // A box is owned by the top-level window of the one it is given.
    owner = GetAncestor(owner, GA_ROOT);
    std::u16string body = text ? text : u"";
    std::u16string title = caption ? caption : u"Ошибка";
    controls::Icon icon = controls::iconOf(type);
    controls::BoxLayout l = controls::layoutBox(body, title, icon, static_cast<int>(buttons.size()));
    HWND box = controls::createDialogWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, title,
        l.client, owner, &controls::messageBoxProc, 0, nullptr, 4, 8);
    if (!box)
        return 0;
    SetWindowLongPtrW(box, GWLP_USERDATA, static_cast<LONG_PTR>(icon));
    // A message box is an alert to screen readers, not only a dialog.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, box, OBJID_WINDOW, CHILDID_SELF);
    // The text shows as it was measured: an ampersand is itself, no mnemonic prefix.
    controls::createControl(box, u"STATIC", body, SS_NOPREFIX, l.text, controls::kTextId);
    std::size_t defaultIndex = controls::defaultButtonOf(type, buttons.size());
    HWND defaultButton = nullptr;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button
            = controls::createControl(box, u"BUTTON", buttons[i].text, style, l.buttons[i], buttons[i].id);
        if (i == defaultIndex)
            defaultButton = button;
    }
    controls::centreOver(box, owner);
    // The default button takes the focus, so that Enter presses it.
    return static_cast<int>(controls::runModal(box, owner, defaultButton, &controls::takeCopyKey));
}
