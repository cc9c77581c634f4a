/*
 * Turns a record from the low-level keyboard hook into an AT-SPI 2 device event with a keysym, an
 * X key code, a modifier mask, a timestamp and text. deviceEventFor takes the modifier and lock
 * state, usually from currentKeyboardState. It asks keysymOf for the keysym through the printable,
 * navigation and named-key tables and the numeric ranges, asks xKeycodeOf for the key code from
 * the scan code, and has textOf name the keysym. Keysyms follow a US layout whatever layout is
 * active. A key nothing covers gets keysym 0 and empty text.
 */
#include "KeyEvents.h"

#include <array>
#include <string_view>

namespace atspi {

namespace {

constexpr DWORD kVkClear = 0x0C;
constexpr DWORD kVkPause = 0x13;
constexpr DWORD kVkSnapshot = 0x2C;
constexpr DWORD kVkLWin = 0x5B;
constexpr DWORD kVkRWin = 0x5C;
constexpr DWORD kVkNumpad0 = 0x60;
// The number pad's operators run from Multiply to Divide in the same order as their keysyms.
constexpr DWORD kVkMultiply = 0x6A;
constexpr DWORD kVkDivide = 0x6F;
constexpr DWORD kVkF1 = 0x70;
// F13 to F24 have consecutive codes, which xKeycodeOf's F-key range relies on.
constexpr DWORD kVkF13 = 0x7C;
constexpr DWORD kVkF24 = 0x87;
constexpr DWORD kVkScroll = 0x91;
constexpr DWORD kVkOem102 = 0xE2;

// A key of the main block: what it gives alone and with Shift, on a US keyboard.
struct Printable {
    DWORD vk;
    char plain;
    char shifted;
};

// Searched in order; the digits' virtual-key codes equal their characters, so '0' is both code and
// plain character.
constexpr std::array kPrintable {Printable {'0', '0', ')'}, Printable {'1', '1', '!'},
    Printable {'2', '2', '@'}, Printable {'3', '3', '#'}, Printable {'4', '4', '$'},
    Printable {'5', '5', '%'}, Printable {'6', '6', '^'}, Printable {'7', '7', '&'},
    Printable {'8', '8', '*'}, Printable {'9', '9', '('}, Printable {0xBA, ';', ':'},
    Printable {0xBB, '=', '+'}, Printable {0xBC, ',', '<'}, Printable {0xBD, '-', '_'},
    Printable {0xBE, '.', '>'}, Printable {0xBF, '/', '?'}, Printable {0xC0, '`', '~'},
    Printable {0xDB, '[', '{'}, Printable {0xDC, '\\', '|'}, Printable {0xDD, ']', '}'},
    Printable {0xDE, '\'', '"'}, Printable {kVkOem102, '<', '>'}};

struct Named {
    std::int32_t keysym;
    std::string_view name;
};

// The names toolkits give the keysyms of keys that type no character.
constexpr std::array kNames {Named {0xFF08, "BackSpace"}, Named {0xFF09, "Tab"},
    Named {0xFE20, "ISO_Left_Tab"}, Named {0xFF0D, "Return"}, Named {0xFF13, "Pause"},
    Named {0xFF14, "Scroll_Lock"}, Named {0xFF1B, "Escape"}, Named {0xFF50, "Home"}, Named {0xFF51, "Left"},
    Named {0xFF52, "Up"}, Named {0xFF53, "Right"}, Named {0xFF54, "Down"}, Named {0xFF55, "Page_Up"},
    Named {0xFF56, "Page_Down"}, Named {0xFF57, "End"}, Named {0xFF61, "Print"}, Named {0xFF63, "Insert"},
    Named {0xFF67, "Menu"}, Named {0xFF7F, "Num_Lock"}, Named {0xFF8D, "KP_Enter"}, Named {0xFF95, "KP_Home"},
    Named {0xFF96, "KP_Left"}, Named {0xFF97, "KP_Up"}, Named {0xFF98, "KP_Right"}, Named {0xFF99, "KP_Down"},
    Named {0xFF9A, "KP_Page_Up"}, Named {0xFF9B, "KP_Page_Down"}, Named {0xFF9C, "KP_End"},
    Named {0xFF9D, "KP_Begin"}, Named {0xFF9E, "KP_Insert"}, Named {0xFF9F, "KP_Delete"},
    Named {0xFFE1, "Shift_L"}, Named {0xFFE2, "Shift_R"}, Named {0xFFE3, "Control_L"},
    Named {0xFFE4, "Control_R"}, Named {0xFFE5, "Caps_Lock"}, Named {0xFFE9, "Alt_L"},
    Named {0xFFEA, "Alt_R"}, Named {0xFFEB, "Super_L"}, Named {0xFFEC, "Super_R"}, Named {0xFFFF, "Delete"},
    Named {0x20, "space"}};

// The number pad's keys that type a character with Num Lock on.
constexpr std::array kPadCharacters {Named {0xFFAA, "*"}, Named {0xFFAB, "+"}, Named {0xFFAC, ","},
    Named {0xFFAD, "-"}, Named {0xFFAE, "."}, Named {0xFFAF, "/"}};

// The navigation keys: on their own block (extended), and the number pad's with Num Lock off.
struct Navigation {
    DWORD vk;
    std::int32_t own;
    std::int32_t pad;
};

// Clear gives the same keysym from either block.
constexpr std::array kNavigation {Navigation {VK_PRIOR, 0xFF55, 0xFF9A}, Navigation {VK_NEXT, 0xFF56, 0xFF9B},
    Navigation {VK_END, 0xFF57, 0xFF9C}, Navigation {VK_HOME, 0xFF50, 0xFF95},
    Navigation {VK_LEFT, 0xFF51, 0xFF96}, Navigation {VK_UP, 0xFF52, 0xFF97},
    Navigation {VK_RIGHT, 0xFF53, 0xFF98}, Navigation {VK_DOWN, 0xFF54, 0xFF99},
    Navigation {VK_INSERT, 0xFF63, 0xFF9E}, Navigation {VK_DELETE, 0xFFFF, 0xFF9F},
    Navigation {kVkClear, 0xFF9D, 0xFF9D}};

std::int32_t keysymOf(const KBDLLHOOKSTRUCT& key, const KeyboardState& state)
{
    DWORD vk = key.vkCode;
    bool extended = (key.flags & LLKHF_EXTENDED) != 0;
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<std::int32_t>(state.shift != state.capsLock ? vk : vk - 'A' + 'a');
    for (const Printable& p : kPrintable) {
        if (p.vk == vk)
            return static_cast<unsigned char>(state.shift ? p.shifted : p.plain);
    }
    for (const Navigation& n : kNavigation) {
        if (n.vk == vk)
            return extended ? n.own : n.pad;
    }
    // Numpad 7 (0x67) gives 0xFFB0 + 7 = 0xFFB7.
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9)
        return static_cast<std::int32_t>(0xFFB0 + (vk - kVkNumpad0));
    if (vk >= kVkMultiply && vk <= kVkDivide)
        return static_cast<std::int32_t>(0xFFAA + (vk - kVkMultiply));
    if (vk >= kVkF1 && vk <= kVkF24)
        return static_cast<std::int32_t>(0xFFBE + (vk - kVkF1));
    switch (vk) {
    case VK_SPACE:
        return 0x20;
    case VK_BACK:
        return 0xFF08;
    case VK_TAB:
        // Shift+Tab gives ISO_Left_Tab, not Tab.
        return state.shift ? 0xFE20 : 0xFF09;
    case VK_RETURN:
        // An extended Return is the number pad's Enter.
        return extended ? 0xFF8D : 0xFF0D;
    case VK_ESCAPE:
        return 0xFF1B;
    case kVkPause:
        return 0xFF13;
    case kVkScroll:
        return 0xFF14;
    case kVkSnapshot:
        return 0xFF61;
    case VK_APPS:
        return 0xFF67;
    case VK_NUMLOCK:
        return 0xFF7F;
    case VK_CAPITAL:
        return 0xFFE5;
    case kVkLWin:
        return 0xFFEB;
    case kVkRWin:
        return 0xFFEC;
    // The window system may give the side of a modifier in the code, or only in the scan code.
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        // A generic Shift code is taken as the right key only when its scan code is 0x36.
        return vk == VK_RSHIFT || key.scanCode == 0x36 ? 0xFFE2 : 0xFFE1;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        // For the generic Control and Alt codes, the extended flag marks the right-hand key.
        return vk == VK_RCONTROL || (vk == VK_CONTROL && extended) ? 0xFFE4 : 0xFFE3;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return vk == VK_RMENU || (vk == VK_MENU && extended) ? 0xFFEA : 0xFFE9;
    default:
        return 0;
    }
}

std::string textOf(std::int32_t keysym)
{
    // A character of the main block, as typed.
    if (keysym > 0x20 && keysym < 0x7F)
        return std::string(1, static_cast<char>(keysym));
    // Number pad digits type their digit: 0xFFB3 gives "3".
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9)
        return std::string(1, static_cast<char>('0' + (keysym - 0xFFB0)));
    for (const Named& n : kPadCharacters) {
        if (n.keysym == keysym)
            return std::string(n.name);
    }
    if (keysym >= 0xFFBE && keysym <= 0xFFD5)
        return "F" + std::to_string(keysym - 0xFFBE + 1);
    for (const Named& n : kNames) {
        if (n.keysym == keysym)
            return std::string(n.name);
    }
    // Empty for keysym 0 and for anything else unlisted.
    return "";
}

} // namespace

// Returns an X key code, which is the kernel key code plus 8, or 0 when the key is not known.
std::int16_t xKeycodeOf(DWORD scanCode, bool extended, DWORD vkCode)
{
    // Pause and Num Lock share the scan code 0x45: the platform tells them apart by their codes.
    if (vkCode == kVkPause)
        return 119 + 8;
    if (vkCode == VK_NUMLOCK)
        return 69 + 8;
    if (vkCode >= kVkF13 && vkCode <= kVkF24)
        return static_cast<std::int16_t>(183 + (vkCode - kVkF13) + 8);
    if (!extended) {
        // Set 1's make codes of the main block and the number pad are the kernel's key codes.
        if (scanCode >= 0x01 && scanCode <= 0x58)
            return static_cast<std::int16_t>(scanCode + 8);
        return 0;
    }
    struct Extended {
        DWORD scan;
        std::int16_t evdev;
    };
    // An extended key's scan code can equal a plain key's: 0x1C gives 0x1C + 8 = 36 plain but 96 +
    // 8 = 104 extended.
    static constexpr std::array kExtended {Extended {0x1C, 96}, Extended {0x1D, 97}, Extended {0x35, 98},
        Extended {0x37, 99}, Extended {0x38, 100}, Extended {0x47, 102}, Extended {0x48, 103},
        Extended {0x49, 104}, Extended {0x4B, 105}, Extended {0x4D, 106}, Extended {0x4F, 107},
        Extended {0x50, 108}, Extended {0x51, 109}, Extended {0x52, 110}, Extended {0x53, 111},
        Extended {0x5B, 125}, Extended {0x5C, 126}, Extended {0x5D, 127}};
    for (const Extended& e : kExtended) {
        if (e.scan == scanCode)
            return static_cast<std::int16_t>(e.evdev + 8);
    }
    return 0;
}

KeyboardState currentKeyboardState()
{
    // held reads the high bit (the key is down); on reads the low bit (the lock is toggled on).
    auto held = [](UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0; };
    auto on = [](UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 1) != 0; };
    KeyboardState s;
    s.shift = held(VK_SHIFT);
    s.control = held(VK_CONTROL);
    s.alt = held(VK_MENU);
    // Either Windows key counts as super.
    s.super = held(kVkLWin) || held(kVkRWin);
    s.capsLock = on(VK_CAPITAL);
    s.numLock = on(VK_NUMLOCK);
    return s;
}

DeviceEvent deviceEventFor(WPARAM message, const KBDLLHOOKSTRUCT& key, const KeyboardState& state)
{
    DeviceEvent e;
    // Type 1 is a release and 0 a press, with the system-key messages counted alongside the plain
    // ones.
    e.type = message == WM_KEYUP || message == WM_SYSKEYUP ? 1 : 0;
    e.keysym = keysymOf(key, state);
    e.keycode = xKeycodeOf(key.scanCode, (key.flags & LLKHF_EXTENDED) != 0, key.vkCode);
    // X modifier bits: Alt as Mod1, Num Lock as Mod2, super as Mod4.
    std::uint16_t m = 0;
    if (state.shift)
        m |= XMod::Shift;
    if (state.capsLock)
        m |= XMod::Lock;
    if (state.control)
        m |= XMod::Control;
    if (state.alt)
        m |= XMod::Mod1;
    if (state.numLock)
        m |= XMod::Mod2;
    if (state.super)
        m |= XMod::Mod4;
    e.modifiers = static_cast<std::int16_t>(m);
    e.timestamp = static_cast<std::int32_t>(key.time);
    // Text comes from the keysym alone, so Control and Alt do not change it: Control+A with Shift
    // and Caps Lock off gives "a".
    e.text = textOf(e.keysym);
    return e;
}

} // namespace atspi
