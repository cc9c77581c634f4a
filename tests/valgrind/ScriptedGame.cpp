// A whole game through the real input path on the memory display, for valgrind to watch: a new game
// from the menu, a captured and bound key, every direction up to its edge, the end of the game, a
// second game, the About dialog with its answer box, and Exit with its farewell box. Returns 0 when
// every step did what a player would see it do.

#include "Edit.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MenuGeometry.h"
#include "MyApp.h"
#include "PlayerInput.h"
#include "Tank.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

namespace {

class ScriptedGame {
public:
    int run()
    {
        m_display.setStarvationHandler([this] { answerWaiting(); });
        test::startWindowSystem(m_display);
        try {
            if (!theApp.InitInstance())
                return failed("the program did not start");
            user::pumpMessages();
            play();
        } catch (const display::InputStarved& e) {
            failed(std::string("the program waited for input the script does not give: ") + e.what());
        }
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        user::shutdown();
        if (m_failures == 0)
            std::printf("scripted game: every step as expected\n");
        return m_failures == 0 ? 0 : 1;
    }

private:
    CMainWnd* mainWnd() { return static_cast<CMainWnd*>(AfxGetMainWnd()); }
    HWND mainHandle() { return mainWnd()->m_hWnd; }

    int failed(const std::string& what)
    {
        std::fprintf(stderr, "scripted game: %s\n", what.c_str());
        ++m_failures;
        return 1;
    }

    bool expect(bool condition, const std::string& what)
    {
        if (!condition)
            failed(what);
        return condition;
    }

    bool inState(int newGame, int endGame, int running)
    {
        CMainWnd* w = mainWnd();
        return w && w->m_newGameEnabled == newGame && w->m_endGameEnabled == endGame
            && w->m_gameRunning == running;
    }

    // A click at a point of a native window, apart in time from the one before so it is no double click.
    void click(display::WindowId id, int x, int y)
    {
        m_display.advance(1000);
        m_display.mouseDown(id, x, y);
        m_display.mouseUp(id, x, y);
    }

    void clickClient(int x, int y)
    {
        POINT origin = test::clientOriginOnSurface(mainHandle());
        click(test::nativeWindowOf(mainHandle()), origin.x + x, origin.y + y);
        user::pumpMessages();
    }

    void press(UINT vk, std::u16string typed = {})
    {
        m_display.keyDown(static_cast<std::uint16_t>(vk));
        if (!typed.empty())
            m_display.text(typed);
        m_display.keyUp(static_cast<std::uint16_t>(vk));
    }

    // An item of a popup of the menu bar, with the pointer: its title, then the item in the popup window
    // that opens under it.
    void chooseMenu(int popup, int item)
    {
        RECT title = test::menuTitleRect(mainHandle(), popup);
        test::menu::chooseItem(
            m_display, m_display.position(test::nativeWindowOf(mainHandle())), item, title.left);
        user::pumpMessages();
    }

    // The dialog or box open over the main window, if any.
    HWND openBox()
    {
        CWnd* main = AfxGetMainWnd();
        return test::openBoxOver(main ? main->m_hWnd : nullptr);
    }

    // A box waits for its answer: the next one the script holds, for a box of the caption it expects.
    void answerWaiting()
    {
        if (m_answers.empty())
            return;
        Answer next = m_answers.front();
        m_answers.pop_front();
        HWND box = openBox();
        if (!expect(
                box && test::textOf(box) == next.caption, "a box or dialog with the expected caption waits"))
            return;
        next.answer(box);
    }

    // Clicks the box's OK button where the player sees it.
    void clickOk(HWND box)
    {
        HWND button = GetDlgItem(box, IDOK);
        if (!expect(button != nullptr, "the box has its OK button"))
            return;
        RECT r = test::placeIn(box, button);
        POINT origin = test::clientOriginOnSurface(box);
        click(
            test::nativeWindowOf(box), origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2);
    }

    // Presses a key bound to a direction until the tank stands still against its edge.
    void moveToEdge(UINT vk, const char* edge, bool (*reached)(CPoint, const CRect&))
    {
        CRect client;
        mainWnd()->GetClientRect(&client);
        for (int i = 0; i < 1000 && !reached(mainWnd()->m_tank->m_position, client); ++i) {
            press(vk);
            user::pumpMessages();
        }
        CPoint p = mainWnd()->m_tank->m_position;
        expect(reached(p, client), std::string("the tank reached the ") + edge + " edge");
        press(vk);
        user::pumpMessages();
        expect(mainWnd()->m_tank->m_position == p, std::string("the tank stays at the ") + edge + " edge");
    }

    void play()
    {
        chooseMenu(0, 0);
        expect(inState(0, 0, 0), "a new game shows the setup panel");

        // Capture Q in the left key box and bind it with the left button.
        clickClient(330, 525);
        press('Q', u"q");
        user::pumpMessages();
        CString captured;
        mainWnd()->m_leftKeyEdit->GetWindowText(captured);
        expect(captured == CString(_T("Q")), "the left key box shows the captured key");
        clickClient(330, 480);
        expect(mainWnd()->m_keys[0] == CString(_T("Q")), "the left button binds the captured key");

        clickClient(530, 480);
        expect(inState(0, 1, 1), "the start button starts the game");
        expect(mainWnd()->m_tank->m_position == CPoint(340, 410), "the first step goes up");

        moveToEdge('Q', "left", [](CPoint p, const CRect&) { return p.x == 0; });
        moveToEdge('W', "top", [](CPoint p, const CRect&) { return p.y == 0; });
        moveToEdge('D', "right", [](CPoint p, const CRect& rc) { return p.x == rc.right - 50; });
        moveToEdge('S', "bottom", [](CPoint p, const CRect& rc) { return p.y == rc.bottom - 50; });

        chooseMenu(0, 1);
        expect(inState(1, 0, 0), "the end of the game enables a new one");

        chooseMenu(0, 0);
        clickClient(530, 480);
        expect(inState(0, 1, 1), "a second game runs");
        CPoint start = mainWnd()->m_tank->m_position;
        press('A');
        user::pumpMessages();
        expect(mainWnd()->m_tank->m_position == CPoint(start.x - 10, start.y),
            "the second game plays with A again");

        // About: its OK button, then the answer box's.
        m_answers.push_back({u"Dialog", [this](HWND box) { clickOk(box); }});
        m_answers.push_back({u"Пользователь выбрал:", [this](HWND box) { clickOk(box); }});
        chooseMenu(1, 0);
        expect(m_answers.empty() && !openBox(), "About and its answer box were both answered and are gone");

        // Exit: the farewell box, then the program ends.
        m_answers.push_back({u"Благодарим за игру!", [this](HWND box) { clickOk(box); }});
        chooseMenu(0, 2);
        expect(m_answers.empty(), "the farewell box was shown");
        expect(AfxGetMainWnd() == nullptr && test::topLevelWindows().empty(), "Exit ends the program");
    }

    struct Answer {
        std::u16string caption;
        std::function<void(HWND)> answer;
    };

    display::MemoryDisplay m_display;
    std::deque<Answer> m_answers;
    int m_failures = 0;
};

} // namespace

int main()
{
    ScriptedGame game;
    return game.run();
}
