// Dialogs run through the window system's own dialog function stand where their template places
// them: in dialog units from the owner's client area, or centred in the work area with DS_CENTER. A
// template without a font of its own is laid out in the System font's units.

#include "ControlsFixture.h"

#include <cstring>

namespace {

// An extended template with no items and no font (no DS_SETFONT).
std::vector<std::byte> dialogTemplate(DWORD style, short x, short y, short cx, short cy)
{
    std::vector<std::byte> out;
    auto word = [&](unsigned v) {
        out.push_back(static_cast<std::byte>(v & 0xFF));
        out.push_back(static_cast<std::byte>((v >> 8) & 0xFF));
    };
    auto dword = [&](DWORD v) {
        word(v & 0xFFFF);
        word(v >> 16);
    };
    word(1); // version
    word(0xFFFF); // signature
    dword(0); // help id
    dword(0); // extended style
    dword(style);
    word(0); // items
    for (short v : {x, y, cx, cy})
        word(static_cast<std::uint16_t>(v));
    word(0); // no menu
    word(0); // the dialog class
    for (char16_t c : std::u16string(u"Placed"))
        word(c);
    word(0);
    return out;
}

struct Seen {
    RECT window {};
    RECT unitsInPixels {}; // the template's x, y as the dialog maps them
};

Seen* g_seen = nullptr;

std::intptr_t recordingProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    GetWindowRect(hwnd, &g_seen->window);
    auto* units = reinterpret_cast<const RECT*>(lParam);
    g_seen->unitsInPixels = *units;
    MapDialogRect(hwnd, &g_seen->unitsInPixels);
    EndDialog(hwnd, IDOK);
    return TRUE;
}

class DialogPlacementTest : public ControlsTest { };

TEST_F(DialogPlacementTest, ADialogStandsWhereItsTemplatePlacesIt)
{
    m_display.setWorkArea({0, 0, 1600, 1000});
    HWND owner = CreateWindowExW(0, u"Logged", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 500, 400,
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    POINT client {0, 0};
    ClientToScreen(owner, &client);
    constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Without a font the dialog takes the System font's base units, 8 × 16: a dialog unit is 2 pixels
    // across and 2 down. 100 × 50 units are 200 × 100 pixels; 20, 10 units are 40, 20 pixels.
    EXPECT_EQ(GetDialogBaseUnits(), static_cast<LONG>(MAKELPARAM(8, 16)));
    struct Case {
        const char* what;
        DWORD style;
        short x, y;
        HWND owner;
        POINT expected; // on the screen
    } cases[] = {
        {"in dialog units from the owner's client area", kPopup, 20, 10, owner,
            {client.x + 40, client.y + 20}},
        {"at 0, 0: at the owner's client area, not centred over it", kPopup, 0, 0, owner, client},
        {"without an owner: from the screen's corner", kPopup, 20, 10, nullptr, {40, 20}},
        {"DS_CENTER: in the middle of the work area", kPopup | DS_CENTER, 20, 10, owner,
            {(1600 - 200) / 2, (1000 - 100) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        g_seen = &seen;
        std::vector<std::byte> data = dialogTemplate(c.style, c.x, c.y, 100, 50);
        RECT units {c.x, c.y, c.x, c.y};
        EXPECT_EQ(
            DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(data.data()),
                c.owner, &recordingProc, reinterpret_cast<LPARAM>(&units)),
            IDOK);
        g_seen = nullptr;
        EXPECT_EQ(seen.window.right - seen.window.left, 200);
        EXPECT_EQ(seen.window.bottom - seen.window.top, 100);
        EXPECT_EQ(seen.window.left, c.expected.x);
        EXPECT_EQ(seen.window.top, c.expected.y);
        // The dialog's own mapping of its template's place agrees.
        EXPECT_EQ(seen.unitsInPixels.left, c.x ? 40 : 0);
        EXPECT_EQ(seen.unitsInPixels.top, c.y ? 20 : 0);
    }
}

} // namespace
