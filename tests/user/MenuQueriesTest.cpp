// What a program or an accessibility tool can ask of menus while the menu loop runs and when it does not:
// GetGUIThreadInfo's menu mode and owner, the open popup's menu from its window (MN_GETHMENU), where an
// item lies (GetMenuItemRect: a bar's items always, a popup's only while it is open) and which items the
// loop has selected (MF_HILITE in GetMenuState).

#include "MemoryDisplay.h"
#include "PlayerInput.h"
#include "WindowQueries.h"
#include "WindowSystemFixture.h"

namespace {

// Builds an owner window whose bar, made with CreatePopupMenu and set with SetMenu, has two
// titles. The first title's popup has two items (ids 100 and 101), and the second's has one (id
// 200).
class MenuQueriesTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_owner = createTop("owner", WS_OVERLAPPEDWINDOW, 300, 200);
        m_first = CreatePopupMenu();
        AppendMenuW(m_first, MF_STRING, 100, u"Один");
        AppendMenuW(m_first, MF_STRING, 101, u"Два");
        m_second = CreatePopupMenu();
        AppendMenuW(m_second, MF_STRING, 200, u"Три");
        m_bar = CreatePopupMenu();
        AppendMenuW(m_bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(m_first), u"Первое");
        AppendMenuW(m_bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(m_second), u"Второе");
        SetMenu(m_owner, m_bar);
        ShowWindow(m_owner, SW_SHOW);
        user::pumpMessages();
    }

    // Thread id 0 means the calling thread, and cbSize must be set, as the last test shows. EXPECT
    // rather than ASSERT is used because ASSERT cannot sit in a function that returns a value.
    static GUITHREADINFO threadInfo()
    {
        GUITHREADINFO info {};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetGUIThreadInfo(0, &info));
        return info;
    }

    // Returns the first visible top-level window of class "#32768", or null when no popup menu is
    // open.
    static HWND openPopupWindow()
    {
        for (HWND h : test::topLevelWindows()) {
            if (test::classOf(h) == u"#32768" && IsWindowVisible(h))
                return h;
        }
        return nullptr;
    }

    // Looks at the MF_HILITE bit of the item's state, found by position.
    static bool hilited(HMENU menu, UINT position)
    {
        return (GetMenuState(menu, position, MF_BYPOSITION) & MF_HILITE) != 0;
    }

    // The selection as GetMenuState reports it: "b0" for the bar's first title, "f1" for the first popup's
    // second item, and so on, in that order.
    std::string selection() const
    {
        std::string s;
        for (auto [menu, letter, count] :
            {std::tuple {m_bar, 'b', 2}, std::tuple {m_first, 'f', 2}, std::tuple {m_second, 's', 1}}) {
            for (int i = 0; i < count; ++i) {
                if (hilited(menu, static_cast<UINT>(i)))
                    s += (s.empty() ? "" : " ") + std::string(1, letter) + std::to_string(i);
            }
        }
        return s;
    }

    // Runs the menu loop started by start, looking at it each time it waits for input, then pressing the
    // next key.
    void runLoop(
        const std::function<void()>& start, const std::vector<std::pair<std::function<void()>, UINT>>& stages)
    {
        std::size_t stage = 0;
        m_display.setStarvationHandler([&] {
            if (stage >= stages.size())
                return;
            // A failing expectation then names the stage index.
            SCOPED_TRACE(stage);
            stages[stage].first();
            test::menu::tap(m_display, static_cast<std::uint16_t>(stages[stage].second));
            ++stage;
        });
        // TrackPopupMenu runs its loop inside start, while an F10 tap only queues a key, so that
        // loop starts in pumpMessages. Both are covered by calling start and then pumping.
        start();
        user::pumpMessages();
        // The handler captures stage and stages by reference, so it must be cleared before they go
        // out of scope.
        m_display.setStarvationHandler(nullptr);
        EXPECT_EQ(stage, stages.size()) << "every stage was seen";
    }

    HWND m_owner = nullptr;
    HMENU m_bar = nullptr;
    HMENU m_first = nullptr;
    HMENU m_second = nullptr;
};

TEST_F(MenuQueriesTest, OutsideTheMenuLoopTheBarsItemsLieOnTheScreenAndNoPopupsDo)
{
    GUITHREADINFO info = threadInfo();
    EXPECT_EQ(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE), 0u);
    EXPECT_EQ(info.hwndMenuOwner, nullptr);
    EXPECT_EQ(info.hwndActive, m_owner);
    EXPECT_EQ(info.hwndFocus, m_owner);
    EXPECT_EQ(selection(), "");

    RECT window;
    GetWindowRect(m_owner, &window);
    RECT first {};
    RECT second {};
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 1, &second));
    // GetMenuItemRect answers in screen coordinates. Moving the window by 40 and 30 below shifts
    // the title's rectangle by the same amounts.
    EXPECT_EQ(first.left, window.left) << "in screen coordinates, at the bar's start";
    EXPECT_EQ(first.top, window.top);
    EXPECT_EQ(first.bottom - first.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(second.left, first.right) << "the titles side by side";
    EXPECT_GT(second.right, second.left);

    MoveWindow(m_owner, window.left + 40, window.top + 30, 300, 200, TRUE);
    RECT moved {};
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 1, &moved));
    EXPECT_EQ(moved.left, second.left + 40);
    EXPECT_EQ(moved.top, second.top + 30);

    RECT none {};
    // Position 2 does not exist, since the bar has only two titles.
    EXPECT_FALSE(GetMenuItemRect(m_owner, m_bar, 2, &none)) << "no third title";
    // For a bar, a null window fails, and a popup that is not open fails whether or not a window
    // is given.
    EXPECT_FALSE(GetMenuItemRect(nullptr, m_bar, 0, &none)) << "a bar's window must be given";
    EXPECT_FALSE(GetMenuItemRect(nullptr, m_first, 0, &none)) << "a popup that is not open";
    EXPECT_FALSE(GetMenuItemRect(m_owner, m_first, 0, &none));
    EXPECT_EQ(SendMessageW(m_owner, MN_GETHMENU, 0, 0), 0) << "the owner is no menu's window";
}

TEST_F(MenuQueriesTest, APopupOfItsOwnWhileItIsOpen)
{
    HWND seenWindow = nullptr;
    auto lookWhileOpen = [&](const char* selected) {
        // seenWindow is captured by reference so that, after the loop, the test can check the
        // popup's window is gone.
        return [this, selected, &seenWindow] {
            GUITHREADINFO info = threadInfo();
            EXPECT_EQ(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE), GUI_INMENUMODE | GUI_POPUPMENUMODE);
            EXPECT_EQ(info.hwndMenuOwner, m_owner);
            EXPECT_EQ(info.hwndActive, m_owner) << "the popup is never active";
            HWND popup = openPopupWindow();
            ASSERT_TRUE(popup);
            seenWindow = popup;
            // MN_GETHMENU sent to the popup's window answers with the menu it shows.
            EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)), m_first);
            RECT window;
            GetWindowRect(popup, &window);
            RECT first {};
            RECT second {};
            // With a null window, the open popup's window is looked up. Giving the owner works as
            // well.
            ASSERT_TRUE(GetMenuItemRect(nullptr, m_first, 0, &first)) << "its window is found";
            ASSERT_TRUE(GetMenuItemRect(m_owner, m_first, 1, &second)) << "or given as another";
            EXPECT_TRUE(PtInRect(&window, {first.left, first.top}));
            EXPECT_TRUE(PtInRect(&window, {second.right - 1, second.bottom - 1}));
            EXPECT_EQ(second.top, first.bottom) << "one under the other";
            EXPECT_EQ(selection(), selected);
        };
    };
    // The expected selection follows the keys: nothing before any key, then f0 after the first
    // Down, then f1 after the second. Esc ends the loop.
    runLoop([this] { TrackPopupMenu(m_first, 0, 100, 100, 0, m_owner, nullptr); },
        {{lookWhileOpen(""), VK_DOWN}, {lookWhileOpen("f0"), VK_DOWN}, {lookWhileOpen("f1"), VK_ESCAPE}});

    EXPECT_EQ(threadInfo().flags & GUI_INMENUMODE, 0u) << "the loop has ended";
    EXPECT_EQ(threadInfo().hwndMenuOwner, nullptr);
    EXPECT_EQ(selection(), "") << "nothing is selected when it is closed";
    RECT none {};
    EXPECT_FALSE(GetMenuItemRect(nullptr, m_first, 0, &none));
    // The popup's window is destroyed with the loop, and MN_GETHMENU on that handle then answers
    // 0.
    EXPECT_FALSE(IsWindow(seenWindow)) << "its window went with it";
    EXPECT_EQ(SendMessageW(seenWindow, MN_GETHMENU, 0, 0), 0);
}

TEST_F(MenuQueriesTest, TheMenuBarsLoopWithItsPopupsOpeningAndClosing)
{
    auto look = [this](bool popupOpen, HMENU open, const char* selected) {
        return [=, this] {
            GUITHREADINFO info = threadInfo();
            // The bar's loop sets GUI_INMENUMODE but not GUI_POPUPMENUMODE, even while one of its
            // popups is open.
            EXPECT_EQ(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE), GUI_INMENUMODE) << "the bar's loop";
            EXPECT_EQ(info.hwndMenuOwner, m_owner);
            HWND popup = openPopupWindow();
            EXPECT_EQ(popup != nullptr, popupOpen);
            // When no popup is open, both popup and the expected menu are null.
            EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)), open);
            RECT r {};
            // With no window given, an item rectangle is found only for the popup that is open at
            // that moment.
            EXPECT_EQ(GetMenuItemRect(nullptr, m_first, 0, &r) != FALSE, open == m_first);
            EXPECT_EQ(GetMenuItemRect(nullptr, m_second, 0, &r) != FALSE, open == m_second);
            EXPECT_TRUE(GetMenuItemRect(m_owner, m_bar, 1, &r)) << "the bar's titles, all along";
            EXPECT_EQ(selection(), selected);
        };
    };
    // F10 selects the first title with no popup open. Down opens its popup at f0, and Right moves
    // to the second title and opens its popup. The first Esc closes that popup and leaves "b1",
    // and the second Esc ends the loop.
    runLoop([this] { test::menu::tap(m_display, VK_F10); },
        {{look(false, nullptr, "b0"), VK_DOWN}, {look(true, m_first, "b0 f0"), VK_RIGHT},
            {look(true, m_second, "b1 s0"), VK_ESCAPE}, {look(false, nullptr, "b1"), VK_ESCAPE}});
    EXPECT_EQ(threadInfo().flags & GUI_INMENUMODE, 0u);
    EXPECT_EQ(selection(), "");
}

TEST_F(MenuQueriesTest, GetGUIThreadInfoTellsOfTheCaretAndTheCapture)
{
    ASSERT_TRUE(CreateCaret(m_owner, nullptr, 3, 12));
    SetCaretPos(4, 5);
    GUITHREADINFO info = threadInfo();
    EXPECT_EQ(info.hwndCaret, m_owner);
    // The caret rectangle is its position plus its size: a 3 by 12 caret at (4, 5) spans to (7,
    // 17).
    EXPECT_EQ(info.rcCaret.left, 4);
    EXPECT_EQ(info.rcCaret.top, 5);
    EXPECT_EQ(info.rcCaret.right, 7);
    EXPECT_EQ(info.rcCaret.bottom, 17);
    EXPECT_EQ(info.flags & GUI_CARETBLINKING, 0u) << "a caret not shown yet";
    ShowCaret(m_owner);
    EXPECT_EQ(threadInfo().flags & GUI_CARETBLINKING, GUI_CARETBLINKING);
    DestroyCaret();
    EXPECT_EQ(threadInfo().hwndCaret, nullptr);

    SetCapture(m_owner);
    EXPECT_EQ(threadInfo().hwndCapture, m_owner);
    ReleaseCapture();
    EXPECT_EQ(threadInfo().hwndCapture, nullptr);

    // The thread is this one, by 0 or by the id the window system gives it in its events.
    DWORD eventThread = 0;
    // The hook needs a plain function pointer, so the lambda cannot capture. It reaches
    // eventThread through this static pointer instead.
    static DWORD* heardThread = nullptr;
    heardThread = &eventThread;
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_MIN, EVENT_MAX, nullptr,
        [](HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD thread, DWORD) { *heardThread = thread; }, 0, 0,
        WINEVENT_OUTOFCONTEXT);
    // The event is raised and then pumped, so the out-of-context hook is called and records the
    // thread id.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_owner, OBJID_CLIENT, CHILDID_SELF);
    user::pumpMessages();
    UnhookWinEvent(hook);
    ASSERT_NE(eventThread, 0u);
    info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetGUIThreadInfo(eventThread, &info));
    EXPECT_EQ(info.hwndActive, m_owner);
    EXPECT_FALSE(GetGUIThreadInfo(eventThread + 1, &info)) << "a thread there is not";
    // A cbSize one byte short is refused, as is a null structure.
    info.cbSize = sizeof info - 1;
    EXPECT_FALSE(GetGUIThreadInfo(0, &info)) << "a size the structure does not have";
    EXPECT_FALSE(GetGUIThreadInfo(0, nullptr));
}

} // namespace
