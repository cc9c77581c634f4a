// The game on the project's window system and the same game built for Windows, under Wine, played side
// by side with the same script, each on a desktop of its own (Xvfb under Openbox). After each step both
// are looked at as a player and the desktop see them, and what each shows is compared: the windows and
// their titles, what the playfield shows, the words drawn on the menus, the buttons, the captions and
// the boxes (read by OCR), the menu items' states, what a grayed item does when tried, the boxes'
// icons, a disabled owner, the letter a key box shows, the exit code. A difference is a fault of one
// of them, unless it is one of the differences of look listed below.

#include "BoxIcon.h"
#include "Side.h"
#include "TextReading.h"
#include "WinePrefix.h"

#include <array>
#include <functional>
#include <map>

namespace sidebyside {

namespace {

// The differences between the two that the comparison reports and lets pass, each with its reason. Fonts,
// colours and the look of controls, menus and captions are never compared in the first place: words are
// read, icons are told by their kind. An entry with a side's value allows only that value there; where
// a value is expected, the stand-in must show it whatever an entry allows.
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
        "of the test's prefix, English (drawn, the two look alike and read the same)"},
    AllowedDifference {"Enter on a grayed item", "the menu stays open", "the menu closes",
        "Enter chooses the highlighted item as a release of the mouse button on it would, the platform's "
        "documentation says, and a click on a grayed item leaves the menu open on both; Wine closes the "
        "menu on Enter there instead, choosing nothing"},
    AllowedDifference {"a box's caption as the desktop draws it", nullptr, nullptr,
        "Wine makes a box as wide as the caption needs in its own caption font; the desktop draws the "
        "caption in its own, beside its buttons, and with less room than that cuts the caption short or "
        "leaves it out. The project's window system makes the box as wide as the desktop needs"},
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
// The panel's buttons and its key boxes, each in the order of its directions: left, down, right, up.
const std::vector<Box> kPanelButtons(kPanel.begin(), kPanel.begin() + 5);
const std::vector<Box> kKeyBoxes(kPanel.begin() + 5, kPanel.end());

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

// A box's icon as it is drawn, by its kind.
std::string iconOf(const display::Image& box)
{
    std::optional<IconSeen> icon = iconIn(box);
    return icon ? icon->words() : "no icon";
}

// A box's client area without its icon, for reading its lines of words.
display::Image withoutIcon(display::Image box)
{
    if (std::optional<IconSeen> icon = iconIn(box)) {
        const Box& p = icon->place;
        std::uint32_t ground = box.pixel(std::max(p.left - 1, 0), std::max(p.top - 1, 0));
        for (int y = p.top; y < p.bottom; ++y)
            for (int x = p.left; x < p.right; ++x)
                box.pixels[static_cast<std::size_t>(y * box.width + x)] = ground;
    }
    return box;
}

std::string joined(const std::vector<std::string>& parts, const std::string& between)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : between) + p;
    return out;
}

class SideBySideE2eTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_standIn = new Side("stand-in", {BRANTOR_BINARY});
        s_wine = new Side("wine", {"bash", BRANTOR_WINE_SCRIPT, prefixFolder(), BRANTOR_WINDOWS_BINARY},
            {"bash", BRANTOR_WINE_SCRIPT, prefixFolder(), BRANTOR_WINDOWS_PROBE});
        s_prefixMade = makePrefix(*s_wine);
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
        ASSERT_TRUE(TextReader::available())
            << "tesseract with its Russian and English data is not installed (tools/deps.sh installs it)";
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
        judgeReadLater();
        for (Side* side : sides())
            side->kill();
        std::printf("OCR: %d pieces read in %d runs of tesseract\n", s_reader.piecesRead(), s_reader.runs());
    }

    static std::array<Side*, 2> sides() { return {s_standIn, s_wine}; }

    // Looks at both until each shows what is expected, or the time is up, and compares what they show.
    // A difference that is not allowed fails the test, naming both sides and keeping both screenshots.
    template <typename Look>
    void compare(const std::string& observation, Look look, const std::string& expected = "",
        std::chrono::milliseconds limit = kLimit)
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

    // Judges what the two sides show. A failure keeps both screens: those given (what an observation
    // read before it was judged), or the screens now.
    void judge(const std::string& observation, const std::array<std::string, 2>& seen,
        const std::string& expected, const std::array<display::Image, 2>* screens = nullptr)
    {
        if (std::getenv("SIDEBYSIDE_DEBUG"))
            std::printf("%s: [%s] [%s]\n", observation.c_str(), seen[0].c_str(), seen[1].c_str());
        if (passes(observation, seen, expected)) {
            if (seen[0] != seen[1])
                std::printf("allowed difference in %s: the stand-in \"%s\", Wine \"%s\" (%s)\n",
                    observation.c_str(), seen[0].c_str(), seen[1].c_str(),
                    allowed(observation, seen[0], seen[1])->reason);
            return;
        }
        std::string standIn
            = saveForLater(screens ? (*screens)[0] : s_standIn->screenshot(), pictureName("stand-in"));
        std::string wine = saveForLater(screens ? (*screens)[1] : s_wine->screenshot(), pictureName("wine"));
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

    // What is read off a side's screen for one observation: its pieces, each prepared for reading,
    // from a screenshot of the side; and what their readings say, in words.
    struct Reading {
        std::string observation;
        std::function<std::vector<display::Image>(Side&, const display::Image& screen)> pieces;
        std::function<std::string(const Side&, const std::vector<std::string>& read)> words;
        std::string expected;
    };

    // Whether the judge lets what the two sides show pass.
    static bool passes(
        const std::string& observation, const std::array<std::string, 2>& seen, const std::string& expected)
    {
        if (seen[0] == seen[1])
            return expected.empty() || seen[0] == expected;
        return (expected.empty() || seen[0] == expected) && allowed(observation, seen[0], seen[1]);
    }

    // Reads the pieces of both sides' screens in one run of the reader and compares what they say; until
    // all pass or the time is up, the screens are looked at and read again, as a window may still be
    // drawing itself (pieces read before are not read twice). The first reading goes on while the test
    // does what it is given meanwhile, as long as that leaves the screens as they were.
    void compareReadings(const std::vector<Reading>& readings, const std::function<void()>& meanwhile = {},
        std::chrono::milliseconds limit = kLimit)
    {
        judgeReadLater();
        std::array<std::vector<std::size_t>, 2> counts;
        auto startReading = [&] {
            std::vector<display::Image> all;
            for (std::size_t i = 0; i < 2; ++i) {
                counts[i].clear();
                display::Image screen = sides()[i]->screenshot();
                for (const Reading& r : readings) {
                    std::vector<display::Image> pieces = r.pieces(*sides()[i], screen);
                    counts[i].push_back(pieces.size());
                    all.insert(all.end(), pieces.begin(), pieces.end());
                }
            }
            return s_reader.start(all);
        };
        std::vector<std::array<std::string, 2>> seen(readings.size());
        auto finishReading = [&](TextReader::Pending& pending) {
            std::vector<std::string> read = s_reader.finish(pending);
            auto next = read.begin();
            for (std::size_t i = 0; i < 2; ++i)
                for (std::size_t k = 0; k < readings.size(); ++k) {
                    auto end = next + static_cast<std::ptrdiff_t>(counts[i][k]);
                    seen[k][i] = readings[k].words(*sides()[i], std::vector<std::string>(next, end));
                    next = end;
                }
            for (std::size_t k = 0; k < readings.size(); ++k)
                if (!passes(readings[k].observation, seen[k], readings[k].expected))
                    return false;
            return true;
        };
        TextReader::Pending first = startReading();
        if (meanwhile)
            meanwhile();
        if (!finishReading(first))
            waitUntil(
                [&] {
                    TextReader::Pending again = startReading();
                    return finishReading(again);
                },
                limit);
        for (std::size_t k = 0; k < readings.size(); ++k)
            judge(readings[k].observation, seen[k], readings[k].expected);
    }

    // The words drawn on a popup's items, each with its state: an enabled item's text has black in it, a
    // grayed one's none.
    static std::string itemsOf(const Popup& popup, const std::vector<std::string>& words)
    {
        std::string out;
        for (std::size_t i = 0; i < popup.items.size(); ++i)
            out += (out.empty() ? "" : ", ") + words[i] + (popup.enabled[i] ? " (enabled)" : " (grayed)");
        return out;
    }

    // A popup opened on both sides, and the reading of its items under way.
    struct OpenPopups {
        std::array<std::optional<Popup>, 2> popups;
        TextReader::Pending reading;

        // The words of each side's items, once read.
        std::array<std::vector<std::string>, 2> words()
        {
            std::vector<std::string> read = s_reader.finish(reading);
            std::array<std::vector<std::string>, 2> out;
            std::size_t at = 0;
            for (std::size_t i = 0; i < 2; ++i)
                if (popups[i])
                    for (std::size_t k = 0; k < popups[i]->items.size(); ++k)
                        out[i].push_back(read[at++]);
            return out;
        }
    };

    OpenPopups openBoth(int title)
    {
        OpenPopups open;
        std::vector<display::Image> pieces;
        for (std::size_t i = 0; i < 2; ++i) {
            open.popups[i] = sides()[i]->openMenu(title);
            if (open.popups[i])
                for (const display::Image& item : itemPictures(*open.popups[i]))
                    pieces.push_back(textForReading(item));
        }
        open.reading = s_reader.start(pieces);
        return open;
    }

    static std::string menuName(int title) { return title == 0 ? "Файл" : "Справка"; }

    // A grayed item of a popup to try, by its place and its words.
    struct GrayedItem {
        int item;
        std::string name;
    };

    // Opens a popup on both sides and compares its items' words and states. A grayed item given is then
    // tried in the open popup, by a click and by Enter: the menu takes neither as a choice. That no
    // command ran and no box came shows in what is compared next. Without one, the words are judged
    // once read, while the test goes on.
    void compareMenu(int title, const std::string& expected, const std::optional<GrayedItem>& grayed = {})
    {
        judgeReadLater();
        OpenPopups open = openBoth(title);
        const std::array<std::optional<Popup>, 2>& popups = open.popups;
        auto items = [popups](const std::array<std::vector<std::string>, 2>& words) {
            std::array<std::string, 2> seen;
            for (std::size_t i = 0; i < 2; ++i)
                seen[i] = popups[i] ? itemsOf(*popups[i], words[i]) : "no popup";
            return seen;
        };
        std::string observation = "the items of " + menuName(title);
        if (!grayed) {
            for (std::size_t i = 0; i < 2; ++i)
                if (popups[i])
                    sides()[i]->closeMenu();
            std::array<display::Image, 2> screens;
            for (std::size_t i = 0; i < 2; ++i)
                screens[i] = popups[i] ? popups[i]->shown : display::Image {};
            m_readLater.push_back({observation, std::move(open), items, expected, std::move(screens)});
            return;
        }
        std::array<std::vector<std::string>, 2> words = open.words();
        judge(observation, items(words), expected);
        std::array<Side::Tried, 2> tried;
        for (std::size_t i = 0; i < 2; ++i) {
            const std::optional<Popup>& popup = popups[i];
            if (!popup)
                continue;
            auto at = static_cast<std::size_t>(grayed->item);
            if (at < popup->items.size() && !popup->enabled[at] && words[i][at] == grayed->name)
                tried[i] = sides()[i]->tryItem(*popup, grayed->item, words[i]);
            else
                tried[i].click = "no grayed " + grayed->name + " there";
            sides()[i]->closeMenu();
        }
        std::string what = "the grayed " + grayed->name + " of " + menuName(title);
        judge("a click on " + what, {tried[0].click, tried[1].click}, "the menu stays open");
        judge("the keys onto " + what, {tried[0].keys, tried[1].keys},
            "Up: " + grayed->name + " shows highlighted");
        judge("Enter on a grayed item", {tried[0].enter, tried[1].enter}, "the menu stays open");
    }

    // Observations read while the test went on, judged once their words are there.
    struct ReadLater {
        std::string observation;
        OpenPopups open;
        std::function<std::array<std::string, 2>(const std::array<std::vector<std::string>, 2>&)> seen;
        std::string expected;
        std::array<display::Image, 2> screens;
    };
    void judgeReadLater()
    {
        for (ReadLater& r : m_readLater)
            judge(r.observation, r.seen(r.open.words()), r.expected, &r.screens);
        m_readLater.clear();
    }
    std::vector<ReadLater> m_readLater;

    // Where a window is on each side, by its title.
    static std::map<const Side*, Side::Placement> placementsOf(const std::string& title)
    {
        std::map<const Side*, Side::Placement> placed;
        for (Side* side : sides())
            placed[side] = side->placementOf(title);
        return placed;
    }

    // The words the desktop draws in a window's caption: the window's title, "nothing", or what it drew
    // of the title.
    static Reading caption(const std::string& observation, const std::string& title,
        const std::map<const Side*, Side::Placement>& placed)
    {
        return {observation,
            [placed](Side& s, const display::Image& screen) {
                return std::vector {textForReading(captionLabel(Side::titleBar(screen, placed.at(&s))))};
            },
            [title, placed](const Side& s, const std::vector<std::string>& read) {
                return placed.at(&s).window.width == 0 ? "no window titled " + title
                    : read[0] == title                 ? read[0]
                    : read[0].empty()                  ? "nothing"
                                                       : "part of it: " + read[0];
            },
            title};
    }

    // What a player reads on a box or dialog: its caption, its lines of words, and its icon by its kind;
    // read while the test does what it is given meanwhile.
    void compareBoxAsDrawn(const std::string& title, const std::string& lines, const std::string& icon,
        const std::function<void()>& meanwhile = {})
    {
        std::map<const Side*, Side::Placement> placed = placementsOf(title);
        compareReadings({caption(title == "Dialog" ? "a dialog's caption as the desktop draws it"
                                                   : "a box's caption as the desktop draws it",
                             title, placed),
                            {"the lines of words in " + title,
                                [placed](Side& s, const display::Image& screen) {
                                    return linesForReading(
                                        withoutIcon(Side::windowArea(screen, placed.at(&s))));
                                },
                                [title, placed](const Side& s, const std::vector<std::string>& read) {
                                    return placed.at(&s).window.width == 0 ? "no window titled " + title
                                                                           : joined(read, " / ");
                                },
                                lines}},
            meanwhile);
        compare(
            "the icon in " + title,
            [&](Side& s) { return iconOf(Side::windowArea(s.screenshot(), placed.at(&s))); }, icon);
    }

    // The letters the key boxes show, left, down, right and up, told by each side's own drawing of them.
    void compareKeyLetters(const std::string& observation, const std::string& expected, std::size_t boxes = 4)
    {
        compare(
            observation,
            [&](Side& s) {
                display::Image screen = s.screenshot();
                std::vector<std::string> letters;
                for (std::size_t i = 0; i < boxes; ++i)
                    letters.push_back(letterIn(s.inClient(screen, kKeyBoxes[i]), s.glyphs()));
                return joined(letters, " ");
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

    static inline TextReader s_reader;
    static inline Side* s_standIn = nullptr;
    static inline Side* s_wine = nullptr;
    static inline bool s_prefixMade = false;
};

TEST_F(SideBySideE2eTest, AWholeGameShowsTheSameOnBoth)
{
    const std::string menuAtStart = "Новая игра (enabled), Закончить игру (grayed), Выход (enabled)";
    const std::string menuInGame = "Новая игра (grayed), Закончить игру (enabled), Выход (enabled)";
    compare(
        "the windows", [](Side& s) { return s.windowList(); }, "Brantor");
    compareReadings(
        {caption("the main window's caption as the desktop draws it", "Brantor", placementsOf("Brantor")),
            {"the menu bar's titles",
                [](Side& s, const display::Image& screen) {
                    return std::vector {textForReading(s.menuBar(screen))};
                },
                [](const Side&, const std::vector<std::string>& read) { return read[0]; }, "Файл Справка"}},
        [&] { compare("the playfield", playfield, "plain"); });
    compareMenu(1, "О проекте (enabled)");

    // A grayed item chooses nothing, clicked or entered: no box, the playfield as it was.
    compareMenu(0, menuAtStart, GrayedItem {1, "Закончить игру"});
    compare(
        "the windows after the grayed Закончить игру", [](Side& s) { return s.windowList(); }, "Brantor");
    compare("the playfield after the grayed Закончить игру", playfield, "plain");

    both([](Side& s) { s.choose(0, 0); });
    compare("the playfield after Новая игра", playfield, "the setup panel");
    EXPECT_EQ(probedChildren(),
        "Button Вверх 360,390-420,450 Button Влево 300,450-360,510 Button Вниз 360,450-420,510 "
        "Button Вправо 420,450-480,510 Button Начать игру 480,450-580,510 Edit A 300,510-360,540 "
        "Edit D 420,510-480,540 Edit S 360,510-420,540 Edit W 360,360-420,390")
        << "the panel's controls as the probe reads them under Wine";
    compareReadings({{"the words on the panel's buttons",
                        [](Side& s, const display::Image& screen) {
                            std::vector<display::Image> pieces;
                            for (const Box& b : kPanelButtons)
                                pieces.push_back(textForReading(s.inClient(screen, b)));
                            return pieces;
                        },
                        [](const Side&, const std::vector<std::string>& read) { return joined(read, " | "); },
                        "Влево | Вниз | Вправо | Вверх | Начать игру"}},
        [&] { compareKeyLetters("the letters the key boxes show", "A S D W"); });
    compareMenu(0, "Новая игра (grayed), Закончить игру (grayed), Выход (enabled)");

    // S typed into the left key box shows there as the down box shows it; Q then replaces it and is
    // bound to the left by the left button.
    both([](Side& s) {
        s.clickClient(330, 525);
        s.key("s");
    });
    compare("the left key box after S", leftKeyBox, "shows what the down box shows");
    compareKeyLetters("the left key box's letter after S", "S", 1);
    both([](Side& s) { s.key("q"); });
    compare("the left key box after Q", leftKeyBox, "shows another key");
    compareKeyLetters("the left key box's letter after Q", "Q", 1);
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
    // Новая игра, grayed while a game runs, would bring the panel back.
    compareMenu(0, menuInGame, GrayedItem {0, "Новая игра"});
    compare(
        "the windows after the grayed Новая игра", [](Side& s) { return s.windowList(); }, "Brantor");
    compare("the playfield after the grayed Новая игра", playfield, "tank_up at 340,410");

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
    compareBoxAsDrawn("Dialog", "Автор проекта — команда разработчиков Brantor / OK", "no icon",
        [&] { compareOwnerDisabled("Dialog"); });
    both([](Side& s) { s.key("Return"); });
    compare(
        "the windows after ОК", [](Side& s) { return s.windowList(); },
        "Brantor | Пользователь выбрал: (over Brantor)");
    compareBoxAsDrawn("Пользователь выбрал:", "Ok / OK", "information (a blue disc with i)", [&] {
        compareOwnerDisabled("Пользователь выбрал:");
        compareWords("the answer box", "Пользователь выбрал:");
    });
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
    compareMenu(0, menuAtStart);

    both([](Side& s) { s.choose(0, 2); });
    compare(
        "the windows after Выход", [](Side& s) { return s.windowList(); },
        "Brantor | Благодарим за игру! (over Brantor)");
    compareBoxAsDrawn("Благодарим за игру!", "Всего хорошего! / OK", "information (a blue disc with i)",
        [&] { compareWords("the farewell box", "Благодарим за игру!"); });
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
