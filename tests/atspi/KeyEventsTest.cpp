// A key as the bridge tells the registry of it, against what a GTK 3 program sent the registry for the
// same keys (watched with dbus-monitor under Xvfb with a US layout, Orca listening): the keysym, the X
// keycode, the modifier mask held before the key and the text.

#include "KeyEvents.h"

#include <gtest/gtest.h>

namespace {

using atspi::DeviceEvent;
using atspi::KeyboardState;

struct KeyCase {
    const char* name;
    DWORD vk;
    DWORD scan;
    bool extended;
    KeyboardState state;
    std::int32_t keysym;
    std::int16_t keycode;
    std::int16_t modifiers;
    const char* text;
};

constexpr KeyboardState kNone {};
constexpr KeyboardState kShift {true, false, false, false, false, false};
constexpr KeyboardState kControl {false, true, false, false, false, false};
constexpr KeyboardState kAlt {false, false, true, false, false, false};
constexpr KeyboardState kSuper {false, false, false, true, false, false};
constexpr KeyboardState kNumLock {false, false, false, false, false, true};
constexpr KeyboardState kCapsNumLock {false, false, false, false, true, true};
constexpr KeyboardState kControlNumLock {false, true, false, false, false, true};
constexpr KeyboardState kAltNumLock {false, false, true, false, false, true};

const KeyCase kKeys[] = {
    {"a", 'A', 0x1E, false, kNone, 97, 38, 0, "a"},
    {"B with Shift", 'B', 0x30, false, kShift, 66, 56, 1, "B"},
    {"a with Caps Lock", 'A', 0x1E, false, kCapsNumLock, 65, 38, 18, "A"},
    {"a with Control", 'A', 0x1E, false, kControlNumLock, 97, 38, 20, "a"},
    {"x with Alt", 'X', 0x2D, false, kAltNumLock, 120, 53, 24, "x"},
    {"h", 'H', 0x23, false, kNone, 104, 43, 0, "h"},
    {"1", '1', 0x02, false, kNone, 49, 10, 0, "1"},
    {"0", '0', 0x0B, false, kNone, 48, 19, 0, "0"},
    {"minus", 0xBD, 0x0C, false, kNone, 45, 20, 0, "-"},
    {"equal", 0xBB, 0x0D, false, kNone, 61, 21, 0, "="},
    {"bracketleft", 0xDB, 0x1A, false, kNone, 91, 34, 0, "["},
    {"bracketright", 0xDD, 0x1B, false, kNone, 93, 35, 0, "]"},
    {"backslash", 0xDC, 0x2B, false, kNone, 92, 51, 0, "\\"},
    {"semicolon", 0xBA, 0x27, false, kNone, 59, 47, 0, ";"},
    {"apostrophe", 0xDE, 0x28, false, kNone, 39, 48, 0, "'"},
    {"grave", 0xC0, 0x29, false, kNone, 96, 49, 0, "`"},
    {"comma", 0xBC, 0x33, false, kNone, 44, 59, 0, ","},
    {"period", 0xBE, 0x34, false, kNone, 46, 60, 0, "."},
    {"slash", 0xBF, 0x35, false, kNone, 47, 61, 0, "/"},
    {"less, Shift and comma", 0xBC, 0x33, false, kShift, 60, 59, 1, "<"},
    {"space", VK_SPACE, 0x39, false, kNumLock, 32, 65, 16, "space"},
    {"Return", VK_RETURN, 0x1C, false, kNumLock, 65293, 36, 16, "Return"},
    {"KP_Enter", VK_RETURN, 0x1C, true, kNone, 65421, 104, 0, "KP_Enter"},
    {"Escape", VK_ESCAPE, 0x01, false, kNone, 65307, 9, 0, "Escape"},
    {"BackSpace", VK_BACK, 0x0E, false, kNumLock, 65288, 22, 16, "BackSpace"},
    {"Tab", VK_TAB, 0x0F, false, kNumLock, 65289, 23, 16, "Tab"},
    {"F1", 0x70, 0x3B, false, kNumLock, 65470, 67, 16, "F1"},
    {"F10", 0x79, 0x44, false, kNone, 65479, 76, 0, "F10"},
    {"F12", 0x7B, 0x58, false, kNone, 65481, 96, 0, "F12"},
    {"Insert, Orca's modifier", VK_INSERT, 0x52, true, kNone, 65379, 118, 0, "Insert"},
    {"Delete", VK_DELETE, 0x53, true, kNumLock, 65535, 119, 16, "Delete"},
    {"Home", VK_HOME, 0x47, true, kNumLock, 65360, 110, 16, "Home"},
    {"End", VK_END, 0x4F, true, kNone, 65367, 115, 0, "End"},
    {"Page_Up", VK_PRIOR, 0x49, true, kNone, 65365, 112, 0, "Page_Up"},
    {"Page_Down", VK_NEXT, 0x51, true, kNone, 65366, 117, 0, "Page_Down"},
    {"Up", VK_UP, 0x48, true, kNumLock, 65362, 111, 16, "Up"},
    {"Down", VK_DOWN, 0x50, true, kNone, 65364, 116, 0, "Down"},
    {"Left", VK_LEFT, 0x4B, true, kNumLock, 65361, 113, 16, "Left"},
    {"Right", VK_RIGHT, 0x4D, true, kNone, 65363, 114, 0, "Right"},
    {"KP_End, Num Lock off", VK_END, 0x4F, false, kNone, 65436, 87, 0, "KP_End"},
    {"KP_Home", VK_HOME, 0x47, false, kNone, 65429, 79, 0, "KP_Home"},
    {"KP_Insert", VK_INSERT, 0x52, false, kNone, 65438, 90, 0, "KP_Insert"},
    {"KP_Delete", VK_DELETE, 0x53, false, kNone, 65439, 91, 0, "KP_Delete"},
    {"KP_1, Num Lock on", 0x61, 0x4F, false, kNumLock, 65457, 87, 16, "1"},
    {"KP_Divide", 0x6F, 0x35, true, kNone, 65455, 106, 0, "/"},
    {"KP_Multiply", 0x6A, 0x37, false, kNone, 65450, 63, 0, "*"},
    {"KP_Subtract", 0x6D, 0x4A, false, kNone, 65453, 82, 0, "-"},
    {"KP_Add", 0x6B, 0x4E, false, kNumLock, 65451, 86, 16, "+"},
    {"Num_Lock", VK_NUMLOCK, 0x45, true, kNone, 65407, 77, 0, "Num_Lock"},
    {"Caps_Lock", VK_CAPITAL, 0x3A, false, kNumLock, 65509, 66, 16, "Caps_Lock"},
    {"Caps_Lock released, on", VK_CAPITAL, 0x3A, false, kCapsNumLock, 65509, 66, 18, "Caps_Lock"},
    {"Scroll_Lock", 0x91, 0x46, false, kNone, 65300, 78, 0, "Scroll_Lock"},
    {"Pause", 0x13, 0x45, false, kNone, 65299, 127, 0, "Pause"},
    {"Print", 0x2C, 0x37, true, kNone, 65377, 107, 0, "Print"},
    {"Menu", VK_APPS, 0x5D, true, kNone, 65383, 135, 0, "Menu"},
    {"Shift_L", VK_SHIFT, 0x2A, false, kNone, 65505, 50, 0, "Shift_L"},
    {"Shift_L released", VK_SHIFT, 0x2A, false, kShift, 65505, 50, 1, "Shift_L"},
    {"Shift_R", VK_SHIFT, 0x36, false, kShift, 65506, 62, 1, "Shift_R"},
    {"Shift_R by its own code", VK_RSHIFT, 0x36, false, kShift, 65506, 62, 1, "Shift_R"},
    {"Control_L", VK_CONTROL, 0x1D, false, kNone, 65507, 37, 0, "Control_L"},
    {"Control_R", VK_CONTROL, 0x1D, true, kControl, 65508, 105, 4, "Control_R"},
    {"Alt_L", VK_MENU, 0x38, false, kNone, 65513, 64, 0, "Alt_L"},
    {"Alt_R", VK_MENU, 0x38, true, kAlt, 65514, 108, 8, "Alt_R"},
    {"Super_L", 0x5B, 0x5B, true, kNone, 65515, 133, 0, "Super_L"},
    {"Super_L released", 0x5B, 0x5B, true, kSuper, 65515, 133, 64, "Super_L"},
    {"Super_R", 0x5C, 0x5C, true, kSuper, 65516, 134, 64, "Super_R"},
};

TEST(KeyEventsTest, KeysAreToldAsAGtkProgramTellsThem)
{
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        KBDLLHOOKSTRUCT info {k.vk, k.scan, k.extended ? LLKHF_EXTENDED : 0u, 8315459, 0};
        DeviceEvent down = atspi::deviceEventFor(WM_KEYDOWN, info, k.state);
        EXPECT_EQ(down.type, 0u);
        EXPECT_EQ(down.keysym, k.keysym);
        EXPECT_EQ(down.keycode, k.keycode);
        EXPECT_EQ(down.modifiers, k.modifiers);
        EXPECT_EQ(down.timestamp, 8315459);
        EXPECT_EQ(down.text, k.text);
        EXPECT_TRUE(down.isText);
        info.flags |= LLKHF_UP;
        DeviceEvent up = atspi::deviceEventFor(WM_KEYUP, info, k.state);
        EXPECT_EQ(up.type, 1u);
        EXPECT_EQ(up.keysym, k.keysym);
    }
}

// With Alt the keys come as system keys, and go up as such.
TEST(KeyEventsTest, SystemKeysArePressesAndReleasesAlike)
{
    KBDLLHOOKSTRUCT info {'X', 0x2D, LLKHF_ALTDOWN, 1, 0};
    EXPECT_EQ(atspi::deviceEventFor(WM_SYSKEYDOWN, info, kAlt).type, 0u);
    info.flags |= LLKHF_UP;
    EXPECT_EQ(atspi::deviceEventFor(WM_SYSKEYUP, info, kAlt).type, 1u);
}

} // namespace
