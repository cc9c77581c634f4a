// The program on a Wayland desktop, presenting through SDL's Wayland driver.

#include "WaylandSession.h"

namespace e2e {

TEST(WaylandE2eTest, AGameUnderWestonMovesTheTankWithAKeyAndEndsWithExitCodeZero)
{
    WaylandSession wayland;
    // If Weston cannot start, the test is skipped rather than failed, and the compositor's log is
    // given as the reason.
    if (!wayland.running())
        GTEST_SKIP() << "Weston could not be started on Xvfb: " << wayland.log();
    ASSERT_TRUE(wayland.startGame()) << "the program's window did not show under Weston";
    // No window of class brantor on the X server means the program drew only through Wayland,
    // inside Weston's window.
    EXPECT_EQ(outputOf("xdotool search --class '^brantor$' 2>/dev/null"), "")
        << "the program has a window on the X server: it did not use Wayland";

    // On failure, the screen and the compositor's log are saved first, so the message can point to
    // them.
    if (!wayland.startAGame()) {
        saveForLater(screen(), "wayland-start.png");
        FAIL() << "the game did not start; the screen is in wayland-start.png, the window found at "
               << wayland.content().x << "," << wayland.content().y << "; "
               << outputOf("xdotool getmouselocation") << "; " << wayland.keepForLater("wayland-start");
    }
    ASSERT_TRUE(wayland.keyboardOn("Brantor"));
    display::Image right = picture("tank_right");
    // Each press moves ten pixels from x 340, so steps 1, 2 and 3 expect the tank at 350, 360 and
    // 370, at y 410.
    for (int step = 1; step <= 3; ++step) {
        xdo("key d");
        EXPECT_TRUE(wayland.waitFor([&](const display::Image& img) {
            return showsTank(img, right, 340 + 10 * step, 410);
        })) << "press "
            << step << " of D moves the tank ten pixels right";
    }

    ASSERT_TRUE(wayland.chooseMenu(0, 2)); // Выход: the farewell box, wherever the compositor puts it
    // Return reaches the farewell box only once the compositor has given it the keyboard.
    ASSERT_TRUE(wayland.keyboardOn("Благодарим за игру!"));
    xdo("key Return");
    std::optional<int> code = wayland.game().wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
}

} // namespace e2e
