/*
 * Tests of the push buttons of the BUTTON class on the memory display. The fixture makes a 200 ×
 * 150 popup holding one "OK" button at (20, 20)–(100, 50). It records every WM_COMMAND the popup
 * gets, and it drives the mouse by queuing display events and pumping messages after each one. The
 * tests check the BN_CLICKED notifications, the pushed and focus bits of BM_GETSTATE, the mouse
 * capture, presses made with Space, the dialog codes, and the pixels of the frame, face, focus
 * dots and text. m_time is moved on between presses that must not pair into double clicks.
 */
#include "Controls.h"
#include "ControlsFixture.h"
#include "GdiInternal.h"

namespace {

// The colours the drawing is expected to use, one byte per channel in the low 24 bits, compared
// exactly with pixel().
constexpr std::uint32_t kFace = 0xF0F0F0;
constexpr std::uint32_t kHighlight = 0xFFFFFF;
constexpr std::uint32_t kLight = 0xE3E3E3;
constexpr std::uint32_t kShadow = 0xA0A0A0;
constexpr std::uint32_t kDarkShadow = 0x696969;
constexpr std::uint32_t kFrame = 0x646464;
constexpr std::uint32_t kBlack = 0x000000;

// The button's control id, passed in the HMENU slot of CreateWindowExW, which is where it shows up
// again in the low word of each notification's wParam.
constexpr int kId = 77;
constexpr RECT kButtonRect {20, 20, 100, 50};

// The smallest of the three channel bytes, so any channel near black counts as dark: kShadow gives
// 0xA0, kDarkShadow 0x69 and kFrame 0x64.
std::uint32_t darkest(std::uint32_t p)
{
    return std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
}

// Where the pointer goes in one press, in the top-level window's coordinates.
struct Step {
    // Down, Move and Up become MouseDown, MouseMove and MouseUp display events in run().
    enum Kind { Down, Move, Up } kind;
    int x;
    int y;
};

} // namespace

class ButtonTest : public ControlsTest {
protected:
    // Each test starts with the popup shown, the button created and painted, and m_commands empty.
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_top = createTop("top", WS_POPUP, 200, 150);
        ShowWindow(m_top, SW_SHOW);
        // The command is pushed before m_onCommand runs, so a click still counts when the callback
        // destroys the button or the popup from inside the notification.
        m_handler = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT&) {
            if (h == m_top && m == WM_COMMAND) {
                m_commands.push_back({w, l});
                if (m_onCommand)
                    m_onCommand();
            }
            return false;
        };
        // Pumping after creation lets the button paint before any test reads pixels.
        m_button = createButton(u"OK", BS_PUSHBUTTON);
        user::pumpMessages();
    }

    // r is in the popup's client coordinates and is taken as is: an empty rectangle gives a button
    // of zero size, as AnyRectangleIsSafe uses.
    HWND createButton(const char16_t* text, DWORD kind, RECT r = kButtonRect)
    {
        return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | kind, r.left, r.top,
            r.right - r.left, r.bottom - r.top, m_top,
            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kId)), nullptr, nullptr);
    }

    // The event is aimed at the popup, with the position in its coordinates, so hit testing
    // decides which window gets it.
    void mouse(display::EventType type, int x, int y)
    {
        display::Event e = event(type, m_top);
        e.position = {x, y};
        m_display.push(e);
    }

    // Pumping after every step lets each event be handled before the next is queued; for example,
    // the capture the press takes is in place before the move.
    void run(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            mouse(s.kind == Step::Down     ? display::EventType::MouseDown
                    : s.kind == Step::Move ? display::EventType::MouseMove
                                           : display::EventType::MouseUp,
                s.x, s.y);
            user::pumpMessages();
        }
    }

    // The notifications the parent received, as (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> clicks() const { return m_commands; }
    // The notification a click of button is expected to send: BN_CLICKED in the high word of
    // wParam, kId in the low word, and the button's handle as lParam.
    std::pair<WPARAM, LPARAM> clickOf(HWND button) const
    {
        return {MAKEWPARAM(kId, BN_CLICKED), reinterpret_cast<LPARAM>(button)};
    }

    bool pushed(HWND button) { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

    // The box around the pixels of the button's face darker than mid-grey, in top-level coordinates;
    // the frame and the focus rectangle (inset 3 to 4) are left out.
    RECT darkBox(RECT r = kButtonRect)
    {
        // The box starts inside out (left at the right edge, right at the left), so the first dark
        // pixel sets it and with none it stays empty for gdi::isEmpty. The 5-pixel inset keeps the
        // frame, whose kDarkShadow and kFrame pixels are below 0x80, out of the scan; for
        // kButtonRect that means columns 25 to 94 and rows 25 to 44.
        RECT box {r.right, r.bottom, r.left, r.top};
        for (int y = r.top + 5; y < r.bottom - 5; ++y)
            for (int x = r.left + 5; x < r.right - 5; ++x)
                if (darkest(pixel(m_top, x, y)) < 0x80) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

    HWND m_top = nullptr;
    HWND m_button = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;
    std::function<void()> m_onCommand;
};

TEST_F(ButtonTest, AClickSendsOneClickedNotificationWithItsIdAndHandle)
{
    // (50, 30) lies inside the button; after the release it must be unpushed and the capture
    // released.
    click(m_top, 50, 30);
    user::pumpMessages();
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0], clickOf(m_button));
    EXPECT_FALSE(pushed(m_button));
    EXPECT_EQ(GetCapture(), nullptr);
}

// The button holds the capture for the whole press, shows pushed only while the pointer is over
// it, and clicks only if the release falls inside.
TEST_F(ButtonTest, ThePressFollowsThePointerAndOnlyAReleaseInsideClicks)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool pushedBeforeRelease;
        std::size_t clicks;
    };
    // The rectangle's right and bottom edges are exclusive, so x = 100 is one pixel past the right
    // and y = 19 one above the top.
    const Case cases[] = {
        {"press and release inside", {{Step::Down, 30, 30}, {Step::Move, 90, 45}}, true, 1},
        {"move off, release outside", {{Step::Down, 30, 30}, {Step::Move, 150, 100}}, false, 0},
        {"move off and back on", {{Step::Down, 30, 30}, {Step::Move, 150, 100}, {Step::Move, 60, 40}}, true,
            1},
        {"off by one pixel, past the right edge", {{Step::Down, 30, 30}, {Step::Move, 100, 30}}, false, 0},
        {"off by one pixel, above the top edge", {{Step::Down, 30, 30}, {Step::Move, 30, 19}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_commands.clear();
        run(c.steps);
        EXPECT_EQ(pushed(m_button), c.pushedBeforeRelease);
        EXPECT_EQ(GetCapture(), m_button) << "the button keeps the mouse while it is held";
        // The release comes at the last step's point, so whether it clicks depends on where the
        // pointer was left.
        const Step& last = c.steps.back();
        run({{Step::Up, last.x, last.y}});
        EXPECT_EQ(clicks().size(), c.clicks);
        EXPECT_FALSE(pushed(m_button));
        EXPECT_EQ(GetCapture(), nullptr);
        m_time += 1000; // no double clicks between the cases
    }
}

TEST_F(ButtonTest, ASecondQuickClickIsAPressOfItsOwn)
{
    // 100 ms apart and one pixel away, so the second press comes as a double click; it must still
    // click on its own.
    click(m_top, 50, 30);
    m_time += 100;
    click(m_top, 51, 31);
    user::pumpMessages();
    ASSERT_EQ(clicks().size(), 2u);
    EXPECT_EQ(clicks()[1], clickOf(m_button));
}

// A program's button that handles the press itself and never passes it on still gets the platform's
// press from a double click, which it does not handle.
LRESULT eatPresses(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only one subclassed window at a time can use the stored base procedure. A WM_NULL with
    // wParam 1 hands over the procedure to forward to, and it must arrive before any other
    // message. Every WM_LBUTTONDOWN is dropped, while WM_LBUTTONDBLCLK and everything else go to
    // the base.
    static WNDPROC s_base = nullptr;
    if (message == WM_NULL && wParam == 1) {
        s_base = reinterpret_cast<WNDPROC>(lParam);
        return 0;
    }
    if (message == WM_LBUTTONDOWN)
        return 0;
    return CallWindowProcW(s_base, hwnd, message, wParam, lParam);
}

TEST_F(ButtonTest, WithItsPressHandledElsewhereOnlyTheDoubleClickPressesIt)
{
    HWND other = createChild("other", m_top, {120, 20, 180, 50});
    SetFocus(other);
    auto base = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&eatPresses)));
    // This stores the old procedure in eatPresses before any other message reaches the button.
    eatPresses(m_button, WM_NULL, 1, reinterpret_cast<LPARAM>(base));

    // The press is dropped, so the release alone neither clicks nor takes the focus from other.
    click(m_top, 50, 30);
    user::pumpMessages();
    EXPECT_TRUE(clicks().empty());
    EXPECT_EQ(GetFocus(), other);

    // 100 ms after the first click, this press comes as a double click, which eatPresses passes
    // on, so it pushes, focuses and then clicks.
    m_time += 100;
    run({{Step::Down, 50, 30}});
    EXPECT_TRUE(pushed(m_button));
    EXPECT_EQ(GetFocus(), m_button);
    run({{Step::Up, 50, 30}});
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0], clickOf(m_button));
}

TEST_F(ButtonTest, ThePressTakesTheFocus)
{
    HWND other = createChild("other", m_top, {120, 20, 180, 50});
    SetFocus(other);
    run({{Step::Down, 30, 30}});
    EXPECT_EQ(GetFocus(), m_button);
    // While the mouse holds it down, the state is exactly pushed plus focus; the release clears
    // only the pushed bit.
    EXPECT_EQ(SendMessageW(m_button, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
    run({{Step::Up, 30, 30}});
    EXPECT_EQ(SendMessageW(m_button, BM_GETSTATE, 0, 0), BST_FOCUS);
}

TEST_F(ButtonTest, SpacePushesOnKeyDownAndClicksOnKeyUp)
{
    SetFocus(m_button);
    // Space pushes on key down but waits for the key up to click; Return and letters do nothing to
    // a plain push button.
    m_display.keyDown(static_cast<std::uint16_t>(VK_SPACE));
    user::pumpMessages();
    EXPECT_TRUE(pushed(m_button));
    EXPECT_TRUE(clicks().empty());
    m_display.keyUp(static_cast<std::uint16_t>(VK_SPACE));
    user::pumpMessages();
    EXPECT_FALSE(pushed(m_button));
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0], clickOf(m_button));

    key(VK_RETURN);
    key('A');
    user::pumpMessages();
    EXPECT_EQ(clicks().size(), 1u) << "other keys do nothing";
}

TEST_F(ButtonTest, LosingTheFocusLetsGoOfAPressWithoutAClick)
{
    HWND other = createChild("other", m_top, {120, 20, 180, 50});
    SetFocus(m_button);
    m_display.keyDown(static_cast<std::uint16_t>(VK_SPACE));
    user::pumpMessages();
    // A focus change in the middle of a press ends it: the later key up, and the later mouse
    // release, must not click.
    SetFocus(other);
    EXPECT_FALSE(pushed(m_button));
    m_display.keyUp(static_cast<std::uint16_t>(VK_SPACE));
    user::pumpMessages();

    run({{Step::Down, 30, 30}});
    SetFocus(other);
    EXPECT_FALSE(pushed(m_button));
    EXPECT_EQ(GetCapture(), nullptr);
    run({{Step::Up, 30, 30}});
    EXPECT_TRUE(clicks().empty());
}

TEST_F(ButtonTest, BmClickClicksAndBmSetStateOnlyChangesTheLook)
{
    // BM_CLICK notifies within the SendMessageW call, with no pump, and leaves no capture behind.
    SendMessageW(m_button, BM_CLICK, 0, 0);
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0], clickOf(m_button));
    EXPECT_EQ(GetCapture(), nullptr);

    // BM_SETSTATE changes only the pushed look and never notifies.
    SendMessageW(m_button, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(pushed(m_button));
    SendMessageW(m_button, BM_SETSTATE, FALSE, 0);
    EXPECT_FALSE(pushed(m_button));
    EXPECT_EQ(clicks().size(), 1u);
}

// A disabled button takes no input: its clicks go to the window beneath it, the parent.
TEST_F(ButtonTest, ADisabledButtonGetsNothingAndItsClicksGoToTheParent)
{
    HWND other = createChild("other", m_top, {120, 20, 180, 50});
    SetFocus(other);
    EnableWindow(m_button, FALSE);
    // Only the button messages are logged. The second click, 100 ms later, comes to the popup as a
    // double click, which shows that the disabled button receives none of them.
    logOnly({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    startLog();
    click(m_top, 50, 30);
    m_time += 100;
    click(m_top, 50, 30);
    user::pumpMessages();
    EXPECT_TRUE(sameSequence(
        {{"top", WM_LBUTTONDOWN}, {"top", WM_LBUTTONUP}, {"top", WM_LBUTTONDBLCLK}, {"top", WM_LBUTTONUP}},
        log()));
    // Neither BM_CLICK nor Space, with the focus still on other, may click the disabled button.
    SendMessageW(m_button, BM_CLICK, 0, 0);
    key(VK_SPACE);
    user::pumpMessages();
    EXPECT_TRUE(clicks().empty());
    EXPECT_EQ(GetFocus(), other);
    EXPECT_FALSE(pushed(m_button));
}

TEST_F(ButtonTest, AParentThatDestroysTheButtonOnItsClickIsSafe)
{
    struct Case {
        const char* name;
        std::function<void()> clickIt;
    };
    // Three ways of clicking, each in turn destroying the button inside its own notification. Each
    // must still leave exactly one notification and no capture.
    const Case cases[] = {
        {"mouse", [this] { click(m_top, 50, 30); }},
        {"space",
            [this] {
                SetFocus(m_button);
                key(VK_SPACE);
            }},
        {"BM_CLICK", [this] { SendMessageW(m_button, BM_CLICK, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_commands.clear();
        m_onCommand = [this] { DestroyWindow(m_button); };
        c.clickIt();
        user::pumpMessages();
        EXPECT_EQ(clicks().size(), 1u);
        EXPECT_FALSE(IsWindow(m_button));
        EXPECT_EQ(GetCapture(), nullptr);
        m_onCommand = nullptr;
        // A new button replaces the destroyed one for the next case, and m_time moves on so the
        // next mouse click is a single one.
        m_button = createButton(u"OK", BS_PUSHBUTTON);
        m_time += 1000;
    }

    // The whole parent may go, too.
    m_onCommand = [this] { DestroyWindow(m_top); };
    click(m_top, 50, 30);
    user::pumpMessages();
    EXPECT_FALSE(IsWindow(m_top));
    EXPECT_FALSE(IsWindow(m_button));
}

TEST_F(ButtonTest, DialogCodesTellTheDefaultButton)
{
    HWND def = createButton(u"Def", BS_DEFPUSHBUTTON, {20, 60, 100, 90});
    // Both kinds report DLGC_BUTTON; the default kind adds DLGC_DEFPUSHBUTTON and the plain kind
    // DLGC_UNDEFPUSHBUTTON.
    EXPECT_EQ(SendMessageW(m_button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageW(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, NormalButtonIsARaisedFrameAroundTheFace)
{
    // The outer ring (columns 20 and 99, rows 20 and 49) is highlight on the top and left and dark
    // shadow on the bottom and right, corners included. The inner ring (21, 98, 21, 48) is light
    // and shadow in the same way, and the face begins at 22. The pixels just outside, at (19, 19)
    // and (100, 50), are white.
    const struct {
        int x, y;
        std::uint32_t color;
    } expected[] = {
        {20, 20, kHighlight},
        {98, 20, kHighlight},
        {99, 20, kDarkShadow},
        {20, 48, kHighlight},
        {20, 49, kDarkShadow},
        {99, 49, kDarkShadow},
        {21, 21, kLight},
        {97, 21, kLight},
        {98, 21, kShadow},
        {21, 48, kShadow},
        {98, 48, kShadow},
        {22, 22, kFace},
        {97, 47, kFace},
        {30, 35, kFace},
        {19, 19, 0xFFFFFF},
        {100, 50, 0xFFFFFF},
    };
    for (const auto& e : expected)
        EXPECT_EQ(pixel(m_top, e.x, e.y), e.color) << "at " << e.x << ", " << e.y;
    RECT text = darkBox();
    EXPECT_FALSE(gdi::isEmpty(text)) << "the text shows";
    // Edge sums are compared so as not to halve: a tolerance of 2 is one pixel off centre across,
    // and 3 is one and a half pixels down.
    EXPECT_LE(std::abs((text.left + text.right) - (kButtonRect.left + kButtonRect.right)), 2) << "centred";
    EXPECT_LE(std::abs((text.top + text.bottom) - (kButtonRect.top + kButtonRect.bottom)), 3) << "centred";
}

TEST_F(ButtonTest, DefaultButtonHasADarkBorderOutsideTheRaisedFrame)
{
    DestroyWindow(m_button);
    m_button = createButton(u"OK", BS_DEFPUSHBUTTON);
    user::pumpMessages();
    const struct {
        int x, y;
        std::uint32_t color;
    } expected[] = {
        {20, 20, kFrame},
        {99, 20, kFrame},
        {20, 49, kFrame},
        {99, 49, kFrame},
        {60, 20, kFrame},
        {20, 35, kFrame},
        {21, 21, kHighlight},
        {98, 21, kDarkShadow},
        {21, 48, kDarkShadow},
        {98, 48, kDarkShadow},
        {22, 22, kLight},
        {97, 47, kShadow},
        {23, 23, kFace},
        {96, 46, kFace},
    };
    for (const auto& e : expected)
        EXPECT_EQ(pixel(m_top, e.x, e.y), e.color) << "at " << e.x << ", " << e.y;
}

TEST_F(ButtonTest, PushedLooksSunkenWithTheTextOneDownAndRight)
{
    // BM_SETSTATE first measures the text as it is drawn pushed, then unpushed. After that a real
    // mouse press is checked, for both kinds of button.
    for (DWORD kind : {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}) {
        SCOPED_TRACE(kind);
        DestroyWindow(m_button);
        m_button = createButton(u"OK", kind);
        SendMessageW(m_button, BM_SETSTATE, TRUE, 0);
        user::pumpMessages();
        RECT upText = darkBox();
        SendMessageW(m_button, BM_SETSTATE, FALSE, 0);
        user::pumpMessages();
        RECT raised = darkBox();

        run({{Step::Down, 30, 30}});
        // A pushed button has a kFrame outer ring and a kShadow inner ring on all four sides, with
        // the face from 22 as before.
        for (auto [x, y] : {std::pair {20, 20}, {99, 20}, {20, 49}, {99, 49}})
            EXPECT_EQ(pixel(m_top, x, y), kFrame) << "at " << x << ", " << y;
        for (auto [x, y] : {std::pair {21, 21}, {98, 21}, {21, 48}, {98, 48}, {60, 21}, {21, 35}})
            EXPECT_EQ(pixel(m_top, x, y), kShadow) << "at " << x << ", " << y;
        EXPECT_EQ(pixel(m_top, 22, 22), kFace);
        EXPECT_EQ(pixel(m_top, 97, 47), kFace);
        RECT down = darkBox();
        // Pushed text, however it was pushed, sits one pixel right and one down; its right edge
        // moves too, so the width does not change.
        EXPECT_EQ(upText.left, raised.left + 1);
        EXPECT_EQ(upText.top, raised.top + 1);
        EXPECT_EQ(down.left, raised.left + 1);
        EXPECT_EQ(down.top, raised.top + 1);
        EXPECT_EQ(down.right, raised.right + 1);
        run({{Step::Up, 30, 30}});
        EXPECT_EQ(darkBox().left, raised.left) << "released, the text is back";
        m_time += 1000;
    }
}

TEST_F(ButtonTest, TheFocusShowsAsADottedRectangleInside)
{
    // The dots run one pixel apart, three in from the edge of a plain button (23 = 20 + 3) and
    // four in from the edge of a default one, inside its extra ring.
    EXPECT_EQ(pixel(m_top, 23, 23), kFace);
    SetFocus(m_button);
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 23, 23), kBlack);
    EXPECT_EQ(pixel(m_top, 24, 23), kFace);
    EXPECT_EQ(pixel(m_top, 25, 23), kBlack);
    EXPECT_EQ(pixel(m_top, 23, 25), kBlack);
    EXPECT_EQ(pixel(m_top, 22, 22), kFace) << "one pixel of face between frame and dots";
    SetFocus(m_top);
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 23, 23), kFace);

    DestroyWindow(m_button);
    m_button = createButton(u"OK", BS_DEFPUSHBUTTON);
    SetFocus(m_button);
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 23, 23), kFace);
    EXPECT_EQ(pixel(m_top, 24, 24), kBlack) << "one further in, inside the heavy border";
}

TEST_F(ButtonTest, TextFollowsSetTextEnablingAndTheFont)
{
    // An empty text leaves nothing dark in the face, which is what darkBox reports as empty.
    RECT plain = darkBox();
    SetWindowTextW(m_button, u"");
    user::pumpMessages();
    EXPECT_TRUE(gdi::isEmpty(darkBox()));

    // The darkest channel in the face's middle, columns 25 to 94 and rows 25 to 44, starting from
    // 0xFF.
    auto leastInFace = [this] {
        std::uint32_t least = 0xFF;
        for (int y = 25; y < 45; ++y)
            for (int x = 25; x < 95; ++x)
                least = std::min(least, darkest(pixel(m_top, x, y)));
        return least;
    };
    SetWindowTextW(m_button, u"OK");
    user::pumpMessages();
    EXPECT_LT(leastInFace(), 0x40u) << "black when enabled";
    EnableWindow(m_button, FALSE);
    user::pumpMessages();
    // Disabled text is drawn grey: no channel below 0x6D, but some below 0xC0.
    EXPECT_GE(leastInFace(), 0x6Du) << "grey when disabled, nothing darker";
    EXPECT_LT(leastInFace(), 0xC0u) << "but still there";
    EnableWindow(m_button, TRUE);
    user::pumpMessages();
    EXPECT_EQ(darkBox().left, plain.left);

    // 0 means no font has been set yet.
    EXPECT_EQ(SendMessageW(m_button, WM_GETFONT, 0, 0), 0);
    LOGFONTW lf {};
    // A negative height asks for characters 20 pixels high, which makes the text box taller than
    // the default font's.
    lf.lfHeight = -20;
    lf.lfWeight = FW_NORMAL;
    HFONT big = CreateFontIndirectW(&lf);
    SendMessageW(m_button, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    EXPECT_EQ(SendMessageW(m_button, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(big));
    user::pumpMessages();
    RECT large = darkBox();
    EXPECT_GT(large.bottom - large.top, plain.bottom - plain.top);
    // The button is destroyed before the font is deleted, so it never draws with a deleted font.
    DestroyWindow(m_button);
    DeleteObject(big);
}

TEST_F(ButtonTest, AnyRectangleIsSafe)
{
    // BM_CLICK presses and releases at the button's client origin, which an empty button does not hold.
    const struct {
        RECT rect;
        std::size_t clicks;
    } cases[] = {
        {{150, 100, 150, 100}, 0},
        {{190, 140, 191, 141}, 1},
        {{-5, -5, 3, 3}, 1},
        {{-1000000000, -1000000000, 1000000000, 1000000000}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.left);
        DestroyWindow(m_button);
        m_commands.clear();
        m_button = createButton(u"OK", BS_DEFPUSHBUTTON, c.rect);
        SetFocus(m_button);
        user::pumpMessages();
        SendMessageW(m_button, BM_CLICK, 0, 0);
        user::pumpMessages();
        EXPECT_EQ(clicks().size(), c.clicks);
        m_time += 1000;
    }
    // Last of the cases, the huge button covers (0, 0) and paints its face there.
    EXPECT_EQ(pixel(m_top, 0, 0), kFace) << "the huge button, last, covers the window";
}
