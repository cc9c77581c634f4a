// Points anywhere in the 32-bit range: presses there and conversions of them pin at the range's edge
// instead of overflowing.

#include "WindowSystemFixture.h"

#include <climits>

namespace {

// The shared fixture is all these tests need.
class PointRangeTest : public WindowSystemTest { };

TEST_F(PointRangeTest, PressesFarApartAtTheEndsOfTheRangeAreSinglePresses)
{
    HWND top = createTop("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    user::pumpMessages();
    startLog();
    logOnly({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK});
    // Each point gets a press and a release at (x,x). Successive points differ by up to about 4
    // billion, which is beyond the 32-bit range, so a distance check that overflowed could take
    // two presses as one double click.
    for (int x : {-2000000000, 2000000000, INT_MAX, INT_MIN}) {
        display::Event e = event(display::EventType::MouseDown, top);
        e.position = {x, x};
        m_display.push(e);
        e.type = display::EventType::MouseUp;
        m_display.push(e);
    }
    user::pumpMessages();
    // Exactly four presses and no double-click messages are expected.
    ASSERT_EQ(log().size(), 4u) << "one press for each";
    for (const LoggedMessage& m : log())
        EXPECT_TRUE(m.message == WM_LBUTTONDOWN || m.message == WM_NCLBUTTONDOWN) << m;
}

TEST_F(PointRangeTest, ConversionsPinAtTheEdgeOfTheRange)
{
    HWND top = createTop("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    POINT origin {0, 0};
    ASSERT_TRUE(ClientToScreen(top, &origin));
    // The client origin must be positive, so adding it to INT_MAX would overflow if results were
    // not pinned.
    ASSERT_GT(origin.x, 0);
    ASSERT_GT(origin.y, 0);

    struct Case {
        POINT in;
        bool toScreen;
        POINT out;
    };
    // Moving toward the edge pins there: INT_MAX to the screen stays INT_MAX. Moving away from the
    // edge just adds or subtracts: INT_MIN to the screen becomes INT_MIN plus the origin.
    const Case cases[] = {
        {{INT_MAX, INT_MAX}, true, {INT_MAX, INT_MAX}},
        {{INT_MIN, INT_MIN}, true, {INT_MIN + origin.x, INT_MIN + origin.y}},
        {{INT_MIN, INT_MIN}, false, {INT_MIN, INT_MIN}},
        {{INT_MAX, INT_MAX}, false, {INT_MAX - origin.x, INT_MAX - origin.y}},
        {{5, 7}, true, {5 + origin.x, 7 + origin.y}},
        {{5, 7}, false, {5 - origin.x, 7 - origin.y}},
    };
    for (const Case& c : cases) {
        POINT p = c.in;
        ASSERT_TRUE(c.toScreen ? ClientToScreen(top, &p) : ScreenToClient(top, &p));
        EXPECT_EQ(p.x, c.out.x) << c.in.x << (c.toScreen ? " to the screen" : " to the client");
        EXPECT_EQ(p.y, c.out.y) << c.in.y << (c.toScreen ? " to the screen" : " to the client");
    }
}

} // namespace
