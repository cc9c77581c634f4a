// The program on a Wayland desktop, presenting through SDL's Wayland driver.

#include "WaylandSession.h"

namespace e2e {

TEST(WaylandE2eTest, AGameUnderWestonMovesTheTankWithAKeyAndEndsWithExitCodeZero)
{
    WaylandSession wayland;
    if (!wayland.running())
        GTEST_SKIP() << "Weston could not be started on Xvfb: " << wayland.log();
    ASSERT_TRUE(wayland.startGame()) << "the program's window did not show under Weston";
    EXPECT_EQ(outputOf("xdotool search --class '^brantor$' 2>/dev/null"), "")
        << "the program has a window on the X server: it did not use Wayland";

    if (!wayland.startAGame()) {
        saveForLater(screen(), "wayland-start.png");
        FAIL() << "the game did not start; the screen is in wayland-start.png, the window found at "
               << wayland.content().x << "," << wayland.content().y << "; "
               << outputOf("xdotool getmouselocation");
    }
    for (int i = 0; i < 3; ++i) {
        xdo("key d");
        std::this_thread::sleep_for(100ms);
    }
    display::Image right = picture("tank_right");
    EXPECT_TRUE(wayland.waitFor([&](const display::Image& img) { return showsTank(img, right, 370, 410); }))
        << "three presses of D move the tank thirty pixels right";

    ASSERT_TRUE(wayland.chooseMenu(0, 2)); // Выход, then the farewell box takes the key
    // Where the compositor puts the box is its own choice: Enter is pressed until the box has taken it
    // (one that comes before the box reaches the main window, which has no use for it).
    std::optional<int> code;
    for (int i = 0; i < 25 && !code; ++i) {
        xdo("key Return");
        code = wayland.game().wait(200ms);
    }
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
}

} // namespace e2e
