/*
 * Translates SDL key reports into the platform's virtual-key codes and set-1 scan codes.
 * physicalKey first names each key by its place on a US board, and Num Lock and Shift choose what
 * the number pad means. mapKey then lets the active layout change only the virtual key, and only
 * for the letter block and the punctuation beside it: it does so where the layout's keycode is a
 * Latin letter or, on a letter key, a known punctuation character. Every other key, and any key
 * physicalKey has no code for, keeps its physical result. modifiersFromSdl stands apart and folds
 * SDL's modifier bits into display::Mod bits.
 */
#include "KeyMap.h"

#include "Display.h"

#include <SDL_keyboard.h>

namespace display {

namespace {

// Virtual-key codes for keys without a character of their own; letters and digits use their
// uppercase ASCII character as the code, as physicalKey does with 'A' + n and '1' + n.
constexpr std::uint16_t VkBack = 0x08;
constexpr std::uint16_t VkTab = 0x09;
constexpr std::uint16_t VkClear = 0x0C;
constexpr std::uint16_t VkReturn = 0x0D;
constexpr std::uint16_t VkShift = 0x10;
constexpr std::uint16_t VkControl = 0x11;
constexpr std::uint16_t VkMenu = 0x12;
constexpr std::uint16_t VkPause = 0x13;
constexpr std::uint16_t VkCapital = 0x14;
constexpr std::uint16_t VkEscape = 0x1B;
constexpr std::uint16_t VkSpace = 0x20;
constexpr std::uint16_t VkPrior = 0x21;
constexpr std::uint16_t VkNext = 0x22;
constexpr std::uint16_t VkEnd = 0x23;
constexpr std::uint16_t VkHome = 0x24;
constexpr std::uint16_t VkLeft = 0x25;
constexpr std::uint16_t VkUp = 0x26;
constexpr std::uint16_t VkRight = 0x27;
constexpr std::uint16_t VkDown = 0x28;
constexpr std::uint16_t VkSnapshot = 0x2C;
constexpr std::uint16_t VkInsert = 0x2D;
constexpr std::uint16_t VkDelete = 0x2E;
constexpr std::uint16_t VkLWin = 0x5B;
constexpr std::uint16_t VkRWin = 0x5C;
constexpr std::uint16_t VkApps = 0x5D;
constexpr std::uint16_t VkNumpad0 = 0x60;
constexpr std::uint16_t VkMultiply = 0x6A;
constexpr std::uint16_t VkAdd = 0x6B;
constexpr std::uint16_t VkSubtract = 0x6D;
constexpr std::uint16_t VkDecimal = 0x6E;
constexpr std::uint16_t VkDivide = 0x6F;
constexpr std::uint16_t VkF1 = 0x70;
constexpr std::uint16_t VkNumLock = 0x90;
constexpr std::uint16_t VkScroll = 0x91;
constexpr std::uint16_t VkOem1 = 0xBA; // ;:
constexpr std::uint16_t VkOemPlus = 0xBB; // =+
constexpr std::uint16_t VkOemComma = 0xBC; // ,<
constexpr std::uint16_t VkOemMinus = 0xBD; // -_
constexpr std::uint16_t VkOemPeriod = 0xBE; // .>
constexpr std::uint16_t VkOem2 = 0xBF; // /?
constexpr std::uint16_t VkOem3 = 0xC0; // `~
constexpr std::uint16_t VkOem4 = 0xDB; // [{
constexpr std::uint16_t VkOem5 = 0xDC; // \|
constexpr std::uint16_t VkOem6 = 0xDD; // ]}
constexpr std::uint16_t VkOem7 = 0xDE; // '"
constexpr std::uint16_t VkOem102 = 0xE2; // the extra key of 102-key boards

// Set-1 make codes of the letter keys A..Z, by their US position.
constexpr std::uint16_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25,
    0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// F13..F24 do not continue the F11/F12 codes.
constexpr std::uint16_t kF13Scan[12]
    = {0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76};

// Number pad 1..9 and 0: scan code and what the key means with Num Lock off.
struct PadKey {
    // Set-1 make code of the pad key, the same whichever meaning the key has.
    std::uint16_t scan;
    // The virtual key the pad key gives with Num Lock off or Shift held; with Num Lock on and no
    // Shift it gives VkNumpad0 plus its digit instead.
    std::uint16_t navigation;
};
// Ordered like SDL's KP_1..KP_9 then KP_0, so an entry's index is the scancode minus
// SDL_SCANCODE_KP_1; the 5 key has no navigation meaning and gives VkClear.
constexpr PadKey kPad[10] = {{0x4F, VkEnd}, {0x50, VkDown}, {0x51, VkNext}, {0x4B, VkLeft}, {0x4C, VkClear},
    {0x4D, VkRight}, {0x47, VkHome}, {0x48, VkUp}, {0x49, VkPrior}, {0x52, VkInsert}};

// The OEM code a US keyboard gives for a punctuation character, 0 for anything else.
std::uint16_t oemForCharacter(std::int32_t c)
{
    // Matches only the unshifted character of each US key, so ';' gives VkOem1 but ':' gives 0.
    switch (c) {
    case ';':
        return VkOem1;
    case '=':
        return VkOemPlus;
    case ',':
        return VkOemComma;
    case '-':
        return VkOemMinus;
    case '.':
        return VkOemPeriod;
    case '/':
        return VkOem2;
    case '`':
        return VkOem3;
    case '[':
        return VkOem4;
    case '\\':
        return VkOem5;
    case ']':
        return VkOem6;
    case '\'':
        return VkOem7;
    default:
        return 0;
    }
}

bool isLatinLetter(std::int32_t keycode)
{
    return (keycode >= 'a' && keycode <= 'z') || (keycode >= 'A' && keycode <= 'Z');
}

std::uint16_t letterCode(std::int32_t keycode)
{
    // Lower-case letters become upper case, so 'q' gives 'Q'; callers pass only keycodes that
    // isLatinLetter accepted.
    return static_cast<std::uint16_t>(keycode >= 'a' ? keycode - 'a' + 'A' : keycode);
}

// The key by its physical position alone, as on a US keyboard; {0, 0, false} for keys without a code.
KeyCode physicalKey(int scancode, std::uint16_t modifiers)
{
    // Builds a KeyCode from int arithmetic, narrowing both codes to 16 bits; extended is false
    // unless given.
    auto key = [](int vk, int scan, bool extended = false) {
        return KeyCode {static_cast<std::uint16_t>(vk), static_cast<std::uint16_t>(scan), extended};
    };
    // SDL numbers A..Z consecutively, so SDL_SCANCODE_D gives 'D' and the entry at index 3 of
    // kLetterScan.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return key('A' + (scancode - SDL_SCANCODE_A), kLetterScan[scancode - SDL_SCANCODE_A]);
    // Digits 1..9 run in step in both schemes: SDL_SCANCODE_5 gives '5' with scan code 0x02 + 4 =
    // 0x06; the 0 key follows 9 with 0x0B and is handled in the switch.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return key('1' + (scancode - SDL_SCANCODE_1), 0x02 + (scancode - SDL_SCANCODE_1));
    // F1..F10 are consecutive: F3 gives VkF1 + 2 and scan code 0x3B + 2 = 0x3D; F11 and F12 break
    // the run and are set apart in the switch.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return key(VkF1 + (scancode - SDL_SCANCODE_F1), 0x3B + (scancode - SDL_SCANCODE_F1));
    // F13 continues the virtual keys after F12 as VkF1 + 12, while its scan code comes from
    // kF13Scan.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return key(VkF1 + 12 + (scancode - SDL_SCANCODE_F13), kF13Scan[scancode - SDL_SCANCODE_F13]);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
        int index = scancode - SDL_SCANCODE_KP_1;
        // Shift turns the digits into navigation too, as it does on the platform.
        bool digits = (modifiers & Mod::NumLock) && !(modifiers & Mod::Shift);
        // Index 9 is the 0 key: with Num Lock on and no Shift, KP_0 gives VkNumpad0 and KP_8
        // (index 7) gives VkNumpad0 + 8; with Num Lock off, KP_8 gives VkUp.
        int digit = index == 9 ? 0 : index + 1;
        return key(digits ? VkNumpad0 + digit : kPad[index].navigation, kPad[index].scan);
    }
    // The remaining keys one by one; the extended flag is what tells apart keys sharing a scan
    // code, such as Enter and the pad's Enter, or left and right Ctrl.
    switch (scancode) {
    case SDL_SCANCODE_0:
        return key('0', 0x0B);
    case SDL_SCANCODE_RETURN:
        return key(VkReturn, 0x1C);
    case SDL_SCANCODE_ESCAPE:
        return key(VkEscape, 0x01);
    case SDL_SCANCODE_BACKSPACE:
        return key(VkBack, 0x0E);
    case SDL_SCANCODE_TAB:
        return key(VkTab, 0x0F);
    case SDL_SCANCODE_SPACE:
        return key(VkSpace, 0x39);
    case SDL_SCANCODE_MINUS:
        return key(VkOemMinus, 0x0C);
    case SDL_SCANCODE_EQUALS:
        return key(VkOemPlus, 0x0D);
    case SDL_SCANCODE_LEFTBRACKET:
        return key(VkOem4, 0x1A);
    case SDL_SCANCODE_RIGHTBRACKET:
        return key(VkOem6, 0x1B);
    case SDL_SCANCODE_BACKSLASH:
        return key(VkOem5, 0x2B);
    // The key beside Enter on ISO boards gets the same codes as the US backslash key.
    case SDL_SCANCODE_NONUSHASH:
        return key(VkOem5, 0x2B);
    case SDL_SCANCODE_SEMICOLON:
        return key(VkOem1, 0x27);
    case SDL_SCANCODE_APOSTROPHE:
        return key(VkOem7, 0x28);
    case SDL_SCANCODE_GRAVE:
        return key(VkOem3, 0x29);
    case SDL_SCANCODE_COMMA:
        return key(VkOemComma, 0x33);
    case SDL_SCANCODE_PERIOD:
        return key(VkOemPeriod, 0x34);
    case SDL_SCANCODE_SLASH:
        return key(VkOem2, 0x35);
    case SDL_SCANCODE_NONUSBACKSLASH:
        return key(VkOem102, 0x56);
    case SDL_SCANCODE_CAPSLOCK:
        return key(VkCapital, 0x3A);
    case SDL_SCANCODE_F11:
        return key(VkF1 + 10, 0x57);
    case SDL_SCANCODE_F12:
        return key(VkF1 + 11, 0x58);
    case SDL_SCANCODE_PRINTSCREEN:
        return key(VkSnapshot, 0x37, true);
    case SDL_SCANCODE_SCROLLLOCK:
        return key(VkScroll, 0x46);
    case SDL_SCANCODE_PAUSE:
        return key(VkPause, 0x45);
    case SDL_SCANCODE_INSERT:
        return key(VkInsert, 0x52, true);
    case SDL_SCANCODE_HOME:
        return key(VkHome, 0x47, true);
    case SDL_SCANCODE_PAGEUP:
        return key(VkPrior, 0x49, true);
    case SDL_SCANCODE_DELETE:
        return key(VkDelete, 0x53, true);
    case SDL_SCANCODE_END:
        return key(VkEnd, 0x4F, true);
    case SDL_SCANCODE_PAGEDOWN:
        return key(VkNext, 0x51, true);
    case SDL_SCANCODE_RIGHT:
        return key(VkRight, 0x4D, true);
    case SDL_SCANCODE_LEFT:
        return key(VkLeft, 0x4B, true);
    case SDL_SCANCODE_DOWN:
        return key(VkDown, 0x50, true);
    case SDL_SCANCODE_UP:
        return key(VkUp, 0x48, true);
    case SDL_SCANCODE_NUMLOCKCLEAR:
        // Num Lock shares scan code 0x45 with Pause and differs from it only by the extended flag.
        return key(VkNumLock, 0x45, true);
    case SDL_SCANCODE_KP_DIVIDE:
        return key(VkDivide, 0x35, true);
    case SDL_SCANCODE_KP_MULTIPLY:
        return key(VkMultiply, 0x37);
    case SDL_SCANCODE_KP_MINUS:
        return key(VkSubtract, 0x4A);
    case SDL_SCANCODE_KP_PLUS:
        return key(VkAdd, 0x4E);
    case SDL_SCANCODE_KP_ENTER:
        return key(VkReturn, 0x1C, true);
    case SDL_SCANCODE_KP_PERIOD:
        // The pad's decimal key follows the same Num Lock and Shift rule as the pad digits, giving
        // VkDelete outside digit mode, with Delete's scan code but not its extended flag.
        return key((modifiers & Mod::NumLock) && !(modifiers & Mod::Shift) ? VkDecimal : VkDelete, 0x53);
    case SDL_SCANCODE_APPLICATION:
    // Both SDL names for the context-menu key give VkApps.
    case SDL_SCANCODE_MENU:
        return key(VkApps, 0x5D, true);
    case SDL_SCANCODE_LCTRL:
        return key(VkControl, 0x1D);
    case SDL_SCANCODE_RCTRL:
        return key(VkControl, 0x1D, true);
    case SDL_SCANCODE_LSHIFT:
        return key(VkShift, 0x2A);
    case SDL_SCANCODE_RSHIFT:
        return key(VkShift, 0x36); // the one right-hand key without the prefix
    case SDL_SCANCODE_LALT:
        return key(VkMenu, 0x38);
    case SDL_SCANCODE_RALT:
        return key(VkMenu, 0x38, true);
    case SDL_SCANCODE_LGUI:
        return key(VkLWin, 0x5B, true);
    case SDL_SCANCODE_RGUI:
        return key(VkRWin, 0x5C, true);
    default:
        // Keys not listed give virtualKey 0, which mapKey passes through unchanged.
        return {};
    }
}

// Keys whose meaning follows the layout: the letter block and the punctuation around it.
bool followsLayout(int scancode)
{
    // SDL numbers MINUS through SLASH consecutively: minus, equals, both brackets, backslash, the
    // ISO hash key, semicolon, apostrophe, grave, comma, period and slash; digits, the number pad
    // and function keys are outside this set.
    return (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        || (scancode >= SDL_SCANCODE_MINUS && scancode <= SDL_SCANCODE_SLASH)
        || scancode == SDL_SCANCODE_NONUSBACKSLASH;
}

} // namespace

KeyCode mapKey(int sdlScancode, std::int32_t sdlKeycode, std::uint16_t modifiers)
{
    // The physical result supplies the scan code in every case, so only the virtual key ever
    // follows the layout.
    KeyCode physical = physicalKey(sdlScancode, modifiers);
    // Keys without a code and keys outside the layout-dependent set, such as arrows or the number
    // pad, keep their physical meaning whatever the layout.
    if (!physical.virtualKey || !followsLayout(sdlScancode))
        return physical;
    // A layout-dependent key whose keycode is a Latin letter takes that letter: on AZERTY the key
    // at the US A position reports 'q' and gives 'Q' with A's scan code. None of these keys is
    // extended, hence false.
    if (isLatinLetter(sdlKeycode))
        return {letterCode(sdlKeycode), physical.scanCode, false};
    // A Latin layout that puts punctuation on a letter key (AZERTY's comma) gives that punctuation's
    // code; a layout of another script leaves letter keys to their position.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) {
        // Checked only on letter keys; a punctuation key whose layout keycode is some other
        // punctuation keeps its US OEM code.
        if (std::uint16_t oem = oemForCharacter(sdlKeycode))
            return {oem, physical.scanCode, false};
    }
    // A letter key of a non-Latin layout, such as one with a Cyrillic keycode, finds no OEM match
    // and falls back to its US letter.
    return physical;
}

std::uint16_t modifiersFromSdl(unsigned sdlModifiers)
{
    // Each SDL group bit such as KMOD_SHIFT covers the left and the right key, so either side sets
    // the one display bit; SDL bits with no Mod counterpart are dropped.
    std::uint16_t m = 0;
    if (sdlModifiers & KMOD_SHIFT)
        m |= Mod::Shift;
    if (sdlModifiers & KMOD_CTRL)
        m |= Mod::Ctrl;
    if (sdlModifiers & KMOD_ALT)
        m |= Mod::Alt;
    if (sdlModifiers & KMOD_GUI)
        m |= Mod::Gui;
    if (sdlModifiers & KMOD_CAPS)
        m |= Mod::CapsLock;
    if (sdlModifiers & KMOD_NUM)
        m |= Mod::NumLock;
    return m;
}

} // namespace display
