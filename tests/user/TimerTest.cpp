// Timers: WM_TIMER comes when a timer is due and nothing else waits (posted messages, input, painting
// first), no sooner than USER_TIMER_MINIMUM, again each period, and never once the timer is killed or
// its window destroyed; a timer's own procedure is called in place of the window's.

#include "WindowSystemFixture.h"

#include <vector>

namespace {

std::vector<std::pair<UINT_PTR, DWORD>> g_procCalls;

void timerProc(HWND, UINT message, UINT_PTR id, DWORD time)
{
    if (message == WM_TIMER)
        g_procCalls.emplace_back(id, time);
}

class TimerTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        g_procCalls.clear();
        m_top = createTop("top");
        ShowWindow(m_top, SW_SHOW);
        user::pumpMessages();
        logOnly({WM_TIMER, WM_PAINT, WM_KEYDOWN, WM_USER});
        startLog();
    }

    // Every message that is waiting, as the program's loop takes them (a timer due without end would
    // give a hundred).
    std::vector<MSG> take()
    {
        std::vector<MSG> taken;
        MSG msg;
        while (taken.size() < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(msg);
            DispatchMessageW(&msg);
        }
        return taken;
    }

    int timersIn(const std::vector<MSG>& messages, UINT_PTR id)
    {
        int n = 0;
        for (const MSG& m : messages)
            n += m.message == WM_TIMER && m.wParam == id ? 1 : 0;
        return n;
    }

    HWND m_top = nullptr;
};

TEST_F(TimerTest, ATimerComesAfterPostedMessagesInputAndPainting)
{
    ASSERT_NE(SetTimer(m_top, 7, 0, nullptr), 0u);
    m_display.advance(USER_TIMER_MINIMUM);
    PostMessageW(m_top, WM_USER, 0, 0);
    key('A');
    InvalidateRect(m_top, nullptr, FALSE);
    take();
    EXPECT_TRUE(
        sameSequence({{"top", WM_USER}, {"top", WM_KEYDOWN}, {"top", WM_PAINT}, {"top", WM_TIMER}}, log()));
}

TEST_F(TimerTest, ATimerIsDueEachPeriodNoSoonerThanTheMinimum)
{
    struct Case {
        UINT elapse;
        DWORD period;
    };
    for (Case c : {Case {0, USER_TIMER_MINIMUM}, Case {1, USER_TIMER_MINIMUM}, Case {25, 25}}) {
        SCOPED_TRACE(c.elapse);
        ASSERT_NE(SetTimer(m_top, 1, c.elapse, nullptr), 0u);
        m_display.advance(c.period - 1);
        EXPECT_EQ(timersIn(take(), 1), 0) << "before its period";
        m_display.advance(1);
        std::vector<MSG> first = take();
        ASSERT_EQ(timersIn(first, 1), 1);
        EXPECT_EQ(first.back().hwnd, m_top);
        EXPECT_EQ(first.back().lParam, 0);
        EXPECT_EQ(timersIn(take(), 1), 0) << "once per period";
        m_display.advance(c.period);
        EXPECT_EQ(timersIn(take(), 1), 1) << "again a period later";
        EXPECT_TRUE(KillTimer(m_top, 1));
        m_display.advance(c.period);
        EXPECT_EQ(timersIn(take(), 1), 0) << "killed";
        EXPECT_FALSE(KillTimer(m_top, 1));
    }
}

TEST_F(TimerTest, SettingATimerAgainStartsItsPeriodAgain)
{
    SetTimer(m_top, 3, 40, nullptr);
    m_display.advance(30);
    SetTimer(m_top, 3, 40, nullptr);
    m_display.advance(30);
    EXPECT_EQ(timersIn(take(), 3), 0);
    m_display.advance(10);
    EXPECT_EQ(timersIn(take(), 3), 1);
}

TEST_F(TimerTest, ADestroyedWindowsTimersEnd)
{
    HWND child = createChild("child", m_top, {0, 0, 10, 10});
    SetTimer(child, 5, 10, nullptr);
    DestroyWindow(child);
    m_display.advance(20);
    EXPECT_EQ(timersIn(take(), 5), 0);
    EXPECT_FALSE(KillTimer(child, 5));
    EXPECT_EQ(SetTimer(child, 5, 10, nullptr), 0u) << "no timer for a window that is gone";
}

TEST_F(TimerTest, ATimersProcedureIsCalledInPlaceOfTheWindows)
{
    SetTimer(m_top, 9, 10, &timerProc);
    UINT_PTR thread = SetTimer(nullptr, 0, 10, &timerProc);
    EXPECT_NE(thread, 0u);
    EXPECT_NE(SetTimer(nullptr, 0, 10, &timerProc), thread) << "each thread timer has an id of its own";
    m_display.advance(10);
    take();
    ASSERT_GE(g_procCalls.size(), 2u);
    EXPECT_EQ(g_procCalls[0].first, 9u);
    EXPECT_EQ(g_procCalls[1].first, thread);
    EXPECT_TRUE(log().empty()) << "the window procedure got a WM_TIMER";
    // A WM_TIMER that names a procedure no timer has is not a call into it.
    g_procCalls.clear();
    KillTimer(m_top, 9);
    MSG forged {m_top, WM_TIMER, 9, reinterpret_cast<LPARAM>(&timerProc), 0, {0, 0}};
    DispatchMessageW(&forged);
    EXPECT_TRUE(g_procCalls.empty());
}

} // namespace
