#pragma once

// A key from the low-level keyboard hook as a toolkit tells the registry of it (a DeviceEvent): the X
// keysym of a US keyboard, the X keycode of the key (evdev's code plus 8), the X modifier mask held
// before the key, the time, and the text a screen reader echoes or the keysym's name.

#include "User.h"

#include <cstdint>
#include <string>

namespace atspi {

// The X modifier bits a toolkit reports.
namespace XMod {
inline constexpr std::uint16_t Shift = 1 << 0;
inline constexpr std::uint16_t Lock = 1 << 1; // Caps Lock on
inline constexpr std::uint16_t Control = 1 << 2;
inline constexpr std::uint16_t Mod1 = 1 << 3; // Alt
inline constexpr std::uint16_t Mod2 = 1 << 4; // Num Lock on
inline constexpr std::uint16_t Mod4 = 1 << 6; // the Windows keys (Super)
} // namespace XMod

// What is held and locked as the key comes, before it changes anything.
struct KeyboardState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
    bool capsLock = false;
    bool numLock = false;
};

struct DeviceEvent {
    std::uint32_t type = 0; // 0 pressed, 1 released
    std::int32_t keysym = 0;
    std::int16_t keycode = 0;
    std::int16_t modifiers = 0;
    std::int32_t timestamp = 0;
    std::string text; // the character typed, or the keysym's name
    bool isText = true; // toolkits say true for every key
};

// The keyboard's state as the window system tells it (GetKeyState).
KeyboardState currentKeyboardState();

// The event for a key the hook was given: wParam is the keyboard message, the state as it was before.
// Keys of no code (vkCode 0) give keysym 0, named "".
DeviceEvent deviceEventFor(WPARAM message, const KBDLLHOOKSTRUCT& key, const KeyboardState& state);

// The X keycode of a key by its set-1 scan code and extended flag (keys with the E0 prefix); 0 for none.
std::int16_t xKeycodeOf(DWORD scanCode, bool extended, DWORD vkCode);

} // namespace atspi
