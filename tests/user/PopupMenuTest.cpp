// Popup menus are windows of their own: opening and closing one leaves its owner's client area alone
// (no drawing into it, nothing invalidated, no paint because it closed). Where the display places
// windows, a popup may reach past its owner's window as far as the screen allows; where it does not, it
// is shown over its owner, inside it, and is chosen from in the same way.

#include "Desktop.h"
#include "GdiInternal.h"
#include "MemoryDisplay.h"
#include "Menu.h"
#include "MenuGeometry.h"
#include "PlayerInput.h"
#include "WindowClass.h"
#include "WindowSystemFixture.h"

namespace {

constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kMenuFace = 0xF0F0F0;
constexpr UINT kFirstId = 100;

class PopupMenuTest : public WindowSystemTest {
protected:
    // An owner whose client area paints black, with a bar of one popup of the given number of items.
    HWND createOwner(int items, int width = 200, int height = 150)
    {
        HWND owner = createTop("owner", WS_OVERLAPPEDWINDOW, width, height);
        HMENU popup = CreatePopupMenu();
        for (int i = 0; i < items; ++i)
            AppendMenuW(popup, MF_STRING, kFirstId + static_cast<UINT>(i), u"Item");
        HMENU bar = CreatePopupMenu();
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), u"Menu");
        SetMenu(owner, bar);
        m_handler = [this, owner](HWND h, UINT m, WPARAM wParam, LPARAM, LRESULT&) {
            if (h == owner && m == WM_COMMAND)
                m_commands.push_back(LOWORD(wParam));
            if (h != owner || m != WM_PAINT)
                return false;
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(h, &ps);
            PatBlt(hdc, 0, 0, 10000, 10000, BLACKNESS);
            EndPaint(h, &ps);
            return true;
        };
        ShowWindow(owner, SW_SHOW);
        user::pumpMessages();
        return owner;
    }

    display::Point ownerOnScreen(HWND owner)
    {
        return m_display.position(user::desktop().find(owner)->native);
    }

    // The open popup's window, if any, and its place on the screen.
    HWND popupWindow()
    {
        for (HWND h : user::desktop().topLevels()) {
            if (user::Window* w = user::desktop().find(h); w && user::isMenuWindow(*w) && IsWindowVisible(h))
                return h;
        }
        return nullptr;
    }
    RECT popupRect()
    {
        RECT r {};
        GetWindowRect(popupWindow(), &r);
        return r;
    }
    // Native windows of popup menus the display shows.
    int nativePopups()
    {
        int n = 0;
        for (const auto& [id, w] : m_display.windows())
            n += w.params.popupMenu && w.visible;
        return n;
    }
    std::uint32_t ownerScreen(HWND owner, display::Point screen)
    {
        display::Point at = ownerOnScreen(owner);
        return m_display.screen(user::desktop().find(owner)->native).pixel(screen.x - at.x, screen.y - at.y);
    }
    std::uint32_t ownerSurface(HWND owner, display::Point screen)
    {
        user::Window* w = user::desktop().find(owner);
        display::Point at = ownerOnScreen(owner);
        return w->surface->pixel(screen.x - at.x, screen.y - at.y);
    }

    void openByPointer(HWND owner)
    {
        display::Point title {ownerOnScreen(owner).x + 10, ownerOnScreen(owner).y + 10};
        m_display.pointerDown(title);
        m_display.pointerUp(title);
    }

    std::vector<UINT> m_commands;
};

TEST_F(PopupMenuTest, OpeningAndClosingAMenuLeavesTheOwnersClientAreaAlone)
{
    struct Case {
        const char* what;
        bool placesWindows;
        int nativePopups;
        std::uint32_t ownerScreenUnderPopup; // while it is open
    } cases[] = {
        {"a popup window of its own", true, 1, kBlack},
        {"a popup shown over its owner", false, 0, kMenuFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_display.setPlacesWindows(c.placesWindows);
        HWND owner = createOwner(3);
        // Left of an item's text: the menu's plain face.
        display::Point under {ownerOnScreen(owner).x + 10, ownerOnScreen(owner).y + test::menu::barItemY(1)};
        display::Point outside {ownerOnScreen(owner).x + 180, ownerOnScreen(owner).y + 130};
        ASSERT_EQ(ownerScreen(owner, under), kBlack);
        for (const test::menu::Way& way : test::menu::kWays) {
            SCOPED_TRACE(way.name);
            logOnly({WM_PAINT, WM_ERASEBKGND, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
            startLog();
            bool seen = false;
            test::menu::lookIntoFirstPopup(m_display, ownerOnScreen(owner), outside, way, [&] {
                seen = popupWindow() != nullptr;
                if (!seen)
                    return;
                EXPECT_EQ(nativePopups(), c.nativePopups);
                EXPECT_EQ(ownerScreen(owner, under), c.ownerScreenUnderPopup) << "what the player sees";
                EXPECT_EQ(ownerSurface(owner, under), kBlack) << "the owner's own pixels are not drawn over";
                EXPECT_EQ(GetActiveWindow(), owner) << "a popup is never active";
                EXPECT_EQ(GetFocus(), owner);
            });
            EXPECT_TRUE(seen) << "the popup opened";
            EXPECT_EQ(popupWindow(), nullptr);
            EXPECT_EQ(nativePopups(), 0);
            EXPECT_EQ(ownerScreen(owner, under), kBlack) << "the owner shows again as it was";
            EXPECT_TRUE(sameSequence({}, log()))
                << "no paint, erase or activation of the owner's because of it";
            EXPECT_TRUE(m_commands.empty()) << "nothing was chosen";
        }
        DestroyWindow(owner);
        user::pumpMessages();
    }
}

TEST_F(PopupMenuTest, APopupReachesAsFarAsTheScreenOrItsOwnerAllowsAndIsChosenFrom)
{
    // Eight items make a popup 182 pixels high, opening under the bar's title.
    constexpr int kItems = 8;
    const int popupHeight = 2 * test::menu::kFrame + kItems * test::menu::kItemHeight;
    struct Case {
        const char* what;
        bool placesWindows;
        int ownerTop, ownerHeight, screenHeight;
        int expectedTop; // on the screen
    } cases[] = {
        {"placed: under the title, past the owner's bottom", true, 10, 150, 1080,
            10 + test::menu::kBarHeight},
        {"placed: moved up to stay on the screen", true, 300, 150, 500, 500 - popupHeight},
        {"over the owner: moved up to stay inside it", false, 10, 200, 1080, 10 + 200 - popupHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_display.setPlacesWindows(c.placesWindows);
        m_display.setWorkArea({0, 0, 1920, c.screenHeight});
        HWND owner = createOwner(kItems, 200, c.ownerHeight);
        MoveWindow(owner, 10, c.ownerTop, 200, c.ownerHeight, TRUE);
        user::pumpMessages();
        m_commands.clear();
        RECT open {};
        m_display.setStarvationHandler([&] {
            if (!gdi::isEmpty(open) || !popupWindow())
                return;
            open = popupRect();
            // The last item, where the player sees it.
            display::Point item {
                open.left + 40, open.top + test::menu::itemY({22, 22, 22, 22, 22, 22, 22, 22}, kItems - 1)};
            m_display.pointerMove(item);
            m_display.pointerDown(item);
            m_display.pointerUp(item);
        });
        openByPointer(owner);
        user::pumpMessages();
        m_display.setStarvationHandler(nullptr);
        EXPECT_EQ(open.top, c.expectedTop);
        EXPECT_EQ(open.bottom - open.top, popupHeight);
        EXPECT_EQ(open.left, 10) << "under the bar's first title";
        if (c.placesWindows && c.screenHeight > 1000) {
            EXPECT_GT(open.bottom, c.ownerTop + c.ownerHeight) << "past the owner's window";
        }
        if (!c.placesWindows) {
            EXPECT_LE(open.bottom, c.ownerTop + c.ownerHeight) << "inside the owner's window";
        }
        EXPECT_EQ(m_commands, std::vector<UINT> {kFirstId + kItems - 1}) << "the item clicked is chosen";
        DestroyWindow(owner);
        user::pumpMessages();
    }
}

TEST_F(PopupMenuTest, AClickOnTheTitleRightAfterAChoiceOpensThePopupAgain)
{
    // The second click on the title comes soon after the first and at its very point, but the click
    // on the item came between them: it is no double click, and it opens the popup again.
    HWND owner = createOwner(2);
    m_display.setStarvationHandler([&] {
        if (!popupWindow())
            return;
        RECT open = popupRect();
        test::menu::click(m_display, {open.left + 40, open.top + test::menu::itemY({22, 22}, 1)});
    });
    openByPointer(owner);
    user::pumpMessages();
    openByPointer(owner);
    user::pumpMessages();
    m_display.setStarvationHandler(nullptr);
    EXPECT_EQ(m_commands, (std::vector<UINT> {kFirstId + 1, kFirstId + 1}));
    DestroyWindow(owner);
    user::pumpMessages();
}

// TrackPopupMenu without TPM_RETURNCMD tells of success, whether or not an item was chosen, and posts
// the chosen item's command unless TPM_NONOTIFY; with it, it answers the item's id, or 0.
TEST_F(PopupMenuTest, TrackPopupMenuAnswersSuccessOrTheChoice)
{
    HWND owner = createOwner(1);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 200, u"Первый");
    AppendMenuW(menu, MF_STRING, 201, u"Второй");
    struct Case {
        const char* what;
        UINT flags;
        std::vector<UINT> keys;
        BOOL result;
        std::vector<UINT> commands;
    } cases[] = {
        {"chosen", 0, {VK_DOWN, VK_DOWN, VK_RETURN}, TRUE, {201}},
        {"left without a choice", 0, {VK_ESCAPE}, TRUE, {}},
        {"chosen, without notifying", TPM_NONOTIFY, {VK_DOWN, VK_RETURN}, TRUE, {}},
        {"chosen, the id asked for", TPM_RETURNCMD, {VK_DOWN, VK_DOWN, VK_RETURN}, 201, {}},
        {"left, the id asked for", TPM_RETURNCMD, {VK_ESCAPE}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_commands.clear();
        for (UINT vk : c.keys)
            test::menu::tap(m_display, static_cast<std::uint16_t>(vk));
        EXPECT_EQ(TrackPopupMenu(menu, c.flags, 300, 300, 0, owner, nullptr), c.result);
        user::pumpMessages();
        EXPECT_EQ(m_commands, c.commands);
    }
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 300, 300, 0, owner, nullptr)) << "no menu";
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 300, 300, 0, nullptr, nullptr)) << "no owner";
    DestroyMenu(menu);
    DestroyWindow(owner);
}

// Each move of the selection, in a popup of its own or on the menu bar, by key or by pointer, tells the
// owner with WM_MENUSELECT: a command item by its id, a popup's title by its position, with the item's
// state; the last one says that the menu closed.
TEST_F(PopupMenuTest, TheOwnerIsToldOfEachSelectionAndOfTheMenuClosing)
{
    HWND owner = createOwner(1);
    HMENU bar = GetMenu(owner);
    HMENU second = CreatePopupMenu();
    AppendMenuW(second, MF_STRING, 300, u"Один");
    AppendMenuW(second, MF_STRING | MF_GRAYED, 301, u"Два");
    AppendMenuW(second, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(second, MF_STRING, 302, u"Три");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(second), u"Второе");
    DrawMenuBar(owner);
    struct Selected {
        WORD item;
        WORD flags;
        HMENU menu;
        bool operator==(const Selected&) const = default;
    };
    std::vector<Selected> told;
    auto logging = m_handler;
    m_handler = [&](HWND h, UINT m, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (h == owner && m == WM_MENUSELECT)
            told.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)});
        return logging(h, m, wParam, lParam, result);
    };
    constexpr WORD kClosed = 0xFFFF;
    const WORD hilite = MF_HILITE;
    const WORD title = MF_POPUP | MF_HILITE;
    const WORD mouse = MF_MOUSESELECT;

    // Its own popup, by keys: down past the grayed item and the separator, then left with Esc.
    for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_ESCAPE})
        test::menu::tap(m_display, static_cast<std::uint16_t>(vk));
    TrackPopupMenu(second, 0, 300, 300, 0, owner, nullptr);
    EXPECT_EQ(told,
        (std::vector<Selected> {{300, hilite, second}, {301, MF_GRAYED | hilite, second},
            {302, hilite, second}, {0, kClosed, nullptr}}));

    // Its own popup, by the pointer: over the first item, then a click on the owner outside it.
    told.clear();
    bool pointed = false;
    m_display.setStarvationHandler([&] {
        if (!popupWindow() || std::exchange(pointed, true))
            return;
        RECT open = popupRect();
        display::Point outside {ownerOnScreen(owner).x + 30, ownerOnScreen(owner).y + 100};
        m_display.pointerMove({open.left + 40, open.top + test::menu::itemY({22, 22, 9, 22}, 0)});
        m_display.pointerDown(outside);
        m_display.pointerUp(outside);
    });
    TrackPopupMenu(second, 0, ownerOnScreen(owner).x + 100, ownerOnScreen(owner).y + 30, 0, owner, nullptr);
    m_display.setStarvationHandler(nullptr);
    EXPECT_EQ(told, (std::vector<Selected> {{300, hilite | mouse, second}, {0, kClosed, nullptr}}));

    // The bar, by keys: F10 selects the first title, Right the second, Down opens it on its first item,
    // Esc goes back to the title and Esc again leaves.
    told.clear();
    for (UINT vk : {VK_F10, VK_RIGHT, VK_DOWN, VK_ESCAPE, VK_ESCAPE})
        test::menu::tap(m_display, static_cast<std::uint16_t>(vk));
    user::pumpMessages();
    EXPECT_EQ(told,
        (std::vector<Selected> {{0, title, bar}, {1, title, bar}, {300, hilite, second}, {1, title, bar},
            {0, kClosed, nullptr}}));
    DestroyWindow(owner);
    user::pumpMessages();
}

} // namespace
