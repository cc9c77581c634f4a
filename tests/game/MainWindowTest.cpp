/*
 * Tests the main window as it starts: its title, its 800 × 600 client area, and the two-entry menu
 * bar. It also checks the initial game flags, that no panel controls exist yet, and that the
 * bindings are empty. Further tests cover the File popup's items and gray states for each way of
 * opening it, and RefreshMenuItem following the flags. The last two cover closing the program
 * through the close box and a full repaint after a resize.
 */
#include "Button.h"
#include "Edit.h"
#include "GameFixture.h"
#include "ResourceIds.h"
#include "WindowQueries.h"

namespace {

// GetMenuStringW copies at most 63 units and terminates them, so a longer item text comes back cut
// short.
std::u16string menuText(HMENU menu, int position)
{
    char16_t buffer[64];
    GetMenuStringW(menu, static_cast<UINT>(position), buffer, 64, MF_BYPOSITION);
    return buffer;
}

} // namespace

TEST_F(GameTest, StartsWithItsTitleMenuBarAndFieldsInPlace)
{
    CMainWnd* w = mainWnd();
    ASSERT_NE(w, nullptr);
    const auto* native = m_display.window(this->native());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->params.title, u"Brantor");
    EXPECT_TRUE(native->visible);
    EXPECT_TRUE(w->IsWindowVisible());

    CRect client;
    w->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 800, 600));

    HMENU bar = GetMenu(w->m_hWnd);
    ASSERT_EQ(bar, w->m_menu.m_hMenu);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(menuText(bar, 0), u"Файл");
    EXPECT_EQ(menuText(bar, 1), u"Справка");

    EXPECT_EQ(w->m_newGameEnabled, 1);
    EXPECT_EQ(w->m_endGameEnabled, 0);
    EXPECT_EQ(w->m_gameRunning, 0);
    EXPECT_EQ(w->m_tank, nullptr);
    // The nine panel controls are created only by New Game, so at start-up all are null.
    for (CWnd* control :
        std::initializer_list<CWnd*> {w->m_leftKeyEdit, w->m_upKeyEdit, w->m_rightKeyEdit, w->m_downKeyEdit,
            w->m_leftButton, w->m_upButton, w->m_rightButton, w->m_downButton, w->m_startButton})
        EXPECT_EQ(control, nullptr);
    // The bindings stay empty until New Game sets the defaults A, S, D and W.
    for (const CString& binding : w->m_keys)
        EXPECT_TRUE(binding.IsEmpty());
    EXPECT_EQ(GetFocus(), w->m_hWnd);

    EXPECT_TRUE(showsOnly(0, {0, 0})) << "the playfield is the window colour, white, everywhere";
}

TEST_F(GameTest, FileMenuShowsNewGameEnabledAndEndGameGrayed)
{
    HMENU file = GetSubMenu(mainWnd()->m_menu.m_hMenu, 0);
    std::vector<std::pair<std::u16string, UINT>> expected {
        {u"Новая игра", 0}, {u"Закончить игру", MF_GRAYED}, {u"Выход", 0}};
    for (const test::menu::Way& way : test::menu::kWays) {
        SCOPED_TRACE(way.name);
        std::vector<std::pair<std::u16string, UINT>> items;
        // The callback runs while the popup is open, after its update rules have set the items.
        // Each way is tried in turn on the same fixture.
        test::menu::lookIntoFirstPopup(m_display, onScreen(0, 0), playfieldOnScreen(700, 100), way, [&] {
            for (int i = 0; i < GetMenuItemCount(file); ++i)
                items.emplace_back(
                    menuText(file, i), GetMenuState(file, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED);
        });
        EXPECT_EQ(items, expected);
        EXPECT_FALSE(test::menuLoopRunning()) << "the menu is closed";
        // Closing the popup must not choose New Game, which would make a tank.
        EXPECT_EQ(mainWnd()->m_tank, nullptr) << "nothing was chosen";
    }
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_GAME_NEW));
    EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(ID_GAME_END));
    EXPECT_EQ(GetMenuItemID(file, 2), static_cast<UINT>(ID_GAME_EXIT));
}

TEST_F(GameTest, TheItemRefreshFollowsTheFlags)
{
    CMainWnd* w = mainWnd();
    HMENU file = GetSubMenu(w->m_menu.m_hMenu, 0);
    w->m_endGameEnabled = 1;
    // RefreshMenuItem sets the item at that position from its flag without any popup opening: a
    // flag of 1 enables the item, and 0 grays it.
    w->RefreshMenuItem(1);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    w->m_newGameEnabled = 0;
    w->RefreshMenuItem(0);
    EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
}

TEST_F(GameTest, CloseBoxEndsTheProgramWithExitCodeZero)
{
    display::Event close;
    close.type = display::EventType::Close;
    close.window = native();
    m_display.push(close);
    // The Close event is queued before Run, so Run handles it and returns 0. The main window and
    // every top-level window are gone afterwards.
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(test::topLevelWindows().empty());
}

TEST_F(GameTest, ResizingRepaintsTheWholeClientArea)
{
    CMainWnd* w = mainWnd();
    HDC hdc = GetDC(w->m_hWnd);
    // The black is drawn outside any paint, so only a real repaint can remove it. The assert
    // checks that it reached the display.
    PatBlt(hdc, 0, 0, 800, 600, BLACKNESS);
    ReleaseDC(w->m_hWnd, hdc);
    user::pumpMessages();
    ASSERT_EQ(clientPixel(10, 10), 0u) << savedClient();
    display::Size size = m_display.size(native());
    // Shrinking by 100 × 50 turns the 800 × 600 client area into 700 × 550.
    m_display.resize(native(), size.width - 100, size.height - 50);
    user::pumpMessages();
    CRect client;
    w->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 700, 550));
    EXPECT_TRUE(showsOnly(0, {0, 0})) << "white everywhere";
}
