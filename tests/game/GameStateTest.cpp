#include "GameFixture.h"

namespace {

enum class Event { NewGame, Start, EndGame, About, NewGameCommand, EndGameCommand, CaptureQ, MoveRight };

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
    // What the player sees besides: the tank while a game runs, the left key box while the panel shows.
    CPoint tank {340, 410};
    int picture = IDB_TANK_UP;
    std::u16string leftBox = u"A";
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
            clickControl(IDC_START_BUTTON);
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
        case Event::CaptureQ: // into the left box, without its button
            clickControl(IDC_LEFT_KEY);
            press('Q', 0, u"q");
            break;
        case Event::MoveRight:
            press('D', 0, u"d");
            break;
        }
        user::pumpMessages();
    }

    void expectState(const Transition& t, const test::menu::Way& way, const std::string& where)
    {
        const State& s = t.expected;
        CMainWnd* w = mainWnd();
        EXPECT_EQ(w->m_newGameEnabled, s.newGameEnabled) << where;
        EXPECT_EQ(w->m_endGameEnabled, s.endGameEnabled) << where;
        EXPECT_EQ(w->m_gameRunning, s.gameRunning) << where;
        bool panel = w->m_startButton && w->m_startButton->IsWindowVisible();
        EXPECT_EQ(panel, s.panelVisible) << where;
        EXPECT_EQ(w->m_tank != nullptr, s.tank) << where;
        // Before the menu is opened and closed: a key's release after the menu has closed reaches the
        // box with the focus.
        if (s.panelVisible) {
            EXPECT_EQ(textOfControl(IDC_LEFT_KEY), t.leftBox) << where;
        }
        // The items as the game left them, before a popup's update rules could set them again.
        EXPECT_EQ(fileItemGrayed(0), s.newGameEnabled ? 0u : MF_GRAYED) << where << ": Новая игра, held";
        EXPECT_EQ(fileItemGrayed(1), s.endGameEnabled ? 0u : MF_GRAYED) << where << ": Закончить игру, held";
        // The items as the player sees them when the popup opens, opened and closed in one of the ways
        // the player has.
        std::vector<UINT> grayed;
        test::menu::lookIntoFirstPopup(m_display, onScreen(0, 0), playfieldOnScreen(700, 100), way, [&] {
            grayed = {fileItemGrayed(0), fileItemGrayed(1)};
        });
        ASSERT_EQ(grayed.size(), 2u) << where;
        EXPECT_EQ(grayed[0], s.newGameEnabled ? 0u : MF_GRAYED) << where << ": Новая игра";
        EXPECT_EQ(grayed[1], s.endGameEnabled ? 0u : MF_GRAYED) << where << ": Закончить игру";
        if (s.gameRunning) {
            EXPECT_TRUE(showsOnly(t.picture, t.tank)) << where;
        } else if (!s.panelVisible) {
            EXPECT_TRUE(showsOnly(0, {0, 0})) << where << ": no tank is drawn";
        }
    }
};

TEST_F(GameStateTest, TheCycleOfStates)
{
    using enum Event;
    const Transition table[] = {
        {{}, kIdle},
        {{NewGame}, kSetup},
        {{NewGame, Start}, kRunning},
        {{NewGame, Start, EndGame}, kEnded},
        {{NewGame, Start, EndGame, NewGame}, kSetup},
        {{NewGame, Start, EndGame, NewGame, Start}, kRunning},
        // About changes nothing, in any state.
        {{About}, kIdle},
        {{NewGame, About}, kSetup},
        {{NewGame, Start, About}, kRunning},
        // Grayed commands cannot run, whether chosen from the menu or sent straight to the window. Each
        // is tried where running it would show: "Закончить игру" during setup would enable "Новая
        // игра"; "Новая игра" would bring back the panel with the default keys and a new tank. (In idle
        // and ended, "Закончить игру" would set what is already set: nothing could show it.)
        {{NewGame, EndGame}, kSetup},
        {{NewGame, EndGameCommand}, kSetup},
        {{NewGame, Start, EndGame, NewGame, EndGame}, kSetup},
        {{NewGame, Start, EndGame, NewGame, EndGameCommand}, kSetup},
        {{NewGame, CaptureQ, NewGame}, kSetup, {}, 0, u"Q"},
        {{NewGame, CaptureQ, NewGameCommand}, kSetup, {}, 0, u"Q"},
        {{NewGame, Start, MoveRight, NewGame}, kRunning, {350, 410}, IDB_TANK_RIGHT},
        {{NewGame, Start, MoveRight, NewGameCommand}, kRunning, {350, 410}, IDB_TANK_RIGHT},
    };
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // Each path starts from a freshly started program.
        if (i > 0) {
            TearDown();
            SetUp();
        }
        for (Event e : table[i].path)
            apply(e);
        const test::menu::Way& way = test::menu::kWays[i % std::size(test::menu::kWays)];
        expectState(table[i], way,
            "path " + std::to_string(i) + " to " + table[i].expected.name + ", menu by " + way.name);
    }
}

TEST_F(GameStateTest, ASecondGameHasTheDefaultKeysAndANewTankAtTheStart)
{
    apply(Event::NewGame);
    bind(IDC_LEFT_KEY, IDC_LEFT_BUTTON, 'Q', u"q");
    apply(Event::Start);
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
    EXPECT_EQ(textOfControl(IDC_LEFT_KEY), u"A");
    EXPECT_EQ(w->m_tank->m_position, CPoint(340, 420));
    EXPECT_EQ(w->m_tank->m_direction, DirUp);
    apply(Event::Start);
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410}));
    press('Q');
    EXPECT_TRUE(showsOnly(IDB_TANK_UP, {340, 410})) << "Q is not bound in the second game";
    press('A');
    EXPECT_TRUE(showsOnly(IDB_TANK_LEFT, {330, 410})) << "A is again";
}
