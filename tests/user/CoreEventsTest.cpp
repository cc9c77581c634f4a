// The events the window system raises where a change happens, as an out-of-context hook hears them at the
// next message retrieval: a window's creation, showing, name, state, place, focus, activation and end, the
// caret's, and the menu loop's, each step's events in order, as a message sequence would be checked. A
// window that loses the focus, or the activation with no window to take it, changes state.

#include "MemoryDisplay.h"
#include "PlayerInput.h"
#include "WinEventLog.h"
#include "WindowSystemFixture.h"

using test::HeardEvent;
using test::WinEventLog;

namespace {

class CoreEventsTest : public WindowSystemTest {
protected:
    // An event as a step expects it, of a window that may be made by an earlier step.
    struct Expected {
        DWORD event;
        // A pointer to the handle, read only after the step has run, because the step itself may
        // create the window.
        HWND* window;
        LONG idObject;
        // CHILDID_SELF: the event is about the object itself, not one of its children.
        LONG idChild = CHILDID_SELF;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Expected> heard;
    };

    void play(WinEventLog& log, const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            // Pumping before clearing keeps the events of earlier steps, which the hook hears only
            // at the next message retrieval, out of this step's log.
            user::pumpMessages();
            log.clear();
            s.act();
            // This pump delivers the step's own events to the hook before the log is read.
            user::pumpMessages();
            std::vector<HeardEvent> expected;
            for (const Expected& e : s.heard)
                expected.push_back({e.event, *e.window, e.idObject, e.idChild});
            // The names let a mismatch show which window each event came from.
            EXPECT_TRUE(test::sameEvents(expected, log.heard(), [this](HWND h) { return nameOf(h); }));
        }
    }
};

TEST_F(CoreEventsTest, AWindowsLifeAsAHookHearsIt)
{
    WinEventLog log;
    // `top` is made before the first step clears the log, so its own creation events are not
    // checked.
    HWND top = createNamed("top", 0, WS_OVERLAPPEDWINDOW, nullptr, {10, 10, 210, 160});
    HWND child = nullptr;
    HWND second = nullptr;
    // The activation steps chain: second takes the foreground when it is made, top takes it back,
    // minimising top hands it to second, and restoring returns it; each time, the window that
    // loses activation raises a client state change first.
    play(log,
        {
            {"a visible child made",
                [&] {
                    child = createChild("child", top, {5, 5, 50, 50});
                },
                {{EVENT_OBJECT_CREATE, &child, OBJID_WINDOW}, {EVENT_OBJECT_SHOW, &child, OBJID_WINDOW}}},
            {"the top-level window shown: it is activated and takes the focus",
                [&] { ShowWindow(top, SW_SHOW); },
                {{EVENT_OBJECT_SHOW, &top, OBJID_WINDOW}, {EVENT_SYSTEM_FOREGROUND, &top, OBJID_WINDOW},
                    {EVENT_OBJECT_FOCUS, &top, OBJID_CLIENT}}},
            {"its text set", [&] { SetWindowTextW(top, u"Танки"); },
                {{EVENT_OBJECT_NAMECHANGE, &top, OBJID_WINDOW}}},
            {"the child disabled and enabled",
                [&] {
                    // One state change each way; the next step's EnableWindow(TRUE) changes
                    // nothing and raises no event.
                    EnableWindow(child, FALSE);
                    EnableWindow(child, TRUE);
                },
                {{EVENT_OBJECT_STATECHANGE, &child, OBJID_WINDOW},
                    {EVENT_OBJECT_STATECHANGE, &child, OBJID_WINDOW}}},
            {"enabled again: no change", [&] { EnableWindow(child, TRUE); }, {}},
            {"the child moved", [&] { MoveWindow(child, 20, 20, 40, 40, TRUE); },
                {{EVENT_OBJECT_LOCATIONCHANGE, &child, OBJID_WINDOW}}},
            {"the top-level window moved and sized at once", [&] { MoveWindow(top, 30, 30, 220, 170, TRUE); },
                {{EVENT_OBJECT_LOCATIONCHANGE, &top, OBJID_WINDOW}}},
            {"the focus given to the child", [&] { SetFocus(child); },
                {{EVENT_OBJECT_FOCUS, &child, OBJID_CLIENT}}},
            {"the child hidden: the focus goes to its parent", [&] { ShowWindow(child, SW_HIDE); },
                {{EVENT_OBJECT_HIDE, &child, OBJID_WINDOW}, {EVENT_OBJECT_FOCUS, &top, OBJID_CLIENT}}},
            {"the child shown again", [&] { ShowWindow(child, SW_SHOW); },
                {{EVENT_OBJECT_SHOW, &child, OBJID_WINDOW}}},
            {"another window made visible: it is activated and takes the focus from the first",
                [&] {
                    // Made visible at once, so its creation and showing come before the first
                    // window's state change and the new foreground and focus.
                    second = createNamed(
                        "second", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {300, 10, 400, 100});
                },
                {{EVENT_OBJECT_CREATE, &second, OBJID_WINDOW}, {EVENT_OBJECT_SHOW, &second, OBJID_WINDOW},
                    {EVENT_OBJECT_STATECHANGE, &top, OBJID_CLIENT},
                    {EVENT_SYSTEM_FOREGROUND, &second, OBJID_WINDOW},
                    {EVENT_OBJECT_FOCUS, &second, OBJID_CLIENT}}},
            {"the first activated again", [&] { SetActiveWindow(top); },
                {{EVENT_OBJECT_STATECHANGE, &second, OBJID_CLIENT},
                    {EVENT_SYSTEM_FOREGROUND, &top, OBJID_WINDOW}, {EVENT_OBJECT_FOCUS, &top, OBJID_CLIENT}}},
            {"minimised, the other window is activated", [&] { ShowWindow(top, SW_MINIMIZE); },
                {{EVENT_SYSTEM_MINIMIZESTART, &top, OBJID_WINDOW},
                    {EVENT_OBJECT_STATECHANGE, &top, OBJID_CLIENT},
                    {EVENT_SYSTEM_FOREGROUND, &second, OBJID_WINDOW},
                    {EVENT_OBJECT_FOCUS, &second, OBJID_CLIENT}}},
            {"restored, it is activated again", [&] { ShowWindow(top, SW_RESTORE); },
                {{EVENT_SYSTEM_MINIMIZEEND, &top, OBJID_WINDOW},
                    {EVENT_OBJECT_STATECHANGE, &second, OBJID_CLIENT},
                    {EVENT_SYSTEM_FOREGROUND, &top, OBJID_WINDOW}, {EVENT_OBJECT_FOCUS, &top, OBJID_CLIENT}}},
            {"the child destroyed", [&] { DestroyWindow(child); },
                {{EVENT_OBJECT_HIDE, &child, OBJID_WINDOW}, {EVENT_OBJECT_DESTROY, &child, OBJID_WINDOW}}},
        });
}

TEST_F(CoreEventsTest, TheCaretsLifeAsAHookHearsIt)
{
    WinEventLog log;
    // The caret's events are raised on its owner window, with OBJID_CARET.
    HWND top = createTop("top", WS_POPUP | WS_VISIBLE, 100, 60);
    play(log,
        {
            {"made", [&] { CreateCaret(top, nullptr, 2, 10); }, {{EVENT_OBJECT_CREATE, &top, OBJID_CARET}}},
            {"shown", [&] { ShowCaret(top); }, {{EVENT_OBJECT_SHOW, &top, OBJID_CARET}}},
            {"moved", [&] { SetCaretPos(10, 5); }, {{EVENT_OBJECT_LOCATIONCHANGE, &top, OBJID_CARET}}},
            {"moved where it is", [&] { SetCaretPos(10, 5); }, {}},
            {"hidden", [&] { HideCaret(top); }, {{EVENT_OBJECT_HIDE, &top, OBJID_CARET}}},
            {"hidden twice, shown once: still hidden",
                [&] {
                    // The hide count never drops back to shown, so this pair raises no event.
                    HideCaret(top);
                    ShowCaret(top);
                },
                {}},
            {"shown", [&] { ShowCaret(top); }, {{EVENT_OBJECT_SHOW, &top, OBJID_CARET}}},
            {"hidden and destroyed",
                [&] {
                    HideCaret(top);
                    // One event each: the hide, then the destroy.
                    DestroyCaret();
                },
                {{EVENT_OBJECT_HIDE, &top, OBJID_CARET}, {EVENT_OBJECT_DESTROY, &top, OBJID_CARET}}},
            {"made again and gone with its window",
                [&] {
                    CreateCaret(top, nullptr, 2, 10);
                    // Destroying the window also destroys the caret: the window's hide, its two
                    // state changes and its destroy come first, and the caret's destroy comes
                    // last.
                    DestroyWindow(top);
                },
                {{EVENT_OBJECT_CREATE, &top, OBJID_CARET}, {EVENT_OBJECT_HIDE, &top, OBJID_WINDOW},
                    {EVENT_OBJECT_STATECHANGE, &top, OBJID_CLIENT},
                    {EVENT_OBJECT_STATECHANGE, &top, OBJID_WINDOW},
                    {EVENT_OBJECT_DESTROY, &top, OBJID_WINDOW}, {EVENT_OBJECT_DESTROY, &top, OBJID_CARET}}},
        });
}

// The menu loop: its start and end on the window whose menu it is (the menu bar, or the window itself for a
// popup of its own), each popup's window shown and gone, and the selection as the focus, by position from 1.
TEST_F(CoreEventsTest, TheMenuLoopAsAHookHearsIt)
{
    HWND owner = createNamed("owner", 0, WS_OVERLAPPEDWINDOW, nullptr, {10, 10, 210, 160});
    // Two items, so a selection can be at position 1 or 2.
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 100, u"Один");
    AppendMenuW(popup, MF_STRING, 101, u"Два");
    HMENU bar = CreatePopupMenu();
    // The popup appears as the bar's only item, so F10 selects position 1.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), u"Меню");
    SetMenu(owner, bar);
    ShowWindow(owner, SW_SHOW);
    user::pumpMessages();
    // The popup's window is made anew each time it opens; it is named when its creation is heard.
    WinEventLog log;
    HWND popupWindow = nullptr;
    // The owner exists before logging starts, so any window created during a case is the popup's
    // window, and its handle is kept for naming.
    log.onEvent = [&](const HeardEvent& e) {
        if (e.event == EVENT_OBJECT_CREATE && e.hwnd != owner)
            popupWindow = e.hwnd;
    };
    // The keys are put on the display before the menu call, because TrackPopupMenu does not return
    // until its loop ends.
    auto keys = [this](std::initializer_list<UINT> vks) {
        for (UINT vk : vks)
            test::menu::tap(m_display, static_cast<std::uint16_t>(vk));
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        // The expected list is built by a function because popupWindow is only known once act has
        // run.
        std::function<std::vector<HeardEvent>()> heard;
    } cases[] = {
        {"a popup of its own: Down, Esc",
            [&] {
                keys({VK_DOWN, VK_ESCAPE});
                // Down selects the popup's first item and Esc closes it, ending the loop with no
                // command chosen.
                TrackPopupMenu(popup, 0, 300, 300, 0, owner, nullptr);
            },
            [&] {
                return std::vector<HeardEvent> {{EVENT_SYSTEM_MENUSTART, owner, OBJID_WINDOW},
                    {EVENT_OBJECT_CREATE, popupWindow, OBJID_WINDOW},
                    {EVENT_OBJECT_SHOW, popupWindow, OBJID_WINDOW},
                    {EVENT_SYSTEM_MENUPOPUPSTART, popupWindow, OBJID_CLIENT},
                    {EVENT_OBJECT_FOCUS, popupWindow, OBJID_CLIENT, 1},
                    {EVENT_SYSTEM_MENUPOPUPEND, popupWindow, OBJID_CLIENT},
                    {EVENT_OBJECT_HIDE, popupWindow, OBJID_WINDOW},
                    {EVENT_OBJECT_DESTROY, popupWindow, OBJID_WINDOW},
                    {EVENT_SYSTEM_MENUEND, owner, OBJID_WINDOW}};
            }},
        {"the menu bar: F10, Down, Esc, Esc",
            [&] {
                // F10 selects the bar's first item, Down opens its popup, the first Esc closes the
                // popup with the bar item still selected, and the second Esc leaves the loop.
                keys({VK_F10, VK_DOWN, VK_ESCAPE, VK_ESCAPE});
                // The bar's loop runs from the keys as messages are handled, not inside a blocking
                // call, so the pump drives it.
                user::pumpMessages();
            },
            [&] {
                return std::vector<HeardEvent> {{EVENT_SYSTEM_MENUSTART, owner, OBJID_MENU},
                    {EVENT_OBJECT_FOCUS, owner, OBJID_MENU, 1},
                    {EVENT_OBJECT_CREATE, popupWindow, OBJID_WINDOW},
                    {EVENT_OBJECT_SHOW, popupWindow, OBJID_WINDOW},
                    {EVENT_SYSTEM_MENUPOPUPSTART, popupWindow, OBJID_CLIENT},
                    {EVENT_OBJECT_FOCUS, popupWindow, OBJID_CLIENT, 1},
                    {EVENT_SYSTEM_MENUPOPUPEND, popupWindow, OBJID_CLIENT},
                    {EVENT_OBJECT_HIDE, popupWindow, OBJID_WINDOW},
                    {EVENT_OBJECT_DESTROY, popupWindow, OBJID_WINDOW},
                    {EVENT_OBJECT_FOCUS, owner, OBJID_MENU, 1}, {EVENT_SYSTEM_MENUEND, owner, OBJID_MENU}};
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Reset so that a case never matches the popup window from the case before it.
        popupWindow = nullptr;
        c.act();
        user::pumpMessages();
        // Any other window shows as "?" and a null handle as "null".
        EXPECT_TRUE(test::sameEvents(c.heard(), log.heard(), [&](HWND h) {
            return h == popupWindow ? "popup" : (h == owner ? "owner" : (h ? "?" : "null"));
        }));
    }
}

} // namespace
