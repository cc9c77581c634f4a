// Out-of-context WinEvent hooks: an event is queued where it is raised and handed to the hooks when the
// thread next asks for a message, in the order the events came, each hook hearing its own range.

#include "WinEventLog.h"
#include "WindowSystemFixture.h"

#include <algorithm>
#include <memory>

using test::HeardEvent;
using test::WinEventLog;

namespace {

class WinEventTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        // The window is made and its messages pumped before any test sets a hook.
        m_top = createTop("top", WS_POPUP, 100, 60);
        user::pumpMessages();
    }

    ::testing::AssertionResult heardOnly(const std::vector<HeardEvent>& expected, const WinEventLog& log)
    {
        // nameOf is passed so the comparison can name windows by the names they were made with.
        return test::sameEvents(expected, log.heard(), [this](HWND h) { return nameOf(h); });
    }

    HWND m_top = nullptr;
};

// Three events an application raises for its objects.
std::vector<HeardEvent> raiseThree(HWND hwnd)
{
    // The three differ in event, object and child, so a comparison checks each field and their
    // order; the list is returned in the order raised.
    std::vector<HeardEvent> raised {{EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF},
        {EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_WINDOW, 2},
        {EVENT_SYSTEM_ALERT, hwnd, OBJID_WINDOW, CHILDID_SELF}};
    for (const HeardEvent& e : raised)
        NotifyWinEvent(e.event, e.hwnd, e.idObject, e.idChild);
    return raised;
}

// The first two cases take no message at all, so the hooks run because the thread asked, not
// because something was returned.
TEST_F(WinEventTest, AnEventWaitsForTheThreadToAskForAMessage)
{
    WinEventLog log;
    ASSERT_TRUE(log.hook());
    struct Case {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"PeekMessage with nothing waiting",
            [] {
                MSG msg;
                PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            }},
        {"PeekMessage for messages that are not there",
            [this] {
                MSG msg;
                PeekMessageW(&msg, m_top, WM_USER + 100, WM_USER + 100, PM_REMOVE);
            }},
        {"GetMessage for a message posted before",
            [this] {
                // The posted message makes GetMessageW return at once instead of waiting.
                PostMessageW(m_top, WM_USER, 0, 0);
                MSG msg;
                GetMessageW(&msg, nullptr, 0, 0);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log keeps each case to the events it raised itself.
        log.clear();
        std::vector<HeardEvent> raised = raiseThree(m_top);
        // Checked before asking, so hearing them afterwards can only come from the ask.
        EXPECT_TRUE(log.heard().empty()) << "no hook runs inside NotifyWinEvent";
        c.ask();
        EXPECT_TRUE(heardOnly(raised, log));
    }

    // Nor inside the window procedure that raised them, however deep.
    log.clear();
    // Starts at 99 so that a handler that never ran fails the check rather than passing with 0.
    std::size_t heardInside = 99;
    // Only WM_USER + 1 to top raises an event, and the handler records how many events were heard
    // while still inside the window procedure.
    m_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (h != m_top || m != WM_USER + 1)
            return false;
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, h, OBJID_CLIENT, CHILDID_SELF);
        heardInside = log.heard().size();
        return true;
    };
    // A message sent from the same thread calls the procedure directly, without asking for a
    // message, so nothing is heard until the pump.
    SendMessageW(m_top, WM_USER + 1, 0, 0);
    EXPECT_EQ(heardInside, 0u);
    EXPECT_TRUE(log.heard().empty());
    user::pumpMessages();
    EXPECT_TRUE(heardOnly({{EVENT_OBJECT_VALUECHANGE, m_top, OBJID_CLIENT}}, log));
}

TEST_F(WinEventTest, WhatWasRaisedWithNoHookSetIsNeverHeard)
{
    // The log, and so its hook, is made only after this event is raised.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_top, OBJID_CLIENT, CHILDID_SELF);
    WinEventLog log;
    user::pumpMessages();
    EXPECT_TRUE(log.heard().empty());
}

TEST_F(WinEventTest, EventsRaisedByAHookComeAfterThoseRaisedBefore)
{
    WinEventLog log;
    // The hook raises a new event while the queued ones are still being handed out; it is expected
    // after all three, not right after the one that raised it.
    log.onEvent = [this](const HeardEvent& e) {
        if (e.event == EVENT_OBJECT_VALUECHANGE)
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, m_top, OBJID_CLIENT, 7);
    };
    std::vector<HeardEvent> expected = raiseThree(m_top);
    expected.push_back({EVENT_OBJECT_STATECHANGE, m_top, OBJID_CLIENT, 7});
    user::pumpMessages();
    EXPECT_TRUE(heardOnly(expected, log));
}

TEST_F(WinEventTest, EachHookHearsTheEventsOfItsRangeBoundsIncluded)
{
    // The last value raised lies only in the widest range, so only the hook for all events hears
    // it.
    const DWORD raised[]
        = {EVENT_SYSTEM_ALERT, EVENT_SYSTEM_MENUSTART, EVENT_SYSTEM_MINIMIZEEND, EVENT_OBJECT_CREATE,
            EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, EVENT_OBJECT_REORDER, EVENT_OBJECT_FOCUS, 0x7FFFFFFF};
    struct Case {
        const char* what;
        DWORD eventMin, eventMax;
        std::vector<DWORD> hears;
    } cases[] = {
        {"all", EVENT_MIN, EVENT_MAX,
            {EVENT_SYSTEM_ALERT, EVENT_SYSTEM_MENUSTART, EVENT_SYSTEM_MINIMIZEEND, EVENT_OBJECT_CREATE,
                EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, EVENT_OBJECT_REORDER, EVENT_OBJECT_FOCUS, 0x7FFFFFFF}},
        {"one event", EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, {EVENT_OBJECT_FOCUS}},
        {"show to hide", EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, {EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE}},
        {"the system's", EVENT_SYSTEM_ALERT, EVENT_SYSTEM_MINIMIZEEND,
            {EVENT_SYSTEM_ALERT, EVENT_SYSTEM_MENUSTART, EVENT_SYSTEM_MINIMIZEEND}},
        {"between two raised", EVENT_SYSTEM_MINIMIZEEND + 1, EVENT_OBJECT_CREATE - 1, {}},
    };
    // Every log is hooked before any event is raised, so all of them are given the same nine
    // events in one pump; unique_ptr keeps each log where it was made while the vector grows.
    std::vector<std::unique_ptr<WinEventLog>> logs;
    for (const Case& c : cases)
        logs.push_back(std::make_unique<WinEventLog>(c.eventMin, c.eventMax));
    for (DWORD e : raised)
        NotifyWinEvent(e, m_top, OBJID_WINDOW, CHILDID_SELF);
    user::pumpMessages();
    // logs[i] belongs to cases[i], as they were pushed in the same order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::vector<HeardEvent> expected;
        for (DWORD e : cases[i].hears)
            expected.push_back({e, m_top, OBJID_WINDOW});
        EXPECT_TRUE(heardOnly(expected, *logs[i]));
    }
}

// Out of context, alone or skipping the events of the caller's own process or thread: this process has one
// thread, which raises every event, so a hook that skips them hears nothing. A hook in context needs a
// library to be mapped into the process that raises the events.
TEST_F(WinEventTest, SetWinEventHookTakesTheFlagsAndRangesThePlatformTakes)
{
    struct Case {
        const char* what;
        DWORD eventMin, eventMax, flags;
        bool set;
        bool hears;
    } cases[] = {
        {"out of context", EVENT_MIN, EVENT_MAX, WINEVENT_OUTOFCONTEXT, true, true},
        {"skipping the own process", EVENT_MIN, EVENT_MAX, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS,
            true, false},
        {"skipping the own thread", EVENT_MIN, EVENT_MAX, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNTHREAD,
            true, false},
        {"in context without a library", EVENT_MIN, EVENT_MAX, WINEVENT_INCONTEXT, false, false},
        {"a range upside down", EVENT_OBJECT_HIDE, EVENT_OBJECT_SHOW, WINEVENT_OUTOFCONTEXT, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh log and raises one event, so hears means exactly one event heard
        // and a refused hook means none.
        WinEventLog log(c.eventMin, c.eventMax, c.flags);
        EXPECT_EQ(log.hook() != nullptr, c.set);
        NotifyWinEvent(EVENT_OBJECT_SHOW, m_top, OBJID_WINDOW, CHILDID_SELF);
        user::pumpMessages();
        EXPECT_EQ(log.heard().size(), c.hears ? 1u : 0u);
    }
    // Called directly, without a log, to pass a null procedure.
    EXPECT_EQ(SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, nullptr, 0, 0, WINEVENT_OUTOFCONTEXT), nullptr)
        << "no procedure";
}

// The hook procedure is not called after UnhookWinEvent returns, even for an event already on its way to
// it, whichever order the hooks are given an event in.
TEST_F(WinEventTest, AHookUnhookedInsideAHookHearsNothingMore)
{
    // The order in which the three hooks are given an event is not fixed, so the checks below
    // allow the victim to hear the first event if it came before the killer's turn.
    WinEventLog killer;
    WinEventLog self;
    WinEventLog victim;
    bool victimUnhooked = false;
    // Unhooking itself on its first event, this hook must hear the show event and nothing after
    // it.
    self.onEvent = [&](const HeardEvent&) { EXPECT_TRUE(self.unhook()); };
    victim.onEvent = [&](const HeardEvent& e) {
        EXPECT_FALSE(victimUnhooked) << test::eventName(e.event) << " came after UnhookWinEvent returned";
    };
    // The flag makes the killer unhook the victim only once; later events leave it alone.
    killer.onEvent = [&](const HeardEvent&) {
        if (!victimUnhooked)
            victimUnhooked = victim.unhook();
    };
    // The victim's handle is kept so it can be unhooked again after the killer has done so.
    HWINEVENTHOOK victimHook = victim.hook();
    NotifyWinEvent(EVENT_OBJECT_SHOW, m_top, OBJID_WINDOW, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_HIDE, m_top, OBJID_WINDOW, CHILDID_SELF);
    user::pumpMessages();
    EXPECT_TRUE(victimUnhooked);
    EXPECT_TRUE(heardOnly({{EVENT_OBJECT_SHOW, m_top, OBJID_WINDOW}}, self))
        << "the hook that unhooked itself";
    EXPECT_TRUE(heardOnly(
        {{EVENT_OBJECT_SHOW, m_top, OBJID_WINDOW}, {EVENT_OBJECT_HIDE, m_top, OBJID_WINDOW}}, killer));
    // The hide event comes after the victim was unhooked, so it can have heard at most the show
    // event.
    EXPECT_LE(victim.heard().size(), 1u) << "the first at most, if it was given it before the other hook";

    // An already unhooked handle, null and a value that names no hook are each refused.
    EXPECT_FALSE(UnhookWinEvent(victimHook)) << "unhooked already";
    EXPECT_FALSE(UnhookWinEvent(nullptr));
    EXPECT_FALSE(UnhookWinEvent(reinterpret_cast<HWINEVENTHOOK>(std::uintptr_t {0x12345678})));
}

// A hook goes with the window system, and so do the events it had not been given.
TEST_F(WinEventTest, ShuttingDownForgetsTheHooksAndTheirEvents)
{
    WinEventLog log;
    // Raised before the hook handle is taken and before shutdown, so it is still waiting when the
    // system ends.
    NotifyWinEvent(EVENT_OBJECT_SHOW, m_top, OBJID_WINDOW, CHILDID_SELF);
    HWINEVENTHOOK hook = log.hook();
    user::shutdown();
    // The system starts again on the same display; the old hook handle and the waiting event
    // belong to the one that ended.
    user::initialize(m_display);
    EXPECT_FALSE(UnhookWinEvent(hook));
    user::pumpMessages();
    EXPECT_TRUE(log.heard().empty());
}

} // namespace
