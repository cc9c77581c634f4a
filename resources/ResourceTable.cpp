// The program's resources as its resource section holds them: the menu bar, the About dialog, the four
// tank pictures and the manifest, each with its type, id and language. This is their one source: the
// window system's resource module registers them (Resources.cpp), and the resource script tool writes them
// out for the platform's resource compiler.
#include "ResourceTable.h"

#include "ResourceIds.h"
#include "TemplateWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The pictures' BMP files, embedded by the build.
extern const unsigned char brantor_res_tank_up[];
extern const std::size_t brantor_res_tank_up_size;
extern const unsigned char brantor_res_tank_down[];
extern const std::size_t brantor_res_tank_down_size;
extern const unsigned char brantor_res_tank_left[];
extern const std::size_t brantor_res_tank_left_size;
extern const unsigned char brantor_res_tank_right[];
extern const std::size_t brantor_res_tank_right_size;

namespace resources {

namespace {

constexpr int LanguageRussian = 1049;
constexpr int LanguageEnglishUs = 1033;
constexpr int ManifestId = 1;

// Menu item flags.
constexpr std::uint16_t MF_GRAYED = 0x0001;
constexpr std::uint16_t MF_POPUP = 0x0010;
constexpr std::uint16_t MF_END = 0x0080;

// Window, dialog and control styles.
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr std::uint32_t DS_MODALFRAME = 0x80;
constexpr std::uint32_t DS_SETFONT = 0x40;
constexpr std::uint32_t DS_FIXEDSYS = 0x08;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr std::uint32_t SS_LEFT = 0x0;

// Predefined control classes, named by ordinal in a dialog template.
constexpr std::uint16_t ButtonClass = 0x0080;
constexpr std::uint16_t StaticClass = 0x0082;

constexpr std::uint32_t IDOK = 1;
constexpr std::uint32_t IDC_STATIC = 0xFFFFFFFF; // -1: a control the code never addresses

constexpr std::uint32_t AboutStyle
    = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
constexpr std::uint32_t OkButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr std::uint32_t CreditStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
static_assert(AboutStyle == 0x80C800C8 && OkButtonStyle == 0x50010001 && CreditStyle == 0x50020000);

std::uint16_t commandId(int id)
{
    return static_cast<std::uint16_t>(id);
}

// A standard menu template: a header (version 0, no extra header bytes), then each item's flags, its
// command id (popups have none) and its text; the last item of each level carries MF_END.
std::vector<std::byte> mainMenu()
{
    TemplateWriter menu;
    menu.word(0).word(0);

    menu.word(MF_POPUP).string(u"Файл");
    menu.word(0).word(commandId(ID_GAME_NEW)).string(u"Новая игра");
    menu.word(MF_GRAYED).word(commandId(ID_GAME_END)).string(u"Закончить игру");
    menu.word(MF_END).word(commandId(ID_GAME_EXIT)).string(u"Выход");

    menu.word(MF_POPUP | MF_END).string(u"Справка");
    menu.word(MF_END).word(commandId(ID_HELP_ABOUT)).string(u"О проекте");
    return menu.bytes();
}

struct DialogItem {
    std::uint32_t style;
    std::int16_t x, y, cx, cy;
    std::uint32_t id;
    std::uint16_t windowClass;
    std::u16string_view text;
};

// One control of an extended dialog template; each starts on a 32-bit boundary.
void addItem(TemplateWriter& dialog, const DialogItem& item)
{
    dialog.align(4);
    dialog.dword(0).dword(0).dword(item.style); // help id, extended style, style
    dialog.int16(item.x).int16(item.y).int16(item.cx).int16(item.cy);
    dialog.dword(item.id);
    dialog.ordinal(item.windowClass).string(item.text);
    dialog.word(0); // no creation data
}

// The About box as an extended dialog template: the header with the frame's place, caption and font, then
// its two controls. Positions and sizes are in dialog units.
std::vector<std::byte> aboutDialog()
{
    constexpr std::array<DialogItem, 2> items = {{
        {OkButtonStyle, 252, 155, 50, 14, IDOK, ButtonClass, u"ОК"},
        {CreditStyle, 38, 79, 226, 9, IDC_STATIC, StaticClass,
            u"Автор проекта — команда разработчиков Brantor"},
    }};

    TemplateWriter dialog;
    dialog.word(1).word(0xFFFF); // version 1 and the signature of an extended template
    dialog.dword(0).dword(0).dword(AboutStyle); // help id, extended style, style
    dialog.word(static_cast<std::uint16_t>(items.size()));
    dialog.int16(0).int16(0).int16(309).int16(176);
    dialog.word(0).word(0); // no menu, the standard dialog class
    dialog.string(u"Dialog");
    dialog.word(8).word(400).byte(0).byte(1).string(u"MS Shell Dlg"); // point size, weight, italic, charset
    for (const DialogItem& item : items)
        addItem(dialog, item);
    return dialog.bytes();
}

// Runs the program as the user who started it, and tells the system it scales for the screen itself,
// so window coordinates are physical pixels.
constexpr std::string_view Manifest = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    </windowsSettings>
  </application>
</assembly>
)";

std::span<const std::byte> bytesOf(const unsigned char* data, std::size_t size)
{
    return std::as_bytes(std::span(data, size));
}

} // namespace

std::span<const Resource> table()
{
    // Built once; the window system keeps views of the data, so it lives as long as the program.
    static const std::vector<std::byte> menu = mainMenu();
    static const std::vector<std::byte> about = aboutDialog();
    static const std::array<Resource, 7> resources = {{
        {ResourceType::Menu, IDR_MAINMENU, LanguageRussian, menu},
        {ResourceType::Dialog, IDD_ABOUT, LanguageRussian, about},
        {ResourceType::Bitmap, IDB_TANK_DOWN, LanguageRussian,
            bytesOf(brantor_res_tank_down, brantor_res_tank_down_size)},
        {ResourceType::Bitmap, IDB_TANK_LEFT, LanguageRussian,
            bytesOf(brantor_res_tank_left, brantor_res_tank_left_size)},
        {ResourceType::Bitmap, IDB_TANK_RIGHT, LanguageRussian,
            bytesOf(brantor_res_tank_right, brantor_res_tank_right_size)},
        {ResourceType::Bitmap, IDB_TANK_UP, LanguageRussian,
            bytesOf(brantor_res_tank_up, brantor_res_tank_up_size)},
        {ResourceType::Manifest, ManifestId, LanguageEnglishUs, std::as_bytes(std::span(Manifest))},
    }};
    return resources;
}

} // namespace resources
