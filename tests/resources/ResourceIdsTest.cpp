// The ids are shared with code that was built against these values, so each must keep its number.
#include "ResourceIds.h"

#include <gtest/gtest.h>

namespace {

// One row per id: its name for the failure message, its value as the header defines it, and the
// number it must keep.
struct Id {
    const char* name;
    int value;
    int expected;
};

TEST(ResourceIds, KeepTheirValues)
{
    // The expected numbers are literals, so changing a value in the header fails here and names
    // that id.
    const Id ids[] = {
        {"IDR_MAINMENU", IDR_MAINMENU, 102},
        {"IDD_ABOUT", IDD_ABOUT, 103},
        {"IDB_TANK_DOWN", IDB_TANK_DOWN, 105},
        {"IDB_TANK_LEFT", IDB_TANK_LEFT, 106},
        {"IDB_TANK_RIGHT", IDB_TANK_RIGHT, 107},
        {"IDB_TANK_UP", IDB_TANK_UP, 108},
        {"ID_HELP_ABOUT", ID_HELP_ABOUT, 40003},
        {"ID_GAME_NEW", ID_GAME_NEW, 40004},
        {"ID_GAME_EXIT", ID_GAME_EXIT, 40005},
        {"ID_GAME_END", ID_GAME_END, 40007},
        {"IDC_LEFT_BUTTON", IDC_LEFT_BUTTON, 10100},
        {"IDC_LEFT_KEY", IDC_LEFT_KEY, 10101},
        {"IDC_UP_BUTTON", IDC_UP_BUTTON, 10102},
        {"IDC_UP_KEY", IDC_UP_KEY, 10103},
        {"IDC_RIGHT_BUTTON", IDC_RIGHT_BUTTON, 10104},
        {"IDC_RIGHT_KEY", IDC_RIGHT_KEY, 10105},
        {"IDC_DOWN_BUTTON", IDC_DOWN_BUTTON, 10106},
        {"IDC_DOWN_KEY", IDC_DOWN_KEY, 10107},
        {"IDC_START_BUTTON", IDC_START_BUTTON, 10110},
    };
    // EXPECT rather than ASSERT, so one run reports every id that changed, not just the first.
    for (const Id& id : ids)
        EXPECT_EQ(id.value, id.expected) << id.name;
}

} // namespace
