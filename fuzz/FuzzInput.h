#pragma once

// The byte format of a fuzz input: a sequence of actions, each a kind byte and its operands. Missing
// operand bytes read as zero, so every byte string is a valid input. Multi-byte numbers are little-endian.

#include <cstdint>

namespace fuzz {

enum class Action : std::uint8_t {
    KeyDown, // key operands
    KeyUp, // key operands
    KeyPress, // key operands, count, count UTF-16 units typed with it (2 bytes each)
    Text, // count, count UTF-16 units (2 bytes each)
    Click, // target, place, button, modifiers
    DoubleClick, // target, place, button, modifiers, gap: two clicks within gap % 101 ms
    Drag, // target, place, place, steps, button
    Move, // target, place
    Wheel, // target, place, steps (signed byte)
    Resize, // target, width (2 bytes), height (2 bytes): each side, see kSideExact
    Minimize, // target
    Restore, // target
    Focus, // target
    Close, // target
    Clipboard, // count, count UTF-16 units (2 bytes each)
    Advance, // milliseconds (2 bytes), scale: ×1, ×10, ×1000 or ×65536
    Expose, // target
    Quit, // no operands
    Menu, // popup, item: the title of a popup of the main window's menu bar, then item % 4 of its popup
    Count,
};

// Key operands: virtual key, modifiers, flags, scan code. Flags: bit 0 repeat, bit 1 extended, bit 2 a
// high byte of the virtual key follows.
inline constexpr std::uint8_t kKeyRepeat = 1;
inline constexpr std::uint8_t kKeyExtended = 2;
inline constexpr std::uint8_t kKeyWide = 4;

// A side of a resize with this bit set is the rest modulo 8193; without it, the value modulo 1024, so
// that most windows stay small enough to repaint quickly.
inline constexpr std::uint16_t kSideExact = 0x8000;

// Which native window an event goes to.
enum class Target : std::uint8_t {
    Main, // the main window
    Top, // the window on top of the stacking order
    Unknown, // an id no window has
    // from here on: the window at index (value − Indexed) of the stacking order, modulo its length
    Indexed,
};

// Where a mouse event lands, followed by its coordinates.
enum class Place : std::uint8_t {
    MenuBar, // x, y: window coordinates x, y % 20
    Popup, // x, y: the screen point x, 20 + y from the main window's corner, where the bar's popups open
    Panel, // x, y: the setup panel and a margin around it, scaled to bytes
    Client, // x, y: signed 16-bit client coordinates of the main window
    Window, // x, y: 16-bit window coordinates modulo the window's size plus one
    Wild, // x, y: any 32-bit window coordinates
    Count,
};

} // namespace fuzz
