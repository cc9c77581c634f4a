// The low-level keyboard hooks see every key from the keyboard first, newest hook first, and a key one of
// them takes goes no further: no message, no character, not even to the menu loop.

#include "WindowSystemFixture.h"

#include <string>
#include <vector>

namespace {

struct Seen {
    int hook;
    WPARAM message;
    DWORD vk;
    DWORD scan;
    DWORD flags;
    DWORD time;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> g_seen;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
DWORD g_takenBySecond = 0; // the key the newer hook takes, or 0
bool g_secondPassesOn = true;
bool g_secondUnhooksItself = false;

// Records each call, then always passes the key on. Being installed first, it is the older hook
// and is called after secondHook.
LRESULT firstHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    g_seen.push_back({1, wParam, k->vkCode, k->scanCode, k->flags, k->time});
    return CallNextHookEx(g_first, code, wParam, lParam);
}

// Records the call before anything else, so a key it takes or stops is still counted. Taking is
// checked after the optional unhook, so a taken key is swallowed even in the call that removes
// this hook.
LRESULT secondHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    g_seen.push_back({2, wParam, k->vkCode, k->scanCode, k->flags, k->time});
    if (g_secondUnhooksItself)
        UnhookWindowsHookEx(g_second);
    if (k->vkCode == g_takenBySecond)
        return 1;
    // When passing on is turned off, answering 0 without CallNextHookEx means the older hook never
    // runs, but the key still goes through.
    return g_secondPassesOn ? CallNextHookEx(g_second, code, wParam, lParam) : 0;
}

class KeyboardHookTest : public WindowSystemTest {
protected:
    // The globals outlive each test, so they are reset here. The top window is shown and the queue
    // is pumped before logging starts, so only key messages from the test body are logged.
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        g_seen.clear();
        g_takenBySecond = 0;
        g_secondPassesOn = true;
        g_secondUnhooksItself = false;
        m_top = createTop("top");
        ShowWindow(m_top, SW_SHOW);
        user::pumpMessages();
        logOnly({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP});
        startLog();
    }

    // The order of installation matters: the hook installed second is the newest, and each key
    // reaches secondHook before firstHook.
    void hookBoth()
    {
        g_first = SetWindowsHookExW(WH_KEYBOARD_LL, &firstHook, GetModuleHandleW(nullptr), 0);
        g_second = SetWindowsHookExW(WH_KEYBOARD_LL, &secondHook, nullptr, 0);
        ASSERT_NE(g_first, nullptr);
        ASSERT_NE(g_second, nullptr);
    }

    // A key as the keyboard gives it, with the text it types, and everything the window system does
    // with it.
    void type(std::uint16_t vk, std::u16string text, std::uint16_t scan = 0x10, bool extended = false)
    {
        // Each key moves the display clock 10 ahead first. A test that reads now() before type
        // therefore expects now + 10 in both the down and the up.
        m_display.advance(10);
        m_display.keyDown(vk, scan, extended);
        // An empty text is for a key that types nothing, such as an arrow.
        if (!text.empty())
            m_display.text(text);
        m_display.keyUp(vk, scan, extended);
        user::pumpMessages();
    }

    HWND m_top = nullptr;
};

using Seq = std::vector<LoggedMessage>;

TEST_F(KeyboardHookTest, HooksSeeEachKeyNewestFirstAndATakenKeyGoesNoFurther)
{
    hookBoth();
    // now is read before type; type advances 10 before the press, so the press and the release
    // both carry now + 10.
    DWORD now = m_display.now();
    type('Q', u"q", 0x10);
    // Each event visits hook 2 then hook 1. Only the release has LLKHF_UP, and with no Alt and no
    // extended key the press has flags 0.
    EXPECT_EQ(g_seen,
        (std::vector<Seen> {{2, WM_KEYDOWN, 'Q', 0x10, 0, now + 10}, {1, WM_KEYDOWN, 'Q', 0x10, 0, now + 10},
            {2, WM_KEYUP, 'Q', 0x10, LLKHF_UP, now + 10}, {1, WM_KEYUP, 'Q', 0x10, LLKHF_UP, now + 10}}));
    EXPECT_TRUE(sameSequence({{"top", WM_KEYDOWN}, {"top", WM_CHAR}, {"top", WM_KEYUP}}, log()));

    g_seen.clear();
    startLog();
    // secondHook returns 1 for 'W' on both press and release, so g_seen gets two entries, both
    // from hook 2.
    g_takenBySecond = 'W';
    type('W', u"w", 0x11);
    EXPECT_EQ(g_seen.size(), 2u) << "the newer hook took both, the older heard of neither";
    EXPECT_TRUE(log().empty()) << "no message and no character for a key a hook took";
    // GetKeyState is negative while a key is down, so 0 or more means the window system never
    // counted 'W' as pressed.
    EXPECT_GE(GetKeyState('W'), 0) << "the window system never saw it down";
}

TEST_F(KeyboardHookTest, TheFlagsSayReleaseAltAndExtendedAndAltMakesSystemKeys)
{
    hookBoth();
    // As the desktop reports them: Alt is held from its own press until its release.
    m_display.keyDown(VK_MENU, 0x38, false, false, display::Mod::Alt);
    m_display.keyDown('F', 0x21, false, false, display::Mod::Alt);
    m_display.keyUp('F', 0x21, false, false, display::Mod::Alt);
    m_display.keyUp(VK_MENU, 0x38);
    // The right arrow is passed as extended, so both of its entries carry LLKHF_EXTENDED.
    m_display.keyDown(VK_RIGHT, 0x4D, true);
    m_display.keyUp(VK_RIGHT, 0x4D, true);
    user::pumpMessages();
    // Only hook 1's entries are kept, so each key event appears once in the compared list.
    std::vector<std::pair<WPARAM, DWORD>> seen;
    for (const Seen& s : g_seen) {
        if (s.hook == 1)
            seen.emplace_back(s.message, s.flags);
    }
    EXPECT_EQ(seen,
        (std::vector<std::pair<WPARAM, DWORD>> {{WM_SYSKEYDOWN, LLKHF_ALTDOWN},
            {WM_SYSKEYDOWN, LLKHF_ALTDOWN}, {WM_SYSKEYUP, LLKHF_ALTDOWN | LLKHF_UP}, {WM_KEYUP, LLKHF_UP},
            {WM_KEYDOWN, LLKHF_EXTENDED}, {WM_KEYUP, LLKHF_EXTENDED | LLKHF_UP}}));
}

TEST_F(KeyboardHookTest, AHookThatPassesNothingOnOrUnhooksItselfEndsTheChainThere)
{
    hookBoth();
    g_secondPassesOn = false;
    type('E', u"e");
    for (const Seen& s : g_seen)
        EXPECT_EQ(s.hook, 2) << "the older hook is not called when the newer one does not pass the key on";
    EXPECT_TRUE(sameSequence({{"top", WM_KEYDOWN}, {"top", WM_CHAR}, {"top", WM_KEYUP}}, log()))
        << "answering 0 lets the key through";

    g_seen.clear();
    g_secondPassesOn = true;
    // The newer hook removes itself on its first call, the press of 'R', and still passes that
    // press on. The release then reaches only hook 1, which gives three entries.
    g_secondUnhooksItself = true;
    type('R', u"r");
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].hook, 2);
    EXPECT_EQ(g_seen[1].hook, 1) << "the key it was handling still goes on to the next";
    EXPECT_EQ(g_seen[2].hook, 1) << "the release finds the newer hook gone";
    EXPECT_FALSE(UnhookWindowsHookEx(g_second)) << "a hook is removed once";
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    // A hook type other than WH_KEYBOARD_LL is refused.
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL + 1, &firstHook, nullptr, 0), nullptr)
        << "only the keyboard's";
    // A nonzero thread id is refused.
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, &firstHook, nullptr, 7), nullptr) << "for every thread only";
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, nullptr, nullptr, 0), nullptr);
}

TEST_F(KeyboardHookTest, AKeyTakenInTheMenuLoopNeverReachesTheMenu)
{
    HMENU bar = CreatePopupMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 7, u"Item");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), u"File");
    ASSERT_TRUE(SetMenu(m_top, bar));
    hookBoth();
    // Only Esc is swallowed; F10 and Down still reach the menu loop.
    g_takenBySecond = VK_ESCAPE;
    // F10 and Down open the popup; Esc would close it, but a hook takes it.
    for (std::uint16_t vk : {VK_F10, VK_DOWN, VK_ESCAPE}) {
        m_display.keyDown(vk);
        m_display.keyUp(vk);
    }
    bool stillOpen = false;
    // The handler runs when the loop has used up the queued keys and waits. There it checks that
    // the popup stayed open, then presses Alt. It clears itself so it runs once, since it captures
    // locals by reference.
    m_display.setStarvationHandler([&] {
        GUITHREADINFO info {};
        info.cbSize = sizeof info;
        // The callback returns FALSE at the first visible window with an owner, which stops the
        // enumeration. A FALSE result from EnumWindows is taken to mean such a window, the open
        // popup, was found.
        stillOpen = GetGUIThreadInfo(0, &info) && (info.flags & GUI_INMENUMODE)
            && EnumWindows(
                   [](HWND h, LPARAM) -> BOOL { return !(IsWindowVisible(h) && GetWindow(h, GW_OWNER)); }, 0)
                == FALSE;
        // Alt ends the loop.
        m_display.keyDown(VK_MENU);
        m_display.keyUp(VK_MENU);
        m_display.setStarvationHandler(nullptr);
    });
    user::pumpMessages();
    EXPECT_TRUE(stillOpen) << "the popup is still open after Esc";
    bool heardEscape = false;
    // The hooks did hear Esc, so the menu stayed open because the hook took it, not because Esc
    // never arrived.
    for (const Seen& s : g_seen)
        heardEscape |= s.vk == VK_ESCAPE;
    EXPECT_TRUE(heardEscape);
    GUITHREADINFO info {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(0, &info));
    EXPECT_FALSE(info.flags & GUI_INMENUMODE) << "Alt, which was not taken, closed the menu";
}

} // namespace
