// PostMessageW from this thread and from others: a message is taken by the window system's thread in the
// order it was posted, a wait for one ends when one comes from another thread, a handle that is no window
// is refused, and a message for a window destroyed before it was taken never comes.

#include "WindowSystemFixture.h"

#include <thread>

namespace {

class PostMessageTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_top = createTop("top", WS_POPUP, 100, 60);
        user::pumpMessages();
        m_handler = [this](HWND h, UINT m, WPARAM wParam, LPARAM, LRESULT&) {
            if (m == WM_USER) {
                m_taken.push_back({nameOf(h), wParam});
                m_takenOn.push_back(std::this_thread::get_id());
            }
            return false;
        };
    }

    // Posts from a thread of its own, and waits for it to end.
    static void fromThread(const std::function<void()>& post)
    {
        std::thread poster(post);
        poster.join();
    }

    // What is waiting for windows, without waiting for more.
    std::vector<UINT> waiting()
    {
        std::vector<UINT> messages;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE))
            messages.push_back(msg.message);
        return messages;
    }

    HWND m_top = nullptr;
    std::vector<std::pair<std::string, WPARAM>> m_taken;
    std::vector<std::thread::id> m_takenOn;
};

TEST_F(PostMessageTest, MessagesFromAnotherThreadComeInOrderOnTheWindowSystemsThread)
{
    HWND second = createTop("second", WS_POPUP, 100, 60);
    std::vector<BOOL> posted;
    fromThread([&] {
        for (WPARAM i = 0; i < 100; ++i)
            posted.push_back(PostMessageW(i % 3 ? m_top : second, WM_USER, i, 0));
    });
    EXPECT_EQ(posted, std::vector<BOOL>(100, TRUE));
    user::pumpMessages();
    std::vector<std::pair<std::string, WPARAM>> expected;
    for (WPARAM i = 0; i < 100; ++i)
        expected.emplace_back(i % 3 ? "top" : "second", i);
    EXPECT_EQ(m_taken, expected);
    EXPECT_EQ(m_takenOn, std::vector<std::thread::id>(100, std::this_thread::get_id()));
}

TEST_F(PostMessageTest, AWaitForAMessageEndsWhenOneComesFromAnotherThread)
{
    int waits = 0;
    m_display.setStarvationHandler([&] {
        if (++waits == 1)
            fromThread([this] { PostMessageW(m_top, WM_USER, 42, 0); });
    });
    MSG msg {};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    m_display.setStarvationHandler(nullptr);
    EXPECT_EQ(waits, 1) << "it waited once, and was woken";
    EXPECT_EQ(msg.hwnd, m_top);
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, 42u);
}

// Whichever thread posts: a handle that is no window now is refused, and a message for a window that
// goes before the message is taken goes with it.
TEST_F(PostMessageTest, AMessageForAWindowThatIsGoneIsNeverTaken)
{
    HWND stale = createTop("stale", WS_POPUP);
    DestroyWindow(stale);
    HWND foreign = reinterpret_cast<HWND>(std::uintptr_t {0x12345678});
    struct Case {
        const char* what;
        bool otherThread;
    } cases[] = {{"from this thread", false}, {"from another thread", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND going = createTop("going", WS_POPUP);
        std::vector<BOOL> posted;
        auto post = [&] {
            for (HWND h : {stale, foreign, going, m_top})
                posted.push_back(PostMessageW(h, WM_USER, 1, 0));
        };
        if (c.otherThread)
            fromThread(post);
        else
            post();
        EXPECT_EQ(posted, (std::vector<BOOL> {FALSE, FALSE, TRUE, TRUE}));
        DestroyWindow(going);
        EXPECT_EQ(waiting(), std::vector<UINT> {WM_USER})
            << "only the one for the window that is still there";
    }
}

TEST_F(PostMessageTest, ANullWindowFromAnotherThreadIsThatThreadsOwnQueue)
{
    // The platform puts such a message on the posting thread's own queue, which it never reads here.
    BOOL posted = FALSE;
    fromThread([&] { posted = PostMessageW(nullptr, WM_USER, 3, 0); });
    EXPECT_TRUE(posted);
    EXPECT_TRUE(waiting().empty()) << "nothing for the window system's thread";
    EXPECT_TRUE(PostMessageW(nullptr, WM_USER, 4, 0));
    EXPECT_EQ(waiting(), std::vector<UINT> {WM_USER}) << "from this thread, its own queue";
}

TEST_F(PostMessageTest, AfterTheWindowSystemEndsNoThreadCanPost)
{
    HWND top = m_top;
    user::shutdown();
    BOOL fromOther = TRUE;
    fromThread([&] { fromOther = PostMessageW(top, WM_USER, 0, 0); });
    EXPECT_FALSE(fromOther);
    EXPECT_FALSE(PostMessageW(top, WM_USER, 0, 0));
}

} // namespace

namespace {

// A filter takes only its own messages, and the others wait: PeekMessage then says none, and GetMessage
// waits for one that passes, however many others are queued.
TEST_F(PostMessageTest, AFilterThatNothingQueuedPassesFindsNoneAndWaits)
{
    PostMessageW(m_top, WM_USER, 1, 0);
    PostMessageW(m_top, WM_USER + 2, 2, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));

    SetFocus(m_top);
    int waits = 0;
    m_display.setStarvationHandler([&] {
        ++waits;
        key('A');
    });
    ASSERT_GT(GetMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(waits, 1) << "GetMessage took the key without waiting for it";
    m_display.setStarvationHandler(nullptr);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u) << "the messages outside the filter stay, in their order";
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
}

// GetInputState tells of keys and mouse buttons that wait, whether in the queue or come from the display
// and not yet taken in, and takes none of them; moves and posted messages are not input it tells of.
TEST_F(PostMessageTest, InputStateTellsOfWaitingKeysAndButtonsAndTakesNothing)
{
    EXPECT_FALSE(GetInputState());
    m_display.push(event(display::EventType::MouseMove, m_top));
    PostMessageW(m_top, WM_USER, 0, 0);
    EXPECT_FALSE(GetInputState()) << "a move or a posted message";
    SetFocus(m_top);
    user::pumpMessages();

    key('A');
    EXPECT_TRUE(GetInputState()) << "a key come from the display, not yet taken in";
    EXPECT_TRUE(GetInputState()) << "asking took the key";
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(GetInputState()) << "a key in the queue";
    user::pumpMessages();
    EXPECT_FALSE(GetInputState());

    click(m_top, 5, 5);
    EXPECT_TRUE(GetInputState()) << "a click";
    user::pumpMessages();
    EXPECT_FALSE(GetInputState());
}

} // namespace
