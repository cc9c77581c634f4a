/*
 * Drives the window system through its public calls and the fixture's display, and checks which
 * messages reach which windows. logOnly picks the message kinds that are recorded, and startLog
 * clears the record, so each check compares everything logged since the last startLog. Events
 * pushed to m_display, or made by click and key, turn into messages only when pumpMessages or a
 * GetMessageW loop runs. m_handler sees each message first: returning true with a result answers
 * it, and returning false leaves it to the default handling. Advancing m_time spaces out clicks in
 * time.
 */
#include "Desktop.h"
#include "WindowSystemFixture.h"

using Seq = std::vector<LoggedMessage>;

TEST_F(WindowSystemTest, CreationShowPaintAndDestructionSequences)
{
    logOnly({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
        WM_KILLFOCUS, WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_DESTROY, WM_NCDESTROY});
    // No startLog has run yet, so the log holds every logged message from creation onward.
    HWND top = createTop("top");
    EXPECT_TRUE(
        sameSequence({{"top", WM_NCCREATE}, {"top", WM_CREATE}, {"top", WM_SIZE}, {"top", WM_MOVE}}, log()));

    HWND child = createChild("child", top, {5, 5, 50, 50});
    // The log is still not cleared, so the child's messages follow the top window's four from
    // before.
    EXPECT_TRUE(sameSequence(
        {{"top", WM_NCCREATE}, {"top", WM_CREATE}, {"top", WM_SIZE}, {"top", WM_MOVE}, {"child", WM_NCCREATE},
            {"child", WM_CREATE}, {"child", WM_SIZE}, {"child", WM_MOVE}, {"child", WM_SHOWWINDOW}},
        log()));

    startLog();
    ShowWindow(top, SW_SHOW);
    // UpdateWindow paints at once, parent before child, and each WM_PAINT is followed by its
    // WM_ERASEBKGND.
    UpdateWindow(top);
    EXPECT_TRUE(sameSequence(
        {{"top", WM_SHOWWINDOW}, {"top", WM_NCACTIVATE}, {"top", WM_ACTIVATE}, {"top", WM_SETFOCUS},
            {"top", WM_PAINT}, {"top", WM_ERASEBKGND}, {"child", WM_PAINT}, {"child", WM_ERASEBKGND}},
        log()));

    startLog();
    user::pumpMessages();
    EXPECT_TRUE(log().empty()) << "nothing is left to paint after UpdateWindow";

    startLog();
    SetFocus(child);
    DestroyWindow(top);
    // Destruction runs in two passes: WM_DESTROY goes parent first, then WM_NCDESTROY goes child
    // first. Focus and activation are both given up before any WM_DESTROY.
    EXPECT_TRUE(sameSequence(
        {{"child", WM_KILLFOCUS}, {"top", WM_NCACTIVATE}, {"top", WM_ACTIVATE}, {"top", WM_DESTROY},
            {"child", WM_DESTROY}, {"child", WM_NCDESTROY}, {"top", WM_NCDESTROY}},
        Seq(log().begin() + 2, log().end())))
        << "the first two messages move the focus to the child";
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowSystemTest, StaleAndForeignHandlesAreRefused)
{
    HWND top = createTop("top");
    DestroyWindow(top);
    HWND again = createTop("again");
    EXPECT_NE(top, again) << "a reused slot gets a new handle";
    HWND foreign = reinterpret_cast<HWND>(std::uintptr_t {0x12345678});
    // Each call must refuse a handle that was destroyed, one never handed out, and null alike,
    // without touching any live window.
    for (HWND bad : {top, foreign, static_cast<HWND>(nullptr)}) {
        RECT r;
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(GetClientRect(bad, &r));
        // A refused SendMessageW returns 0 because no window procedure answers.
        EXPECT_EQ(SendMessageW(bad, WM_CLOSE, 0, 0), 0);
        EXPECT_FALSE(DestroyWindow(bad));
    }
}

TEST_F(WindowSystemTest, CloseBoxDestroysAndNothingIsLeft)
{
    HWND top = createTop("top");
    ShowWindow(top, SW_SHOW);
    // Posting the quit message from WM_DESTROY is what ends the GetMessageW loop below. Returning
    // false lets the default handling turn WM_CLOSE into destruction.
    m_handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_DESTROY)
            PostQuitMessage(0);
        return false;
    };
    // The display's close event arrives as WM_SYSCOMMAND first and only then as WM_CLOSE.
    m_display.push(event(display::EventType::Close, top));
    logOnly({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY});
    startLog();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    // The wParam of the quit message is the code given to PostQuitMessage.
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(sameSequence(
        {{"top", WM_SYSCOMMAND}, {"top", WM_CLOSE}, {"top", WM_DESTROY}, {"top", WM_NCDESTROY}}, log()));
    EXPECT_TRUE(user::desktop().topLevels().empty());
}

TEST_F(WindowSystemTest, DefaultRectangleGivesAnEightHundredBySixHundredClientUnderAMenuBar)
{
    // With CW_USEDEFAULT for both size values, the client area is expected to stay 800 by 600,
    // even with WS_EX_CLIENTEDGE and a menu bar set after creation.
    HWND top = CreateWindowExW(WS_EX_CLIENTEDGE, u"Logged", u"Brantor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HMENU menu = CreatePopupMenu();
    HMENU bar = CreatePopupMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(menu), u"File");
    SetMenu(top, bar);
    RECT client;
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
}

TEST_F(WindowSystemTest, HiddenOrDestroyedFocusGoesToTheParentAndDisabledFocusToNone)
{
    HWND top = createTop("top");
    ShowWindow(top, SW_SHOW);
    HWND a = createChild("a", top, {0, 0, 20, 20});
    HWND b = createChild("b", top, {30, 0, 50, 20});
    SetFocus(a);
    EXPECT_EQ(GetFocus(), a);
    // Hiding the focused child passes the focus to its parent, not to its sibling b.
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    SetFocus(b);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), top);
    // Disabling the top window leaves no window with the focus, even though its children stay
    // enabled.
    EnableWindow(top, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(top), nullptr) << "a disabled window cannot take the focus";
    EnableWindow(top, TRUE);
    // Activating the window again gives it the focus.
    display::Event lost = event(display::EventType::FocusLost, top);
    // The focus is lost first, so that the following gain is a real reactivation.
    m_display.push(lost);
    m_display.push(event(display::EventType::FocusGained, top));
    user::pumpMessages();
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(WindowSystemTest, KeysGoToTheFocusAndSystemKeysAreSeparate)
{
    HWND top = createTop("top");
    ShowWindow(top, SW_SHOW);
    HWND child = createChild("child", top, {0, 0, 20, 20});
    SetFocus(child);
    logOnly({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR});
    startLog();
    key('D');
    key(VK_F10);
    key('X', display::Mod::Alt);
    key(VK_RETURN);
    // F10 opens the menu bar, which this window does not have.
    user::pumpMessages();
    // Only Return produces a WM_CHAR among the four presses. F10 and Alt+X both come as system
    // keys to the focused child.
    EXPECT_TRUE(sameSequence({{"child", WM_KEYDOWN}, {"child", WM_KEYUP}, {"child", WM_SYSKEYDOWN},
                                 {"child", WM_SYSKEYUP}, {"child", WM_SYSKEYDOWN}, {"child", WM_SYSKEYUP},
                                 {"child", WM_KEYDOWN}, {"child", WM_CHAR}, {"child", WM_KEYUP}},
        log()));
}

TEST_F(WindowSystemTest, KeyMessageParametersCarryRepeatAndPreviousState)
{
    HWND top = createTop("top");
    ShowWindow(top, SW_SHOW);
    std::vector<LPARAM> params;
    m_handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_KEYDOWN || m == WM_KEYUP)
            params.push_back(l);
        return false;
    };
    display::Event e;
    e.type = display::EventType::KeyDown;
    e.virtualKey = 'D';
    e.scanCode = 0x20;
    m_display.push(e);
    e.repeat = true;
    m_display.push(e);
    e.type = display::EventType::KeyUp;
    e.repeat = false;
    m_display.push(e);
    user::pumpMessages();
    ASSERT_EQ(params.size(), 3u);
    // The lParam bits work like this: the repeat count 1 is in the low word and scan code 0x20 is
    // in bits 16 to 23, giving 0x00200001. A repeat adds bit 30 (0x40000000), and the key-up adds
    // bits 30 and 31 (0xC0000000).
    EXPECT_EQ(static_cast<DWORD>(params[0]), 0x00200001u);
    EXPECT_EQ(static_cast<DWORD>(params[1]), 0x40200001u) << "auto-repeat sets the previous-state bit";
    EXPECT_EQ(static_cast<DWORD>(params[2]), 0xC0200001u);
}

TEST_F(WindowSystemTest, MouseGoesToTheChildUnderThePointerWithDoubleClicksFromTimestamps)
{
    HWND top = createTop("top", WS_POPUP, 100, 100);
    ShowWindow(top, SW_SHOW);
    HWND child = createChild("child", top, {10, 10, 40, 40});
    logOnly({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    startLog();
    // Point 20, 20 lies inside the child, which spans 10 to 40 on both axes.
    click(top, 20, 20);
    m_time += 100;
    // This click comes only 100 later and 1 pixel away, so its press becomes WM_LBUTTONDBLCLK.
    click(top, 21, 20);
    m_time += 1000;
    // Point 60, 60 is outside the child and 1000 later, so the top window gets a plain press.
    click(top, 60, 60);
    user::pumpMessages();
    (void)child;
    EXPECT_TRUE(sameSequence({{"child", WM_LBUTTONDOWN}, {"child", WM_LBUTTONUP}, {"child", WM_LBUTTONDBLCLK},
                                 {"child", WM_LBUTTONUP}, {"top", WM_LBUTTONDOWN}, {"top", WM_LBUTTONUP}},
        log()));
}

// A disabled top-level window (the owner of a modal box) takes no input, nor do its enabled children:
// the click, the key and the close box reach no window.
TEST_F(WindowSystemTest, InputToADisabledWindowIsDropped)
{
    HWND top = createTop("top", WS_POPUP, 100, 100);
    ShowWindow(top, SW_SHOW);
    HWND child = createChild("child", top, {10, 10, 40, 40});
    SetFocus(child);
    EnableWindow(top, FALSE);
    logOnly(
        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONDOWN, WM_NCHITTEST, WM_KEYDOWN, WM_SYSKEYDOWN, WM_CLOSE});
    startLog();
    click(top, 20, 20);
    click(top, 60, 60);
    key('A');
    m_display.push(event(display::EventType::Close, top));
    user::pumpMessages();
    // Not even WM_NCHITTEST is logged, so disabled windows are not hit-tested at all.
    EXPECT_TRUE(sameSequence({}, log()));
    // The close event was dropped, so the window still exists.
    EXPECT_TRUE(IsWindow(top));
}

// The mouse goes to the window the hit test finds, front to back: hidden and disabled children are passed
// over for the windows beneath them, and one answering HTTRANSPARENT lets the message through to the next.
TEST_F(WindowSystemTest, TheMouseGoesPastDisabledAndTransparentWindowsToTheOneBeneath)
{
    HWND top = createTop("top", WS_POPUP, 200, 100);
    ShowWindow(top, SW_SHOW);
    // Back to front: "under" spans the left half, "over" covers its right part and more.
    HWND under = createChild("under", top, {10, 10, 100, 90});
    // At 80, 30 the point lies inside inner, over and under. At 120, 30 it lies only inside over,
    // because under ends at 100.
    HWND over = createChild("over", top, {60, 10, 150, 90});
    HWND inner = createChild("inner", over, {10, 10, 40, 40}); // at 70, 20 to 100, 50 on top
    std::map<HWND, bool> transparent;
    // The map's operator[] yields false for a window not marked, so only marked windows answer
    // HTTRANSPARENT.
    m_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& result) {
        if (m != WM_NCHITTEST || !transparent[h])
            return false;
        result = HTTRANSPARENT;
        return true;
    };
    struct Case {
        const char* what;
        std::vector<HWND> disabled, hidden, transparent;
        POINT at;
        std::vector<std::string> asked; // the windows hit-tested for each of the press and the release
        std::string gets; // the window the button messages go to; none if empty
    } cases[] = {
        {"the topmost child", {}, {}, {}, {80, 30}, {"inner"}, "inner"},
        {"a disabled child: its parent", {inner}, {}, {}, {80, 30}, {"over"}, "over"},
        {"a disabled child over a sibling: the sibling", {over}, {}, {}, {80, 30}, {"under"}, "under"},
        {"a disabled child over none: the parent", {over}, {}, {}, {120, 30}, {"top"}, "top"},
        {"a hidden child over a sibling: the sibling", {}, {over}, {}, {80, 30}, {"under"}, "under"},
        {"transparent ones ask the next beneath", {}, {}, {inner, over}, {80, 30}, {"inner", "over", "under"},
            "under"},
        {"all transparent: nowhere", {}, {}, {inner, over, under, top}, {80, 30},
            {"inner", "over", "under", "top"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (HWND h : c.disabled)
            EnableWindow(h, FALSE);
        for (HWND h : c.hidden)
            ShowWindow(h, SW_HIDE);
        for (HWND h : c.transparent)
            transparent[h] = true;
        // Flushes the messages caused by enabling and hiding, so they do not reach the log started
        // next.
        user::pumpMessages();
        logOnly({WM_NCHITTEST, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
        startLog();
        // Keeps each case's press from pairing with the last case's click as a double click.
        m_time += 1000;
        click(top, c.at.x, c.at.y);
        user::pumpMessages();
        std::vector<LoggedMessage> expected;
        // The hit test repeats for the press and for the release, each walking the same windows.
        for (UINT button : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            for (const std::string& name : c.asked)
                expected.push_back({name, WM_NCHITTEST});
            if (!c.gets.empty())
                expected.push_back({c.gets, button});
        }
        EXPECT_TRUE(sameSequence(expected, log()));
        // Undoes this case's changes so every case starts from the same tree.
        for (HWND h : c.disabled)
            EnableWindow(h, TRUE);
        for (HWND h : c.hidden)
            ShowWindow(h, SW_SHOW);
        transparent.clear();
    }
}
