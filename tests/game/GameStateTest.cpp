#include "GameFixture.h"

namespace {

enum class Event { NewGame, Start, EndGame, About, NewGameCommand, EndGameCommand };

struct State {
    const char* name;
    int newGameEnabled, endGameEnabled, gameRunning;
    bool panelVisible;
    bool tank;
};

constexpr State kIdle {"idle", 1, 0, 0, false, false};
constexpr State kSetup {"setup", 0, 0, 0, true, true};
constexpr State kRunning {"running", 0, 1, 1, false, true};
constexpr State kEnded {"ended", 1, 0, 0, false, true};

struct Transition {
    std::vector<Event> path; // from start-up
    State expected;
};

} // namespace

class GameStateTest : public GameTest {
protected:
    void apply(Event e)
    {
        switch (e) {
        case Event::NewGame:
            chooseMenu(0, 0);
            break;
        case Event::Start:
            clickClient(530, 480);
            break;
        case Event::EndGame:
            chooseMenu(0, 1);
            break;
        case Event::About:
            m_display.setStarvationHandler([this] {
                m_display.keyDown(VK_ESCAPE);
                m_display.keyUp(VK_ESCAPE);
            });
            chooseMenu(1, 0);
            m_display.setStarvationHandler(nullptr);
            break;
        case Event::NewGameCommand:
            mainWnd()->SendMessage(WM_COMMAND, ID_GAME_NEW, 0);
            break;
        case Event::EndGameCommand:
            mainWnd()->SendMessage(WM_COMMAND, ID_GAME_END, 0);
            break;
        }
        user::pumpMessages();
    }

    void expectState(const State& s, const std::string& where)
    {
        CMainWnd* w = mainWnd();
        EXPECT_EQ(w->m_newGameEnabled, s.newGameEnabled) << where;
        EXPECT_EQ(w->m_endGameEnabled, s.endGameEnabled) << where;
        EXPECT_EQ(w->m_gameRunning, s.gameRunning) << where;
        bool panel = w->m_startButton && w->m_startButton->IsWindowVisible();
        EXPECT_EQ(panel, s.panelVisible) << where;
        EXPECT_EQ(w->m_tank != nullptr, s.tank) << where;
        // The items as the player sees them when the popup opens.
        HMENU file = GetSubMenu(w->m_menu.m_hMenu, 0);
        std::vector<UINT> grayed;
        m_display.setStarvationHandler([&] {
            if (!grayed.empty())
                return;
            grayed = {GetMenuState(file, 0, MF_BYPOSITION) & MF_GRAYED,
                GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED};
            m_display.keyDown(VK_ESCAPE);
            m_display.keyUp(VK_ESCAPE);
            m_display.keyDown(VK_ESCAPE);
            m_display.keyUp(VK_ESCAPE);
        });
        m_display.keyDown(VK_F10);
        m_display.keyUp(VK_F10);
        m_display.keyDown(VK_DOWN);
        m_display.keyUp(VK_DOWN);
        user::pumpMessages();
        m_display.setStarvationHandler(nullptr);
        ASSERT_EQ(grayed.size(), 2u) << where;
        EXPECT_EQ(grayed[0], s.newGameEnabled ? 0u : MF_GRAYED) << where << ": Новая игра";
        EXPECT_EQ(grayed[1], s.endGameEnabled ? 0u : MF_GRAYED) << where << ": Закончить игру";
        if (s.gameRunning) {
            EXPECT_TRUE(showsOnly(IDB_TANK_UP, w->m_tank->m_position)) << where;
        } else if (!s.panelVisible) {
            EXPECT_TRUE(showsOnly(0, {0, 0})) << where << ": no tank is drawn";
        }
    }
};

TEST_F(GameStateTest, TheCycleOfStates)
{
    const Transition table[] = {
        {{}, kIdle},
        {{Event::NewGame}, kSetup},
        {{Event::NewGame, Event::Start}, kRunning},
        {{Event::NewGame, Event::Start, Event::EndGame}, kEnded},
        {{Event::NewGame, Event::Start, Event::EndGame, Event::NewGame}, kSetup},
        {{Event::NewGame, Event::Start, Event::EndGame, Event::NewGame, Event::Start}, kRunning},
        // About changes nothing, in any state.
        {{Event::About}, kIdle},
        {{Event::NewGame, Event::About}, kSetup},
        {{Event::NewGame, Event::Start, Event::About}, kRunning},
        // Grayed commands cannot run, whether chosen from the menu or sent straight to the window.
        {{Event::EndGame}, kIdle},
        {{Event::EndGameCommand}, kIdle},
        {{Event::NewGame, Event::NewGame}, kSetup},
        {{Event::NewGame, Event::NewGameCommand}, kSetup},
        {{Event::NewGame, Event::EndGameCommand}, kSetup},
        {{Event::NewGame, Event::Start, Event::NewGameCommand}, kRunning},
        {{Event::NewGame, Event::Start, Event::EndGame, Event::EndGameCommand}, kEnded},
    };
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // Each path starts from a freshly started program.
        if (i > 0) {
            TearDown();
            SetUp();
        }
        for (Event e : table[i].path)
            apply(e);
        expectState(table[i].expected, "path " + std::to_string(i) + " to " + table[i].expected.name);
    }
}

TEST_F(GameStateTest, ASecondGameHasTheDefaultKeysAndANewTankAtTheStart)
{
    apply(Event::NewGame);
    apply(Event::Start);
    mainWnd()->m_keys[0] = _T("Q");
    press('D');
    Tank* first = mainWnd()->m_tank;
    apply(Event::EndGame);
    EXPECT_EQ(mainWnd()->m_tank, first) << "the tank stays until the next game";
    apply(Event::NewGame);
    CMainWnd* w = mainWnd();
    EXPECT_EQ(w->m_keys[0], _T("A"));
    EXPECT_EQ(w->m_keys[1], _T("S"));
    EXPECT_EQ(w->m_keys[2], _T("D"));
    EXPECT_EQ(w->m_keys[3], _T("W"));
    EXPECT_EQ(w->m_tank->m_position, CPoint(340, 420));
    EXPECT_EQ(w->m_tank->m_direction, DirUp);
    apply(Event::Start);
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410}));
}
