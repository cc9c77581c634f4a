#pragma once

// SDL's view of a key (physical scancode, layout keycode, modifier state) turned into the platform's
// virtual-key code and set-1 scan code. Pure functions, so they are tested without SDL running.

#include <cstdint>

namespace display {

struct KeyCode {
    std::uint16_t virtualKey = 0; // 0: a key the platform has no code for
    std::uint16_t scanCode = 0; // set-1 make code without the E0 prefix
    bool extended = false; // the E0 prefix: right-hand modifiers, the navigation block, ...
};

// sdlScancode is an SDL_Scancode, sdlKeycode an SDL_Keycode of the active layout, modifiers are
// display::Mod bits (Num Lock decides what the number pad gives).
KeyCode mapKey(int sdlScancode, std::int32_t sdlKeycode, std::uint16_t modifiers);

// SDL_Keymod bits to display::Mod bits.
std::uint16_t modifiersFromSdl(unsigned sdlModifiers);

} // namespace display
