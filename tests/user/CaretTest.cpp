/*
 * Checks the caret by reading back the pixels of a white popup window. It covers the caret's show
 * count, how it inverts the pixels under its rectangle, its blink on the display's clock, and how
 * it survives painting and drawing over it. It also covers clipping to its window's visible client
 * area and its tie to one owner window. `tick` moves the display clock and handles messages so
 * timers run, and `blackIn` counts black pixels to measure what the caret drew. Each test pumps
 * messages before it checks the screen or the timer.
 */
#include "Caret.h"

#include "Input.h"
#include "WindowSystemFixture.h"

#include <climits>

namespace {

// The values compared with what `pixel` returns: the popup starts all kWhite, and a shown caret
// turns the pixels under it kBlack.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

} // namespace

// A white popup window 100 × 60 whose client area is its whole surface.
class CaretTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        // Shown and pumped once here, so the window's first paint is over before any test starts
        // counting pixels.
        m_top = createTop("top", WS_POPUP, 100, 60);
        ShowWindow(m_top, SW_SHOW);
        user::pumpMessages();
    }

    void tick(std::uint32_t ms)
    {
        // Advancing the clock and then handling messages lets any timer due within `ms` run before
        // the next check, such as the caret's 530 ms blink.
        m_display.advance(ms);
        user::pumpMessages();
    }

    // How many pixels of a rectangle are black.
    int blackIn(RECT r)
    {
        int n = 0;
        // Rows and columns run up to but not including right and bottom, so {20, 5, 22, 15} is 2 ×
        // 10 = 20 pixels.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += pixel(m_top, x, y) == kBlack ? 1 : 0;
        return n;
    }

    HWND m_top = nullptr;
};

TEST_F(CaretTest, ShowsAfterAsManyShowsAsHidesAndInvertsItsRectangle)
{
    ASSERT_TRUE(CreateCaret(m_top, nullptr, 2, 10));
    ASSERT_TRUE(SetCaretPos(20, 5));
    user::pumpMessages();
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 0) << "a new caret is hidden";
    // -1 means no timer is pending: a caret that is still hidden does not blink.
    EXPECT_EQ(user::msUntilNextTimer(), -1);

    EXPECT_TRUE(ShowCaret(m_top));
    user::pumpMessages();
    // A 2 × 10 caret at (20, 5) turns exactly the 20 pixels of {20, 5, 22, 15} black.
    EXPECT_EQ(blackIn({20, 5, 22, 15}), 20);
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 20) << "nothing outside the caret changes";

    EXPECT_TRUE(HideCaret(m_top));
    EXPECT_TRUE(HideCaret(nullptr)) << "a null window means the caret's owner";
    // Two hides need two shows, so this show leaves the caret hidden and the next one shows it.
    EXPECT_TRUE(ShowCaret(m_top));
    user::pumpMessages();
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 0) << "hidden twice, shown once";
    EXPECT_TRUE(ShowCaret(m_top));
    user::pumpMessages();
    EXPECT_EQ(blackIn({20, 5, 22, 15}), 20);
}

TEST_F(CaretTest, BlinksOnTheDisplayClock)
{
    CreateCaret(m_top, nullptr, 1, 8);
    SetCaretPos(10, 10);
    ShowCaret(m_top);
    user::pumpMessages();
    // The blink timer is set when the caret shows, with a 530 ms period.
    EXPECT_EQ(user::msUntilNextTimer(), 530);
    EXPECT_EQ(pixel(m_top, 10, 12), kBlack);

    tick(200);
    // After 200 ms, 530 − 200 = 330 ms remain before the first blink.
    EXPECT_EQ(user::msUntilNextTimer(), 330);
    EXPECT_EQ(pixel(m_top, 10, 12), kBlack);
    tick(330);
    // At 530 ms the blink turns the caret off, and pixel (10, 12) is white again.
    EXPECT_EQ(pixel(m_top, 10, 12), kWhite);
    // A further full period turns it back on.
    tick(530);
    EXPECT_EQ(pixel(m_top, 10, 12), kBlack);

    // Moving shows it at once at the new place and starts the blink again.
    tick(530);
    EXPECT_EQ(pixel(m_top, 10, 12), kWhite);
    SetCaretPos(30, 10);
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 30, 12), kBlack);
    // A 1 × 8 caret leaves 8 black pixels, all at the new place and none at (10, 10).
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 8);
    EXPECT_EQ(user::msUntilNextTimer(), 530);
    POINT p {};
    EXPECT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 10);
}

TEST_F(CaretTest, PaintingTheOwnerLeavesNoDroppings)
{
    CreateCaret(m_top, nullptr, 3, 10);
    SetCaretPos(40, 20);
    ShowCaret(m_top);
    user::pumpMessages();
    // A repaint erases the whole client area under the caret.
    InvalidateRect(m_top, nullptr, TRUE);
    user::pumpMessages();
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 30) << "shown again after painting, once";
    // This rectangle ends at x 41, so it covers only part of the 3-wide caret at x 40 to 43.
    RECT part {0, 0, 41, 60};
    InvalidateRect(m_top, &part, TRUE);
    user::pumpMessages();
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 30) << "a paint over part of the caret";
    // The next blink turns the caret off, leaving no black pixel.
    tick(530);
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 0);
    InvalidateRect(m_top, nullptr, TRUE);
    user::pumpMessages();
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 0) << "a caret blinked off stays off through a paint";
    // This blink turns the caret back on, so DestroyCaret must remove a shown caret's pixels.
    tick(530);
    EXPECT_TRUE(DestroyCaret());
    user::pumpMessages();
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 0);
    // Destroying the caret also stops its blink timer.
    EXPECT_EQ(user::msUntilNextTimer(), -1);
}

TEST_F(CaretTest, DrawingOverTheShownCaretCoversIt)
{
    CreateCaret(m_top, nullptr, 2, 10);
    SetCaretPos(40, 20);
    ShowCaret(m_top);
    user::pumpMessages();
    ASSERT_EQ(blackIn({0, 0, 100, 60}), 20);
    // The client area was filled white before the caret went on: the fill must not take the caret's
    // pixels for the white they were.
    HDC dc = GetDC(m_top);
    RECT all {0, 0, 100, 60};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(m_top, dc);
    user::pumpMessages();
    // After the fill and the pump, no black pixel remains anywhere in the window.
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 0);
}

TEST_F(CaretTest, StaysInsideItsWindowsVisibleClientArea)
{
    HWND child = createChild("child", m_top, {10, 10, 40, 30});
    createChild("cover", m_top, {30, 10, 50, 30}); // created later, so above
    user::pumpMessages();
    CreateCaret(child, nullptr, 40, 5);
    // In the child's coordinates the caret spans x −5 to 35 and y 2 to 7, which is x 5 to 45 and y
    // 12 to 17 on the top window; the child's client area cuts that to x 10 to 40 and the cover to
    // 10 to 30, 20 × 5 pixels.
    SetCaretPos(-5, 2);
    ShowCaret(child);
    user::pumpMessages();
    // The child's client area runs from 10 to 40; the sibling above covers 30 to 50.
    EXPECT_EQ(blackIn({0, 0, 100, 60}), 20 * 5);
    EXPECT_EQ(blackIn({10, 12, 30, 17}), 20 * 5);
}

TEST_F(CaretTest, BelongsToOneWindowAndDiesWithIt)
{
    HWND other = createChild("other", m_top, {50, 0, 100, 60});
    EXPECT_FALSE(ShowCaret(m_top)) << "no caret yet";
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(DestroyCaret());
    POINT p {};
    EXPECT_FALSE(GetCaretPos(&p));
    // CreateCaret with no window fails.
    EXPECT_FALSE(CreateCaret(nullptr, nullptr, 1, 1));

    ASSERT_TRUE(CreateCaret(other, nullptr, 1, 5));
    EXPECT_FALSE(ShowCaret(m_top)) << "someone else's caret";
    EXPECT_FALSE(HideCaret(m_top));
    EXPECT_TRUE(ShowCaret(other));
    // A second caret replaces the first, and its old picture goes.
    SetCaretPos(5, 5);
    user::pumpMessages();
    // `other` starts at x 50, so the caret at (5, 5) in its coordinates is at x 55 on the top
    // window, and row 7 lies inside its 5-pixel height.
    EXPECT_EQ(pixel(m_top, 55, 7), kBlack);
    ASSERT_TRUE(CreateCaret(m_top, nullptr, 1, 5));
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 55, 7), kWhite);
    // `other` lost the caret to m_top, so it may no longer show it.
    EXPECT_FALSE(ShowCaret(other));

    ShowCaret(m_top);
    // Destroying the owner takes the caret with it: no blink timer remains, and the position can
    // no longer be read.
    DestroyWindow(m_top);
    EXPECT_EQ(user::msUntilNextTimer(), -1);
    EXPECT_FALSE(GetCaretPos(&p));
}

TEST_F(CaretTest, OddSizesAndPlacesAreHarmless)
{
    struct Case {
        int width, height, x, y;
    };
    // Empty and negative sizes, sizes where position plus size passes INT_MAX, and a caret a
    // million wide that reaches in from far to the left, ending at x 10.
    const Case cases[] = {
        {0, 0, 0, 0},
        {-5, -5, 3, 3},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {1000000, 1, -999990, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        ASSERT_TRUE(CreateCaret(m_top, nullptr, c.width, c.height));
        SetCaretPos(c.x, c.y);
        ShowCaret(m_top);
        // Two blink periods turn the caret off and on again, and after DestroyCaret no black pixel
        // may be left, whatever was drawn.
        tick(530);
        tick(530);
        DestroyCaret();
        user::pumpMessages();
        EXPECT_EQ(blackIn({0, 0, 100, 60}), 0);
    }
}
