// Command routing of the frame window: update rules before commands, popups updated as they open,
// items without handlers grayed, and menus chosen by keyboard and mouse.

#include "Afx.h"
#include "MemoryDisplay.h"
#include "MenuGeometry.h"
#include "PlayerInput.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT ID_ON = 100;
constexpr UINT ID_OFF = 101;
constexpr UINT ID_ORPHAN = 102;

class TestFrame : public CFrameWnd {
public:
    TestFrame() { Create(nullptr, _T("Frame"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)); }

    int m_onRuns = 0;
    int m_offRuns = 0;
    int m_offEnabled = 0;
    int m_onChanges = 0;

    void OnOn() { ++m_onRuns; }
    void OnOnChanged() { ++m_onChanges; }
    void OnOff() { ++m_offRuns; }
    void OnUpdateOff(CCmdUI* pCmdUI) { pCmdUI->Enable(m_offEnabled ? TRUE : FALSE); }

protected:
    void PostNcDestroy() override { } // the test owns the object
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(ID_ON, &TestFrame::OnOn)
    ON_COMMAND(ID_OFF, &TestFrame::OnOff)
    ON_UPDATE_COMMAND_UI(ID_OFF, &TestFrame::OnUpdateOff)
    ON_CONTROL(EN_CHANGE, ID_ON, &TestFrame::OnOnChanged)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startWindowSystem(m_display);
        m_frame = std::make_unique<TestFrame>();
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, ID_ON, u"On");
        AppendMenuW(popup, MF_STRING, ID_OFF, u"Off");
        AppendMenuW(popup, MF_STRING, ID_ORPHAN, u"Orphan");
        HMENU bar = CreatePopupMenu();
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), u"Menu");
        m_menu.Attach(bar);
        m_frame->SetMenu(&m_menu);
        m_frame->ShowWindow(SW_SHOW);
        user::pumpMessages();
    }
    void TearDown() override
    {
        m_frame.reset();
        user::shutdown();
    }

    void key(UINT vk) { test::queueKey(m_display, static_cast<std::uint16_t>(vk)); }

    UINT itemState(int index)
    {
        return GetMenuState(GetSubMenu(m_menu.m_hMenu, 0), static_cast<UINT>(index), MF_BYPOSITION);
    }

    display::MemoryDisplay m_display;
    std::unique_ptr<TestFrame> m_frame;
    CMenu m_menu;
};

TEST_F(FrameTest, CommandsThatTheirRuleDisablesAreDropped)
{
    m_frame->SendMessage(WM_COMMAND, ID_OFF, 0);
    EXPECT_EQ(m_frame->m_offRuns, 0);
    m_frame->m_offEnabled = 1;
    m_frame->SendMessage(WM_COMMAND, ID_OFF, 0);
    EXPECT_EQ(m_frame->m_offRuns, 1);
    m_frame->SendMessage(WM_COMMAND, ID_ON, 0);
    EXPECT_EQ(m_frame->m_onRuns, 1) << "a command without a rule runs";
}

TEST_F(FrameTest, OpeningAPopupRunsTheRulesAndGraysItemsWithoutHandlers)
{
    // Whichever way the popup opens, its items are updated; closing it chooses nothing.
    display::Point window = m_display.position(test::nativeWindowOf(m_frame->m_hWnd));
    display::Point outside {window.x + 250, window.y + 150};
    for (const test::menu::Way& way : test::menu::kWays) {
        SCOPED_TRACE(way.name);
        m_frame->m_offEnabled = 0;
        // Stale states, which the rules must set again.
        EnableMenuItem(GetSubMenu(m_menu.m_hMenu, 0), 0, MF_BYPOSITION | MF_GRAYED);
        EnableMenuItem(GetSubMenu(m_menu.m_hMenu, 0), 1, MF_BYPOSITION | MF_ENABLED);
        std::vector<UINT> seen;
        bool open = false;
        test::menu::lookIntoFirstPopup(m_display, window, outside, way, [&] {
            open = test::menuLoopRunning();
            for (int i = 0; i < 3; ++i)
                seen.push_back(itemState(i) & MF_GRAYED);
        });
        EXPECT_TRUE(open) << "the menu waited for input";
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], 0u);
        EXPECT_EQ(seen[1], MF_GRAYED);
        EXPECT_EQ(seen[2], MF_GRAYED) << "an item with no handler at all is grayed";
        EXPECT_FALSE(test::menuLoopRunning()) << "the menu is closed";
        EXPECT_EQ(m_frame->m_onRuns, 0) << "nothing was chosen";
        EXPECT_EQ(GetFocus(), m_frame->m_hWnd);
    }
}

TEST_F(FrameTest, KeyboardChoosesEnabledItemsOnly)
{
    // F10, open the popup, move to "Off" (grayed), Enter does nothing; up to "On", Enter chooses it.
    key(VK_F10);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_RETURN);
    key(VK_UP);
    key(VK_RETURN);
    user::pumpMessages();
    EXPECT_EQ(m_frame->m_offRuns, 0);
    EXPECT_EQ(m_frame->m_onRuns, 1);
}

TEST_F(FrameTest, MouseOpensThePopupAndAGrayedItemCannotBeClicked)
{
    // The bar's first title starts at the window's left edge; the popup window opens under it.
    display::Point window = m_display.position(test::nativeWindowOf(m_frame->m_hWnd));
    test::menu::chooseItem(m_display, window, 1); // "Off": grayed, the menu stays open
    test::menu::click(m_display, test::menu::itemOnScreen(window, 0));
    user::pumpMessages();
    EXPECT_EQ(m_frame->m_offRuns, 0);
    EXPECT_EQ(m_frame->m_onRuns, 1);
}

TEST_F(FrameTest, AChoiceThatArrivesWhileTheMenuLoopWaitsEndsIt)
{
    // Input that comes one event at a time, only once the loop waits for it, as from a real display:
    // the choosing key is the last event there is.
    std::vector<std::pair<display::EventType, UINT>> script {{display::EventType::KeyDown, VK_DOWN},
        {display::EventType::KeyUp, VK_DOWN}, {display::EventType::KeyDown, VK_RETURN}};
    std::size_t next = 0;
    m_display.setStarvationHandler([&] {
        if (next == script.size())
            return;
        display::Event e;
        e.type = script[next].first;
        e.virtualKey = static_cast<std::uint16_t>(script[next].second);
        m_display.push(e);
        ++next;
    });
    key(VK_F10);
    user::pumpMessages();
    EXPECT_EQ(m_frame->m_onRuns, 1);
}

TEST_F(FrameTest, ItemRefreshSetsTheStateFromTheRule)
{
    CCmdUI cmdUI;
    cmdUI.m_pMenu = m_menu.GetSubMenu(0);
    cmdUI.m_nIndex = 1;
    cmdUI.m_nID = cmdUI.m_pMenu->GetMenuItemID(1);
    cmdUI.m_nIndexMax = static_cast<UINT>(cmdUI.m_pMenu->GetMenuItemCount());
    m_frame->m_offEnabled = 1;
    cmdUI.DoUpdate(m_frame.get(), TRUE);
    EXPECT_EQ(itemState(1) & MF_GRAYED, 0u);
    m_frame->m_offEnabled = 0;
    cmdUI.DoUpdate(m_frame.get(), TRUE);
    EXPECT_EQ(itemState(1) & MF_GRAYED, MF_GRAYED);
}

} // namespace

namespace {

// A control's notification reaches a command handler only as BN_CLICKED (0); any other code goes to
// the entry for that code and id, or nowhere.
TEST_F(FrameTest, OnlyClicksOfControlsReachCommandHandlers)
{
    constexpr WORD kAccelerator = 1;
    constexpr WORD kSomeOtherCode = 0x0400;
    HWND control = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 10, 60, 24, m_frame->m_hWnd,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(ID_ON)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    struct Case {
        const char* what;
        WORD code;
        bool fromControl;
        int commands;
        int changes;
    } cases[] = {
        {"a menu command", 0, false, 1, 0},
        {"an accelerator", kAccelerator, false, 1, 0},
        {"a button's click", BN_CLICKED, true, 1, 0},
        {"EN_CHANGE goes to its own entry", EN_CHANGE, true, 0, 1},
        {"a code with no entry goes nowhere", kSomeOtherCode, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_frame->m_onRuns = 0;
        m_frame->m_onChanges = 0;
        m_frame->SendMessage(
            WM_COMMAND, MAKEWPARAM(ID_ON, c.code), c.fromControl ? reinterpret_cast<LPARAM>(control) : 0);
        EXPECT_EQ(m_frame->m_onRuns, c.commands);
        EXPECT_EQ(m_frame->m_onChanges, c.changes);
    }

    // Typing into an edit box whose id is a menu command's: EN_CHANGE, and never the command.
    m_frame->m_onRuns = 0;
    m_frame->m_onChanges = 0;
    SetFocus(control);
    m_display.keyDown('X');
    m_display.text(u"x");
    m_display.keyUp('X');
    user::pumpMessages();
    EXPECT_EQ(m_frame->m_onChanges, 1);
    EXPECT_EQ(m_frame->m_onRuns, 0);
}

// The library's frame class is the program's own, registered with its instance, as the platform's
// class library registers it; the system's classes are the only ones a null instance finds.
TEST_F(FrameTest, TheFrameClassIsTheProgramsWithTheArrowCursorAndTheWindowColour)
{
    WCHAR name[64] {};
    ASSERT_GT(GetClassNameW(m_frame->m_hWnd, name, 64), 0);
    WNDCLASSW wc {};
    EXPECT_FALSE(GetClassInfoW(nullptr, name, &wc)) << "not among the system's classes";
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), name, &wc));
    EXPECT_EQ(wc.hInstance, AfxGetInstanceHandle());
    EXPECT_EQ(wc.lpfnWndProc, &CWnd::AfxWndProc);
    EXPECT_EQ(wc.style, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    EXPECT_NE(wc.hCursor, nullptr);
    EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)));
}

} // namespace
