// The game on the project's window system and the same game built for Windows, under Wine, played side
// by side with the same script, each on a desktop of its own (Xvfb under Openbox). After each step both
// are looked at as a player and the desktop see them, and what each shows is compared: the windows and
// their titles, what the playfield shows, the menu items' states, the boxes' words, a disabled owner,
// key capture, the exit code. A difference is a fault of one of them, unless it is one of the
// differences of look listed below.

#include "Side.h"

#include <array>

namespace sidebyside {

namespace {

// The differences between the two that the comparison reports and lets pass, each with its reason. Fonts,
// the look of controls, menus and captions are never compared in the first place.
// An entry with a side's value allows only that value there.
struct AllowedDifference {
    const char* observation;
    const char* standIn;
    const char* wine;
    const char* reason;
};
constexpr std::array kAllowedDifferences = {
    AllowedDifference {"the default client area", nullptr, nullptr,
        "an overlapped window's default size is the system's choice: Wine makes the window three quarters of "
        "the screen, the project's window system gives it an 800 x 600 client area; the desktop then sizes "
        "both the same"},
    AllowedDifference {"the menu bar's height", nullptr, nullptr,
        "it follows the menu font, which differs: Wine's bar is a pixel lower than the project's"},
    AllowedDifference {"a box's buttons", "ОК", "OK",
        "the system's buttons speak the system's language: the project's window system Russian, Wine that "
        "of the test's prefix, English"},
};

const AllowedDifference* allowed(
    const std::string& observation, const std::string& standIn, const std::string& wine)
{
    for (const AllowedDifference& a : kAllowedDifferences)
        if (observation == a.observation && (!a.standIn || standIn == a.standIn)
            && (!a.wine || wine == a.wine))
            return &a;
    return nullptr;
}

std::string prefixFolder()
{
    return std::string(BRANTOR_BINARY_DIR) + "/sidebyside-wine";
}

// The setup panel's nine controls, in client coordinates: the buttons, then the key boxes under them.
const std::vector<Box> kPanel = {
    {300, 450, 360, 510},
    {360, 450, 420, 510},
    {420, 450, 480, 510},
    {360, 390, 420, 450},
    {480, 450, 580, 510},
    {300, 510, 360, 540},
    {360, 510, 420, 540},
    {420, 510, 480, 540},
    {360, 360, 420, 390},
};
constexpr Box kLeftKeyBox {300, 510, 360, 540};
constexpr Box kDownKeyBox {360, 510, 420, 540};

// What the playfield shows, in words.
std::string playfield(const Side& side)
{
    display::Image field = side.field();
    if (!inkBounds(field))
        return "plain";
    if (std::optional<std::string> tank = tankOn(field))
        return *tank;
    if (showsControlsAt(field, kPanel))
        return "the setup panel";
    Box ink = *inkBounds(field);
    return "something else, from " + std::to_string(ink.left) + "," + std::to_string(ink.top) + " to "
        + std::to_string(ink.right) + "," + std::to_string(ink.bottom);
}

// The program's exit code once it has ended.
std::string exitCode(Side& side)
{
    std::optional<int> code = side.exitCode(15000ms);
    return code ? std::to_string(*code) : "still running";
}

// Whether the left key box shows what the down box shows (its key, "S"), but for a caret.
std::string leftKeyBox(const Side& side)
{
    return alikeButForACaret(side.field(), kLeftKeyBox, kDownKeyBox) ? "shows what the down box shows"
                                                                     : "shows another key";
}

class SideBySideE2eTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_standIn = new Side("stand-in", {BRANTOR_BINARY});
        s_wine = new Side("wine", {"bash", BRANTOR_WINE_SCRIPT, prefixFolder(), BRANTOR_WINDOWS_BINARY},
            {"bash", BRANTOR_WINE_SCRIPT, prefixFolder(), BRANTOR_WINDOWS_PROBE});
        // The test run makes a new Wine prefix before these tests; run alone, they make one when there is
        // none.
        if (s_wine->desktopRunning() && std::filesystem::exists(BRANTOR_WINDOWS_BINARY)) {
            s_wine->use();
            s_prefixMade
                = std::system(("bash " + std::string(BRANTOR_WINE_SCRIPT) + " " + prefixFolder()).c_str())
                == 0;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        delete s_wine;
    }

    void SetUp() override
    {
        if (!std::filesystem::exists(BRANTOR_WINDOWS_BINARY))
            GTEST_SKIP() << "no Windows build at " << BRANTOR_WINDOWS_BINARY << " (make windows)";
        if (!s_standIn->desktopRunning() || !s_wine->desktopRunning())
            GTEST_SKIP() << "Xvfb or Openbox could not be started";
        ASSERT_TRUE(s_prefixMade) << "the Wine prefix could not be made";
        for (Side* side : sides())
            ASSERT_TRUE(side->start(side == s_wine ? 30000ms : 10000ms)) << side->log();
        compare("the default client area", [](Side& s) {
            return std::to_string(s.defaultClient.width()) + " by "
                + std::to_string(s.defaultClient.height());
        });
        compare("the menu bar's height", [](Side& s) { return std::to_string(s.defaultClient.top - 2); });
    }

    void TearDown() override
    {
        for (Side* side : sides())
            side->kill();
    }

    static std::array<Side*, 2> sides() { return {s_standIn, s_wine}; }

    // Looks at both until each shows what is expected, or the time is up, and compares what they show.
    // A difference that is not allowed fails the test, naming both sides and keeping both screenshots.
    template <typename Look>
    void compare(const std::string& observation, Look look, const std::string& expected = "",
        std::chrono::milliseconds limit = 8000ms)
    {
        std::array<std::string, 2> seen;
        for (std::size_t i = 0; i < 2; ++i) {
            Side& side = *sides()[i];
            waitUntil([&] { return (seen[i] = look(side)) == expected || expected.empty(); }, limit);
        }
        judge(observation, seen, expected);
    }

    // The same for a look that does something on the screen (opening a menu, say): once on each side.
    template <typename Look>
    void compareOnce(const std::string& observation, Look look, const std::string& expected)
    {
        judge(observation, {look(*s_standIn), look(*s_wine)}, expected);
    }

    void judge(
        const std::string& observation, const std::array<std::string, 2>& seen, const std::string& expected)
    {
        if (std::getenv("SIDEBYSIDE_DEBUG"))
            std::printf("%s: [%s] [%s]\n", observation.c_str(), seen[0].c_str(), seen[1].c_str());
        bool agree = seen[0] == seen[1] && (expected.empty() || seen[0] == expected);
        if (agree)
            return;
        if (seen[0] != seen[1] && expected.empty()) {
            if (const AllowedDifference* a = allowed(observation, seen[0], seen[1])) {
                std::printf("allowed difference in %s: the stand-in \"%s\", Wine \"%s\" (%s)\n",
                    observation.c_str(), seen[0].c_str(), seen[1].c_str(), a->reason);
                return;
            }
        }
        std::string standIn = saveForLater(s_standIn->screenshot(), pictureName("stand-in"));
        std::string wine = saveForLater(s_wine->screenshot(), pictureName("wine"));
        ADD_FAILURE() << observation << " differs"
                      << (expected.empty() ? "" : " from the expected \"" + expected + "\"")
                      << ":\n  the stand-in: " << seen[0] << "\n  Wine:         " << seen[1]
                      << "\n  screens: " << standIn << " and " << wine;
    }

    void both(const std::function<void(Side&)>& action)
    {
        for (Side* side : sides())
            action(*side);
    }

    void compareMenu(int title, const std::string& expected)
    {
        compareOnce(
            std::string("the items of ") + (title == 0 ? "Файл" : "Справка"),
            [title](Side& s) {
                std::optional<Popup> popup = s.openMenu(title);
                std::string states = popup ? statesOf(*popup) : "no popup";
                if (popup)
                    s.closeMenu();
                return states;
            },
            expected);
    }

    // What a program of the platform reads on the Wine side, beside what the screen shows on both: the
    // main window's children where they stand in its client area, and each top-level window's state.
    static std::string probedChildren()
    {
        std::vector<ProbedWindow> windows = s_wine->probedWindows();
        std::vector<std::string> children;
        Box client;
        bool inMain = false;
        for (const ProbedWindow& w : windows) {
            if (w.topLevel) {
                inMain = w.text == "Brantor";
                client = w.client;
                continue;
            }
            if (inMain)
                children.push_back(w.className + " " + w.text + " "
                    + std::to_string(w.window.left - client.left) + ","
                    + std::to_string(w.window.top - client.top) + "-"
                    + std::to_string(w.window.right - client.left) + ","
                    + std::to_string(w.window.bottom - client.top) + (w.visible ? "" : " hidden")
                    + (w.enabled ? "" : " disabled"));
        }
        std::sort(children.begin(), children.end());
        std::string out;
        for (const std::string& c : children)
            out += (out.empty() ? "" : " ") + c;
        return out;
    }

    static std::string probedStates()
    {
        std::vector<std::string> states;
        for (const ProbedWindow& w : s_wine->probedWindows())
            if (w.topLevel)
                states.push_back(
                    w.text + (w.visible ? " visible" : " hidden") + (w.enabled ? " enabled" : " disabled"));
        std::sort(states.begin(), states.end());
        std::string out;
        for (const std::string& st : states)
            out += (out.empty() ? "" : ", ") + st;
        return out;
    }

    // While a modal box is up, the main window is disabled: a click on its menu bar opens nothing.
    void compareOwnerDisabled(const std::string& box)
    {
        EXPECT_EQ(probedStates(), "Brantor visible disabled, " + box + " visible enabled")
            << "the windows' states as the probe reads them under Wine";
        compareOnce(
            "a click on the main window's menu under " + box,
            [box](Side& s) {
                s.steadyScreenshot(); // the box has come and drawn itself
                std::optional<Popup> popup = s.openMenu(0, 1500ms);
                if (popup)
                    s.closeMenu();
                s.activate(s.windowTitled(box));
                return popup ? "opens a popup" : "opens nothing";
            },
            "opens nothing");
    }

    // A box's caption and text, then its buttons.
    void compareWords(const std::string& name, const std::string& caption)
    {
        std::map<Side*, BoxWords> words;
        for (Side* side : sides())
            words[side] = side->wordsOf(side->windowTitled(caption));
        SCOPED_TRACE(name);
        compare(
            "a box's caption and text", [&](Side& s) { return words[&s].caption + " / " + words[&s].text; });
        compare("a box's buttons", [&](Side& s) { return words[&s].buttons; });
    }

    static inline Side* s_standIn = nullptr;
    static inline Side* s_wine = nullptr;
    static inline bool s_prefixMade = false;
};

TEST_F(SideBySideE2eTest, AWholeGameShowsTheSameOnBoth)
{
    compare(
        "the windows", [](Side& s) { return s.windowList(); }, "Brantor");
    compare("the playfield", playfield, "plain");
    compareMenu(0, "enabled, grayed, enabled");
    compareMenu(1, "enabled");

    both([](Side& s) { s.choose(0, 0); });
    compare("the playfield after Новая игра", playfield, "the setup panel");
    EXPECT_EQ(probedChildren(),
        "Button Вверх 360,390-420,450 Button Влево 300,450-360,510 Button Вниз 360,450-420,510 "
        "Button Вправо 420,450-480,510 Button Начать игру 480,450-580,510 Edit A 300,510-360,540 "
        "Edit D 420,510-480,540 Edit S 360,510-420,540 Edit W 360,360-420,390")
        << "the panel's controls as the probe reads them under Wine";
    compareMenu(0, "grayed, grayed, enabled");

    // S typed into the left key box shows there as the down box shows it; Q then replaces it and is
    // bound to the left by the left button.
    both([](Side& s) {
        s.clickClient(330, 525);
        s.key("s");
    });
    compare("the left key box after S", leftKeyBox, "shows what the down box shows");
    both([](Side& s) { s.key("q"); });
    compare("the left key box after Q", leftKeyBox, "shows another key");
    both([](Side& s) {
        s.clickClient(330, 480);
        s.clickClient(530, 480);
    });
    compare("the playfield after Начать игру", playfield, "tank_up at 340,410");
    EXPECT_EQ(probedChildren(),
        "Button Вверх 360,390-420,450 hidden Button Влево 300,450-360,510 hidden Button Вниз 360,450-420,510 "
        "hidden Button Вправо 420,450-480,510 hidden Button Начать игру 480,450-580,510 hidden Edit D "
        "420,510-480,540 hidden Edit Q 300,510-360,540 hidden Edit S 360,510-420,540 hidden Edit W "
        "360,360-420,390 hidden")
        << "the panel's controls, hidden by Начать игру, with the key captured, as the probe reads them "
           "under "
           "Wine";
    compareMenu(0, "grayed, enabled, enabled");

    struct Move {
        const char* key;
        const char* shows;
    };
    for (Move m : {Move {"q", "tank_left at 330,410"}, Move {"a", "tank_left at 330,410"},
             Move {"w", "tank_up at 330,400"}, Move {"d", "tank_right at 340,400"},
             Move {"s", "tank_down at 340,410"}}) {
        both([&](Side& s) { s.key(m.key); });
        compare(std::string("the playfield after ") + m.key, playfield, m.shows);
    }

    // The About dialog, then the box that answers its ОК, each over the disabled main window.
    both([](Side& s) { s.choose(1, 0); });
    compare(
        "the windows with the About dialog", [](Side& s) { return s.windowList(); },
        "Brantor | Dialog (over Brantor)");
    compareOwnerDisabled("Dialog");
    both([](Side& s) { s.key("Return"); });
    compare(
        "the windows after ОК", [](Side& s) { return s.windowList(); },
        "Brantor | Пользователь выбрал: (over Brantor)");
    compareOwnerDisabled("Пользователь выбрал:");
    compareWords("the answer box", "Пользователь выбрал:");
    both([](Side& s) {
        s.activate(s.windowTitled("Пользователь выбрал:"));
        s.key("Return");
    });
    compare(
        "the windows after the answer", [](Side& s) { return s.windowList(); }, "Brantor");
    both([](Side& s) { s.activate(s.mainWindow()); });
    compare("the playfield after the boxes", playfield, "tank_down at 340,410");

    both([](Side& s) { s.choose(0, 1); });
    compare("the playfield after Закончить игру", playfield, "plain");
    compareMenu(0, "enabled, grayed, enabled");

    both([](Side& s) { s.choose(0, 2); });
    compare(
        "the windows after Выход", [](Side& s) { return s.windowList(); },
        "Brantor | Благодарим за игру! (over Brantor)");
    compareWords("the farewell box", "Благодарим за игру!");
    both([](Side& s) {
        s.activate(s.windowTitled("Благодарим за игру!"));
        s.key("Return");
    });
    compare("the exit code after Выход", exitCode, "0");
}

TEST_F(SideBySideE2eTest, TheCloseBoxEndsBothWithExitCodeZero)
{
    both([](Side& s) { s.closeBox(s.mainWindow()); });
    compare("the exit code after the close box", exitCode, "0");
}

} // namespace

} // namespace sidebyside
