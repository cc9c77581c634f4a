// The game under a real screen reader, as a blind player meets it: Orca on X11 under Openbox, speaking
// through speech-dispatcher, driven with the keyboard alone. Each check waits on what Orca says (its
// debug output's speech lines), never on time: the main window announced when it first shows, keys
// echoed, the menu walked with the arrow keys, a key box read with the direction it binds, the About
// box and the farewell read, and a whole game played with Orca's own review and click commands.

#include "E2eFixture.h"
#include "Playfield.h"
#include "ScreenReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace e2e {

namespace {

bool has(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// Orca's word for an item that cannot be chosen: "grayed" in Orca 43, "unavailable" in later ones.
bool saysUnavailable(const std::string& text)
{
    return has(text, "grayed") || has(text, "unavailable");
}

} // namespace

class ScreenReaderE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_session = std::make_unique<ScreenReaderSession>();
        std::string missing = m_session->missing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        setenv("DISPLAY", m_session->display().c_str(), 1); // for xdotool and the screenshots
        ASSERT_TRUE(hears(
            "Orca to start", [](const std::string& t) { return t == "Screen reader on."; }, 60000ms));
    }

    void TearDown() override
    {
        if (m_game)
            m_game->kill();
        if (HasFailure() && m_session)
            keepForLater();
        m_session.reset();
    }

    ScreenReader& reader() { return m_session->reader(); }

    // The game, started in the session as a player starts it, once its window shows and has the focus.
    void startGame()
    {
        std::vector<std::string> environment = m_session->environment();
        if (const char* lsan = std::getenv("LSAN_OPTIONS"))
            environment.push_back(std::string("LSAN_OPTIONS=") + lsan + ":print_suppressions=0");
        m_errors = m_session->runtimeDir() + "/game.log";
        m_game = std::make_unique<Process>(std::vector<std::string> {BRANTOR_BINARY}, environment, m_errors);
        m_window = waitForWindowOfClass("brantor");
        ASSERT_FALSE(m_window.empty()) << "the program's window did not appear";
        waitUntil([&] { return (m_geometry = geometry(m_window)).width > 0; });
        ASSERT_TRUE(waitForScreen([](const display::Image& img) {
            return img.width > 0 && img.pixel(img.width / 2, img.height / 2) == 0xFFFFFF;
        })) << "the window was not painted";
        ASSERT_TRUE(waitUntil([&] { return outputOf("xdotool getwindowfocus 2>/dev/null") == m_window; }))
            << "the window did not get the keyboard focus";
    }

    // A key pressed and released on the keyboard.
    void press(const std::string& key) { xdo("key " + key); }

    // Waits for Orca to say something the predicate wants after what the last wait heard; the failure
    // says what it said instead.
    ::testing::AssertionResult hears(const std::string& what,
        const std::function<bool(const std::string&)>& wanted, std::chrono::milliseconds limit = 10000ms)
    {
        std::optional<std::pair<std::size_t, Utterance>> found = reader().waitToSay(wanted, m_heard, limit);
        if (!found)
            return ::testing::AssertionFailure()
                << "Orca did not say " << what << "; it said " << reader().saidFrom(m_heard);
        m_heard = found->first + 1;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult hearsExactly(
        const std::string& text, std::chrono::milliseconds limit = 10000ms)
    {
        return hears(
            "«" + text + "»", [text](const std::string& t) { return t == text; }, limit);
    }
    ::testing::AssertionResult hearsWith(const std::string& text, std::chrono::milliseconds limit = 10000ms)
    {
        return hears(
            "something with «" + text + "»", [text](const std::string& t) { return has(t, text); }, limit);
    }

    // A key, then what Orca says for it: the next utterance, whatever it is.
    std::string pressAndHear(const std::string& key)
    {
        std::size_t before = reader().saidCount();
        m_heard = std::max(m_heard, before);
        press(key);
        std::optional<std::pair<std::size_t, Utterance>> next
            = reader().waitToSay([](const std::string&) { return true; }, before, 10000ms);
        if (!next)
            return {};
        m_heard = next->first + 1;
        return next->second.text;
    }

    // Flat review: from the line where the review is, line by line (the number pad's 8, then 9 for the
    // next line, or 7 for the one before) until a line reads as the predicate wants. False if none of
    // the window's lines that way does.
    enum class Way { Down, Up };
    ::testing::AssertionResult reviewToLine(
        const std::string& what, const std::function<bool(const std::string&)>& wanted, Way way = Way::Down)
    {
        const char* key = way == Way::Down ? "KP_Page_Up" : "KP_Home";
        std::vector<std::string> lines;
        std::string line = pressAndHear("KP_Up"); // the current line
        if (line.empty())
            return ::testing::AssertionFailure()
                << "Orca said nothing for flat review's current line (the number pad's 8)";
        for (int i = 0; i < 12 && !wanted(line) && !line.empty(); ++i) {
            lines.push_back(line);
            line = pressAndHear(key);
        }
        if (wanted(line))
            return ::testing::AssertionSuccess();
        lines.push_back(line);
        std::string read;
        for (const std::string& l : lines)
            read += (read.empty() ? "«" : ", «") + l + "»";
        return ::testing::AssertionFailure()
            << "flat review found no line with " << what << " (the number pad's 8, then "
            << (way == Way::Down ? "9" : "7") << "); it read " << read;
    }

    // Flat review: along the line from its start (the number pad's 5, then 6) to the item that reads so.
    ::testing::AssertionResult reviewToItem(const std::string& item)
    {
        std::string read = pressAndHear("KP_Begin");
        if (read.empty())
            return ::testing::AssertionFailure()
                << "Orca said nothing for flat review's current item (the number pad's 5)";
        std::string all = "«" + read + "»";
        for (int i = 0; i < 8 && read != item && !read.empty(); ++i) {
            read = pressAndHear("KP_Right");
            all += ", «" + read + "»";
        }
        if (read == item)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "flat review found no item «" << item << "» on the line; it read " << all;
    }

    // Orca's left click on the item under review, as a player makes it sure to land: the pointer
    // routed to the item first (Insert with the number pad's slash), then the click (the slash). The
    // registry holds back the pointer events Orca asks for while it waits on Orca for the key that
    // asked, at times seconds later; the test waits for the pointer to stand on the item, and then for
    // Orca to have done with the click command (the click itself comes in its turn, before any later
    // pointer event or key).
    ::testing::AssertionResult clickReviewed()
    {
        std::size_t from = reader().lineCount();
        press("Insert+KP_Divide");
        std::string target;
        if (!reader().waitForLine(
                [&](const std::string& l) {
                    std::size_t at = l.find("EVENT SYNTHESIZER: Generating abs mouse event at ");
                    if (at != std::string::npos)
                        target = l.substr(at + 49);
                    return at != std::string::npos;
                },
                from, 20000ms))
            return ::testing::AssertionFailure() << "Orca did not route the pointer to the item";
        std::replace(target.begin(), target.end(), ',', ' ');
        if (!waitUntil([&] { return pointerAt() == target; }, 20000ms))
            return ::testing::AssertionFailure()
                << "the pointer did not come to " << target << "; it is at " << pointerAt();
        from = reader().lineCount();
        press("KP_Divide");
        if (!reader().waitForLine(
                [](const std::string& l) { return has(l, "Generating b1c mouse event"); }, from, 20000ms))
            return ::testing::AssertionFailure() << "Orca made no click for its click command";
        if (!reader().waitForLine(
                [](const std::string& l) { return has(l, "^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: '/'"); },
                from, 20000ms))
            return ::testing::AssertionFailure() << "Orca's click command did not end";
        return ::testing::AssertionSuccess();
    }

    // Where the pointer is on the screen: "x y".
    std::string pointerAt()
    {
        std::string out = outputOf("xdotool getmouselocation 2>/dev/null");
        int x = 0, y = 0;
        if (std::sscanf(out.c_str(), "x:%d y:%d", &x, &y) != 2)
            return out;
        return std::to_string(x) + " " + std::to_string(y);
    }

    // The left key box found by flat review on the line of key boxes and clicked with Orca's command:
    // it takes the focus. Orca hears of the click and of the focus it brings in either order, and says
    // nothing of a focus that the object under the pointer already had when it heard of the click; so
    // once Orca's locus of focus is the box, the player asks where the focus is (where-am-I, the number
    // pad's Enter), and Orca reads the box with its direction and its key.
    void focusLeftKeyBoxByReview()
    {
        ASSERT_TRUE(reviewToLine("the key boxes A S D", [](const std::string& t) { return t == "A S D"; }));
        ASSERT_TRUE(reviewToItem("A"));
        std::size_t from = reader().lineCount();
        ASSERT_TRUE(clickReviewed());
        ASSERT_TRUE(reader().waitForLine(
            [](const std::string& l) { return has(l, "locusOfFocus") && has(l, "[entry"); }, from, 20000ms))
            << "Orca's locus of focus did not come to the key box";
        press("KP_Enter");
        ASSERT_TRUE(hears("the key box, with its direction and its key",
            [](const std::string& t) { return has(t, "Влево") && has(t, "entry") && has(t, "A"); }));
    }

    display::Image windowShot() { return crop(screen(), m_geometry); }
    template <typename Predicate>
    ::testing::AssertionResult waitForScreen(Predicate wanted, std::chrono::milliseconds limit = 8000ms)
    {
        return waitForPicture([this] { return windowShot(); }, wanted, limit);
    }
    ::testing::AssertionResult waitForTank(const std::string& name, int x, int y)
    {
        display::Image tank = picture(name);
        display::Image expected = playfieldWith(tank, x, y);
        return waitForPicture([this] { return windowShot(); },
            [&](const display::Image& img) { return showsTank(img, tank, x, y); }, 8000ms, &expected);
    }

    // The menu opened from the keyboard (F10, then the arrows) down to the item that reads so, which
    // is then chosen with Enter.
    ::testing::AssertionResult chooseByKeyboard(int popup, const std::string& item)
    {
        press("F10");
        if (::testing::AssertionResult r
            = hears("the menu Файл", [](const std::string& t) { return has(t, "Файл") && has(t, "menu"); });
            !r)
            return r;
        if (popup == 1) {
            press("Right");
            if (::testing::AssertionResult r = hearsWith("Справка"); !r)
                return r;
        }
        for (int i = 0; i < 6; ++i) {
            std::size_t before = reader().saidCount();
            press("Down");
            std::optional<std::pair<std::size_t, Utterance>> said
                = reader().waitToSay([](const std::string& t) { return t != "down"; }, before, 10000ms);
            if (!said)
                return ::testing::AssertionFailure()
                    << "Orca said nothing on Down; it said " << reader().saidFrom(before);
            m_heard = said->first + 1;
            if (has(said->second.text, item)) {
                press("Return");
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "the menu has no item «" << item << "» within six Downs";
    }

    // Новая игра from the keyboard: the panel shows, and Orca says where the focus went as the menu
    // closes (the main window) before the player reviews the panel; heard later, that would pass for
    // what review reads of the panel's first line.
    void openPanelByKeyboard()
    {
        ASSERT_TRUE(chooseByKeyboard(0, "Новая игра"));
        ASSERT_TRUE(waitForScreen(showsSetupPanel));
        ASSERT_TRUE(hears("the main window, focused as the menu closes",
            [](const std::string& t) { return has(t, "Brantor") && has(t, "frame"); }));
    }

    // О проекте from the keyboard: the About box read, its ОК, the answer box read, its ОК.
    void readAboutAndAnswer()
    {
        ASSERT_TRUE(chooseByKeyboard(1, "О проекте"));
        ASSERT_TRUE(hears(
            "the About box", [](const std::string& t) { return has(t, "Dialog") && has(t, "dialog"); }));
        EXPECT_TRUE(hearsWith("ОК")) << "its button, which has the focus";
        press("Return");
        EXPECT_TRUE(hears("the answer box",
            [](const std::string& t) { return has(t, "Пользователь выбрал:") && has(t, "alert"); }));
        EXPECT_TRUE(hears("what it answers", [](const std::string& t) { return has(t, "Ok"); }));
        press("Return");
        EXPECT_TRUE(hears("the main window again",
            [](const std::string& t) { return has(t, "Brantor") && has(t, "frame"); }));
    }

    // Выход from the keyboard: the farewell read, its ОК, and the program's end.
    void leaveByExit()
    {
        ASSERT_TRUE(chooseByKeyboard(0, "Выход"));
        EXPECT_TRUE(hears("the farewell",
            [](const std::string& t) { return has(t, "Благодарим за игру!") && has(t, "alert"); }));
        EXPECT_TRUE(hearsWith("Всего хорошего!"));
        press("Return");
        std::optional<int> code = m_game->wait(10000ms);
        ASSERT_TRUE(code.has_value()) << "the program did not end after the farewell";
        EXPECT_EQ(*code, 0);
        std::ifstream in(m_errors);
        std::stringstream errors;
        errors << in.rdbuf();
        EXPECT_EQ(errors.str(), "");
    }

    // What Orca logged, and the screen, kept in the test output folder for a failure to be looked at.
    void keepForLater()
    {
        const char* out = std::getenv("BRANTOR_TEST_OUT");
        std::filesystem::path folder = out ? out : std::filesystem::temp_directory_path().string();
        std::filesystem::create_directories(folder);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name() + "-orca-debug.txt";
        std::error_code ignored;
        std::filesystem::copy_file(
            reader().debugFile(), folder / name, std::filesystem::copy_options::overwrite_existing, ignored);
        saveForLater(screen(), pictureName("screen"));
        std::cerr << "Orca's debug output: " << (folder / name).string() << "\n";
    }

    std::unique_ptr<ScreenReaderSession> m_session;
    std::unique_ptr<Process> m_game;
    std::string m_errors;
    std::string m_window;
    Geometry m_geometry;
    std::size_t m_heard = 0; // what the waits have heard so far
};

TEST_F(ScreenReaderE2eTest, TheMainWindowIsAnnouncedWhenItFirstShows)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    EXPECT_TRUE(hears("the main window, as it first shows",
        [](const std::string& t) { return has(t, "Brantor") && has(t, "frame"); }));
}

TEST_F(ScreenReaderE2eTest, KeysAreEchoedAsTheyArePressed)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    press("q");
    EXPECT_TRUE(hearsExactly("q"));
    press("F10");
    EXPECT_TRUE(hearsExactly("F10"));
}

TEST_F(ScreenReaderE2eTest, TheMenuIsWalkedWithTheArrowKeys)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    press("F10");
    EXPECT_TRUE(
        hears("the menu Файл", [](const std::string& t) { return has(t, "Файл") && has(t, "menu"); }));
    struct Step {
        const char* key;
        const char* item;
        bool unavailable;
    } steps[] = {
        {"Down", "Новая игра", false},
        {"Down", "Закончить игру", true}, // no game to end yet
        {"Down", "Выход", false},
        {"Down", "Новая игра", false}, // round again
        {"Right", "О проекте", false},
    };
    for (const Step& s : steps) {
        press(s.key);
        std::string item = s.item;
        bool unavailable = s.unavailable;
        EXPECT_TRUE(hears("«" + item + "»" + (unavailable ? " as unavailable" : ""),
            [&](const std::string& t) { return has(t, item) && saysUnavailable(t) == unavailable; }))
            << "after " << s.key;
    }
    press("Escape");
    press("Escape");
    EXPECT_TRUE(hears(
        "the main window again", [](const std::string& t) { return has(t, "Brantor") && has(t, "frame"); }));
}

TEST_F(ScreenReaderE2eTest, AKeyBoxIsReadWithTheDirectionItBinds)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(openPanelByKeyboard());
    focusLeftKeyBoxByReview();
}

TEST_F(ScreenReaderE2eTest, TheAboutBoxAndTheFarewellAreRead)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(readAboutAndAnswer());
    leaveByExit();
}

// A whole game with the keyboard and Orca's own commands only: the panel has no Tab order and its
// buttons are not a dialog's, so its key box and buttons are reached with flat review and clicked with
// Orca's click command.
TEST_F(ScreenReaderE2eTest, AWholeGameIsPlayedWithTheKeyboardAndTheScreenReadersCommands)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(openPanelByKeyboard());
    // J for left: the key box found by its key, clicked, the key, then Влево.
    ASSERT_NO_FATAL_FAILURE(focusLeftKeyBoxByReview());
    std::size_t typed = reader().lineCount();
    press("j");
    EXPECT_TRUE(hearsExactly("j")) << "the key echoed";
    // The box takes J as the key is released, and its caret moves; Orca, once it hears of the caret,
    // brings flat review back to it, so the player reviews from then on.
    std::optional<std::size_t> taken = reader().lineWhere(
        [](const std::string& l) {
            return has(l, "EVENT MANAGER: object:text-changed:insert for [entry") && has(l, "(0, 1, J)");
        },
        typed, 10000ms);
    ASSERT_TRUE(taken) << "the key box did not take J";
    ASSERT_TRUE(reader().waitForLine(
        [](const std::string& l) {
            return has(l, "^^^^^ PROCESS OBJECT EVENT object:text-caret-moved ^^^^^");
        },
        *taken, 10000ms))
        << "Orca did not hear that the key box's caret moved";
    ASSERT_TRUE(reviewToLine(
        "the direction buttons", [](const std::string& t) { return has(t, "Влево"); }, Way::Up));
    ASSERT_TRUE(reviewToItem("Влево"));
    ASSERT_TRUE(clickReviewed());
    // Начать игру: the panel goes, and the tank stands at its start.
    ASSERT_TRUE(reviewToItem("Начать"));
    ASSERT_TRUE(clickReviewed());
    ASSERT_TRUE(waitForTank("tank_up", 340, 410)) << "the game did not start";
    EXPECT_TRUE(hears("the main window, focused again",
        [](const std::string& t) { return has(t, "Brantor") && has(t, "frame"); }));
    press("j");
    EXPECT_TRUE(waitForTank("tank_left", 330, 410)) << "J is bound to left";
    press("j");
    EXPECT_TRUE(waitForTank("tank_left", 320, 410));
    ASSERT_NO_FATAL_FAILURE(readAboutAndAnswer());
    leaveByExit();
}

} // namespace e2e
