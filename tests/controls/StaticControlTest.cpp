/*
 * Checks how STATIC controls paint and behave on a shown 200 by 100 popup: the button-face
 * background when the parent returns no brush, left, centred and right placement, wrapping at
 * words, colours chosen through WM_CTLCOLORSTATIC, hit-testing and clicks, and redraw after new
 * text or a new font. Each test creates its label with createStatic, pumps messages so that
 * painting has run, and then reads the popup's native surface. Most tests read it through darkBox,
 * whose bounding box of dark pixels gives where the text ink lies.
 */
#include "Controls.h"
#include "ControlsFixture.h"
#include "GdiInternal.h"
#include "WindowInternals.h"

namespace {

// The background a label paints when its parent chooses none, set against the popup's white around
// it; the first test checks both at the rectangle's edges.
constexpr std::uint32_t kFace = 0xF0F0F0;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// 140 by 30 at (10, 10). Right and bottom are exclusive, so (149, 39) is the last pixel inside and
// (150, 40) the first outside.
constexpr RECT kStaticRect {10, 10, 150, 40};

// Takes the lowest channel of a 0xRRGGBB pixel: 0xF0F0F0 gives 0xF0 and counts as light in
// darkBox, while blue 0x0000FF or yellow 0xFFFF00 gives 0 and counts as dark.
std::uint32_t darkest(std::uint32_t p)
{
    return std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
}

// Inclusive on every side, so a rectangle equal to outer is within it.
bool within(RECT inner, RECT outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

} // namespace

class StaticTest : public ControlsTest {
protected:
    void SetUp() override
    {
        // Creates the popup, shows it and pumps, so it has painted before any test adds a label to
        // it.
        WindowSystemTest::SetUp();
        m_top = createTop("top", WS_POPUP, 200, 100);
        ShowWindow(m_top, SW_SHOW);
        user::pumpMessages();
    }

    // Each label is a visible child of m_top with no id, placed at r in the popup's client area:
    // kStaticRect unless a test needs another.
    HWND createStatic(const char16_t* text, DWORD style, RECT r = kStaticRect)
    {
        return CreateWindowExW(0, u"STATIC", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
            r.right - r.left, r.bottom - r.top, m_top, nullptr, nullptr, nullptr);
    }

    // The box around the dark pixels of the whole top-level window.
    RECT darkBox()
    {
        const display::Image& screen = m_display.screen(test::nativeWindowOf(m_top));
        // Starts inverted, with left and top at the far edges and right and bottom at zero, so it
        // stays empty when no pixel is dark. Each dark pixel widens it, with right and bottom
        // exclusive.
        RECT box {screen.width, screen.height, 0, 0};
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                if (darkest(screen.pixel(x, y)) < 0x80) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

    HWND m_top = nullptr;
};

TEST_F(StaticTest, TextSitsInsideItsRectangleOnTheButtonFaceWhenTheParentDoesNotChoose)
{
    createStatic(u"Автор: Brantor", SS_LEFT);
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 10, 10), kFace);
    EXPECT_EQ(pixel(m_top, 149, 39), kFace);
    EXPECT_EQ(pixel(m_top, 9, 9), kWhite);
    EXPECT_EQ(pixel(m_top, 150, 40), kWhite);
    RECT text = darkBox();
    EXPECT_FALSE(gdi::isEmpty(text));
    EXPECT_TRUE(within(text, kStaticRect))
        << "text " << text.left << "," << text.top << " - " << text.right << "," << text.bottom;
    EXPECT_LE(text.left, kStaticRect.left + 2) << "left-aligned";
    EXPECT_LE(text.top, kStaticRect.top + 4) << "from the top";
}

TEST_F(StaticTest, AlignmentPlacesTheLine)
{
    struct Case {
        DWORD style;
        const char* name;
    };
    RECT boxes[3];
    const Case cases[] = {{SS_LEFT, "left"}, {SS_CENTER, "centre"}, {SS_RIGHT, "right"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        HWND label = createStatic(u"Texte", cases[i].style);
        user::pumpMessages();
        boxes[i] = darkBox();
        EXPECT_FALSE(gdi::isEmpty(boxes[i]));
        // Destroying the label and pumping repaints its area, so the next case's darkBox sees only
        // its own label.
        DestroyWindow(label);
        user::pumpMessages();
    }
    EXPECT_LE(boxes[0].left, kStaticRect.left + 2);
    // Centred means the gaps to the left and right of the ink differ by at most three pixels.
    EXPECT_LE(std::abs((boxes[1].left - kStaticRect.left) - (kStaticRect.right - boxes[1].right)), 3);
    EXPECT_GE(boxes[2].right, kStaticRect.right - 2);
    EXPECT_LT(boxes[0].left, boxes[1].left);
    EXPECT_LT(boxes[1].left, boxes[2].left);
    EXPECT_EQ(boxes[0].top, boxes[1].top) << "all on the same first line";
}

TEST_F(StaticTest, LongTextWrapsAtWordsWithinTheWidth)
{
    const RECT narrow {10, 10, 70, 90};
    createStatic(u"один два три четыре пять", SS_LEFT, narrow);
    user::pumpMessages();
    RECT text = darkBox();
    EXPECT_TRUE(within(text, narrow));
    // With the box only 60 pixels wide, ink taller than 24 pixels is taken as more than one line.
    EXPECT_GT(text.bottom - text.top, 24) << "more than one line";
}

TEST_F(StaticTest, TheParentChoosesTheBackgroundAndMayChangeTheTextColour)
{
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HWND label = nullptr;
    int asked = 0;
    // Returning true with result set answers the popup's WM_CTLCOLORSTATIC with the blue brush,
    // after the handler turns the text colour on the given HDC to yellow. It reads label by
    // reference, and createStatic has stored label before pumpMessages runs the paint.
    m_handler = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& result) {
        if (h != m_top || m != WM_CTLCOLORSTATIC)
            return false;
        ++asked;
        EXPECT_EQ(reinterpret_cast<HWND>(l), label);
        SetTextColor(reinterpret_cast<HDC>(w), RGB(255, 255, 0));
        result = reinterpret_cast<LRESULT>(blue);
        return true;
    };
    label = createStatic(u"Ж", SS_CENTER);
    user::pumpMessages();
    EXPECT_EQ(asked, 1);
    // The label's top-left pixel shows the returned brush, and some pixel inside the rectangle
    // must be the yellow text.
    EXPECT_EQ(pixel(m_top, 10, 10), 0x0000FFu);
    bool yellow = false;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 150; ++x)
            yellow = yellow || pixel(m_top, x, y) == 0xFFFF00u;
    EXPECT_TRUE(yellow);
    DestroyWindow(label);
    DeleteObject(blue);
}

// A static answers the hit test with HTTRANSPARENT, so its clicks go to the window beneath, here the
// parent; with SS_NOTIFY it keeps them. Neither takes the focus.
TEST_F(StaticTest, ClicksGoToTheWindowBeneathUnlessItAsksForThem)
{
    // A second child to the right of the label holds the focus, so a click that took the focus
    // would show in GetFocus.
    HWND other = createChild("other", m_top, {160, 10, 190, 40});
    struct Case {
        DWORD style;
        const char* what;
        std::vector<LoggedMessage> parentGets;
        LRESULT hit;
    } cases[] = {
        {SS_LEFT, "plain",
            {{"top", WM_LBUTTONDOWN}, {"top", WM_LBUTTONUP}, {"top", WM_LBUTTONDBLCLK},
                {"top", WM_LBUTTONUP}},
            HTTRANSPARENT},
        {SS_LEFT | SS_NOTIFY, "with SS_NOTIFY", {}, HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND label = createStatic(u"Texte", c.style);
        SetFocus(other);
        user::pumpMessages();
        POINT inside {20, 20};
        ClientToScreen(m_top, &inside);
        // WM_NCHITTEST takes screen coordinates, which is why the point inside the label goes
        // through ClientToScreen first.
        EXPECT_EQ(SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), c.hit);
        logOnly({WM_COMMAND, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
        startLog();
        // The gap of 1000 keeps the first click from pairing with the previous case's clicks. The
        // gap of only 100 makes the second click a double click, as the WM_LBUTTONDBLCLK expected
        // in the plain case shows.
        m_time += 1000;
        click(m_top, 20, 20);
        m_time += 100;
        click(m_top, 20, 20);
        user::pumpMessages();
        EXPECT_EQ(GetFocus(), other);
        EXPECT_TRUE(sameSequence(c.parentGets, log()));
        EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
        DestroyWindow(label);
    }
}

TEST_F(StaticTest, SetTextAndSetFontRedraw)
{
    HWND label = createStatic(u"Texte", SS_LEFT);
    user::pumpMessages();
    RECT plain = darkBox();
    // Empty text leaves no dark pixel, which shows that the label repainted its area.
    SetWindowTextW(label, u"");
    user::pumpMessages();
    EXPECT_TRUE(gdi::isEmpty(darkBox()));

    SetWindowTextW(label, u"Texte");
    LOGFONTW lf {};
    lf.lfHeight = -22;
    lf.lfWeight = FW_NORMAL;
    HFONT big = CreateFontIndirectW(&lf);
    // Zero before WM_SETFONT means the label has so far drawn in its default font.
    EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), 0);
    // A TRUE lParam asks for a redraw. The negative lfHeight asks for characters 22 pixels tall,
    // so the ink must grow both in height and in width.
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(big));
    user::pumpMessages();
    RECT large = darkBox();
    EXPECT_GT(large.bottom - large.top, plain.bottom - plain.top);
    EXPECT_GT(large.right - large.left, plain.right - plain.left);
    DestroyWindow(label);
    DeleteObject(big);
}
