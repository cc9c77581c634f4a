/*
 * Checks how SDL key input becomes the platform's key codes. mapKey takes a raw SDL scancode, the
 * layout's keycode and the held modifiers, and returns a virtual key, a scan code and an extended
 * flag. modifiersFromSdl folds SDL's modifier mask into display::Mod bits. Each row of the case
 * list is one key press with its expected codes, and rows share no state, so their order does not
 * matter. The rows cover the US layout, the keypad in each Num Lock state, the modifier keys
 * themselves, and the Russian and AZERTY layouts.
 */
#include "KeyMap.h"

#include "Display.h"

#include <SDL2/SDL_keycode.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

using display::mapKey;
namespace Mod = display::Mod;

// A short alias so the keypad rows stay compact. Num Lock decides whether a keypad key gives a
// digit code or a navigation code, as the paired "on" and "off" keypad rows below show.
constexpr std::uint16_t NumLock = Mod::NumLock;

// One key press and the codes it must produce. The last three fields are the expected output; a
// row expecting all zeros and no extended flag stands for a key with no platform code.
struct KeyCase {
    const char* name;
    int scancode; // an SDL_Scancode, or a value SDL does not know
    std::int32_t keycode; // what the layout gives for the key
    // These are display::Mod bits, not SDL's KMOD mask. In the rows, Shift and Caps Lock leave a
    // letter's codes unchanged, while Shift together with Num Lock turns keypad 8 into the same
    // codes as keypad 8 with Num Lock off.
    std::uint16_t modifiers;
    std::uint16_t virtualKey;
    // The expected scan code follows the physical key even where the virtual key follows the
    // layout. For example, the AZERTY A row keeps the US Q row's scan code but takes the US A
    // row's virtual key.
    std::uint16_t scanCode;
    // Left and right Ctrl, and left and right Alt, expect the same virtual key and scan code, so
    // this flag is the only thing that tells them apart.
    bool extended;
};

// US layout unless the name says otherwise.
const std::vector<KeyCase> kKeys = {
    {"A", SDL_SCANCODE_A, SDLK_a, 0, 0x41, 0x1E, false},
    {"Z", SDL_SCANCODE_Z, SDLK_z, 0, 0x5A, 0x2C, false},
    {"M", SDL_SCANCODE_M, SDLK_m, 0, 0x4D, 0x32, false},
    {"Shift and Caps Lock keep the letter", SDL_SCANCODE_Q, SDLK_q, Mod::Shift | Mod::CapsLock, 0x51, 0x10,
        false},
    {"0", SDL_SCANCODE_0, SDLK_0, 0, 0x30, 0x0B, false},
    {"1", SDL_SCANCODE_1, SDLK_1, 0, 0x31, 0x02, false},
    {"9", SDL_SCANCODE_9, SDLK_9, Mod::Shift, 0x39, 0x0A, false},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0x20, 0x39, false},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x0D, 0x1C, false},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x1B, 0x01, false},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0x08, 0x0E, false},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, 0x09, 0x0F, false},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 0x25, 0x4B, true},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, 0x26, 0x48, true},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0x27, 0x4D, true},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, NumLock, 0x28, 0x50, true},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, 0x2D, 0x52, true},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, 0x2E, 0x53, true},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, 0x24, 0x47, true},
    {"End", SDL_SCANCODE_END, SDLK_END, 0, 0x23, 0x4F, true},
    {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, 0x21, 0x49, true},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, 0x22, 0x51, true},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, 0x70, 0x3B, false},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, 0x79, 0x44, false},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, 0x7A, 0x57, false},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, 0x7B, 0x58, false},
    {"F13", SDL_SCANCODE_F13, SDLK_F13, 0, 0x7C, 0x64, false},
    {"F23", SDL_SCANCODE_F23, SDLK_F23, 0, 0x86, 0x6E, false},
    {"F24", SDL_SCANCODE_F24, SDLK_F24, 0, 0x87, 0x76, false},
    {"keypad 0, Num Lock on", SDL_SCANCODE_KP_0, SDLK_KP_0, NumLock, 0x60, 0x52, false},
    {"keypad 1, Num Lock on", SDL_SCANCODE_KP_1, SDLK_KP_1, NumLock, 0x61, 0x4F, false},
    {"keypad 5, Num Lock on", SDL_SCANCODE_KP_5, SDLK_KP_5, NumLock, 0x65, 0x4C, false},
    {"keypad 9, Num Lock on", SDL_SCANCODE_KP_9, SDLK_KP_9, NumLock, 0x69, 0x49, false},
    {"keypad ., Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, NumLock, 0x6E, 0x53, false},
    {"keypad 0, Num Lock off", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, 0x2D, 0x52, false},
    {"keypad 1, Num Lock off", SDL_SCANCODE_KP_1, SDLK_KP_1, 0, 0x23, 0x4F, false},
    {"keypad 2, Num Lock off", SDL_SCANCODE_KP_2, SDLK_KP_2, 0, 0x28, 0x50, false},
    {"keypad 3, Num Lock off", SDL_SCANCODE_KP_3, SDLK_KP_3, 0, 0x22, 0x51, false},
    {"keypad 4, Num Lock off", SDL_SCANCODE_KP_4, SDLK_KP_4, 0, 0x25, 0x4B, false},
    {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, 0x0C, 0x4C, false},
    {"keypad 6, Num Lock off", SDL_SCANCODE_KP_6, SDLK_KP_6, 0, 0x27, 0x4D, false},
    {"keypad 7, Num Lock off", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, 0x24, 0x47, false},
    {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, 0x26, 0x48, false},
    {"keypad 9, Num Lock off", SDL_SCANCODE_KP_9, SDLK_KP_9, 0, 0x21, 0x49, false},
    {"keypad ., Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, 0x2E, 0x53, false},
    {"keypad 8 with Shift navigates", SDL_SCANCODE_KP_8, SDLK_KP_8, NumLock | Mod::Shift, 0x26, 0x48, false},
    {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, NumLock, 0x6A, 0x37, false},
    {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, 0x6B, 0x4E, false},
    {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, NumLock, 0x6D, 0x4A, false},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, NumLock, 0x6F, 0x35, true},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0x0D, 0x1C, true},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, 0x13, 0x45, false},
    {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, 0x2C, 0x37, true},
    {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, 0x14, 0x3A, false},
    {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, NumLock, 0x90, 0x45, true},
    {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0, 0x91, 0x46, false},
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, Mod::Shift, 0x10, 0x2A, false},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, Mod::Shift, 0x10, 0x36, false},
    {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, Mod::Ctrl, 0x11, 0x1D, false},
    {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, Mod::Ctrl, 0x11, 0x1D, true},
    {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, Mod::Alt, 0x12, 0x38, false},
    {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, Mod::Alt, 0x12, 0x38, true},
    {"right Alt as AltGr", SDL_SCANCODE_RALT, SDLK_MODE, 0, 0x12, 0x38, true},
    {"left Windows", SDL_SCANCODE_LGUI, SDLK_LGUI, Mod::Gui, 0x5B, 0x5B, true},
    {"right Windows", SDL_SCANCODE_RGUI, SDLK_RGUI, Mod::Gui, 0x5C, 0x5C, true},
    {"Menu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, 0x5D, 0x5D, true},
    {";", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, 0xBA, 0x27, false},
    {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, 0xBB, 0x0D, false},
    {",", SDL_SCANCODE_COMMA, SDLK_COMMA, 0, 0xBC, 0x33, false},
    {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, 0xBD, 0x0C, false},
    {".", SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0, 0xBE, 0x34, false},
    {"/", SDL_SCANCODE_SLASH, SDLK_SLASH, Mod::Shift, 0xBF, 0x35, false},
    {"`", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0, 0xC0, 0x29, false},
    {"[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0, 0xDB, 0x1A, false},
    {"\\", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0, 0xDC, 0x2B, false},
    {"]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0, 0xDD, 0x1B, false},
    {"'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0, 0xDE, 0x28, false},
    {"102nd key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, 0xE2, 0x56, false},
    // Russian: keycodes are Cyrillic letters, so letters come from the key's place.
    {"Russian Ф", SDL_SCANCODE_A, 0x0444, 0, 0x41, 0x1E, false},
    {"Russian Й with Shift", SDL_SCANCODE_Q, 0x0439, Mod::Shift, 0x51, 0x10, false},
    {"Russian Я", SDL_SCANCODE_Z, 0x044F, Mod::CapsLock, 0x5A, 0x2C, false},
    {"Russian Ж on ;", SDL_SCANCODE_SEMICOLON, 0x0436, 0, 0xBA, 0x27, false},
    {"Russian Б on ,", SDL_SCANCODE_COMMA, 0x0431, 0, 0xBC, 0x33, false},
    {"Russian Ё on `", SDL_SCANCODE_GRAVE, 0x0451, 0, 0xC0, 0x29, false},
    {"Russian . on /", SDL_SCANCODE_SLASH, '.', 0, 0xBF, 0x35, false},
    {"Russian 1", SDL_SCANCODE_1, SDLK_1, 0, 0x31, 0x02, false},
    // AZERTY: Latin letters follow the layout, digits the key.
    {"AZERTY A at US Q", SDL_SCANCODE_Q, 'a', 0, 0x41, 0x10, false},
    {"AZERTY Q at US A", SDL_SCANCODE_A, 'q', 0, 0x51, 0x1E, false},
    {"AZERTY Z at US W", SDL_SCANCODE_W, 'z', 0, 0x5A, 0x11, false},
    {"AZERTY M at US ;", SDL_SCANCODE_SEMICOLON, 'm', 0, 0x4D, 0x27, false},
    {"AZERTY , at US M", SDL_SCANCODE_M, ',', 0, 0xBC, 0x32, false},
    {"AZERTY & at US 1", SDL_SCANCODE_1, '&', 0, 0x31, 0x02, false},
    {"AZERTY é at US 2", SDL_SCANCODE_2, 0xE9, 0, 0x32, 0x03, false},
    {"a Latin keycode does not move the keypad", SDL_SCANCODE_KP_1, 'a', NumLock, 0x61, 0x4F, false},
    {"a key without a code", SDL_SCANCODE_MUTE, SDLK_MUTE, 0, 0, 0, false},
    {"an unknown scancode", 9999, 0, 0, 0, 0, false},
    {"a negative scancode", -1, 'a', 0, 0, 0, false},
};

// Both the result and the expectation are printed in the same format before comparing. A failing
// row then shows all three fields in hex next to its name, not just an unequal struct.
TEST(KeyMapTest, KeysGiveThePlatformCodes)
{
    // EXPECT_STREQ does not stop the loop, so every row is checked even after one fails.
    for (const KeyCase& c : kKeys) {
        // The scancode goes in as a plain int. The rows with 9999 and -1 must come back with zero
        // codes and no extended flag, even when the keycode is the Latin 'a'.
        display::KeyCode k = mapKey(c.scancode, c.keycode, c.modifiers);
        // snprintf truncates rather than overruns if the text is ever longer than this buffer.
        char got[64];
        std::snprintf(
            got, sizeof got, "vk 0x%02X scan 0x%02X%s", k.virtualKey, k.scanCode, k.extended ? " ext" : "");
        char want[64];
        std::snprintf(
            want, sizeof want, "vk 0x%02X scan 0x%02X%s", c.virtualKey, c.scanCode, c.extended ? " ext" : "");
        EXPECT_STREQ(got, want) << c.name;
    }
}

// Left and right SDL variants map to one Mod bit each, and Num Lock and Caps Lock carry across. In
// the last case SDL's mode and scroll bits together yield 0.
TEST(KeyMapTest, SdlModifiersBecomeDisplayModifiers)
{
    struct Case {
        unsigned sdl;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, Mod::Shift},
        {KMOD_RSHIFT, Mod::Shift},
        {KMOD_RCTRL, Mod::Ctrl},
        {KMOD_LALT | KMOD_NUM, Mod::Alt | Mod::NumLock},
        {KMOD_RGUI | KMOD_CAPS, Mod::Gui | Mod::CapsLock},
        {KMOD_MODE | KMOD_SCROLL, 0},
    };
    // The mask is printed in hex, so a combined mask such as KMOD_LALT | KMOD_NUM stays readable
    // on failure.
    for (const Case& c : cases)
        EXPECT_EQ(display::modifiersFromSdl(c.sdl), c.expected) << "SDL modifiers 0x" << std::hex << c.sdl;
}

} // namespace
