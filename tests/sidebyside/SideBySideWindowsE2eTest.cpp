// The game on the project's window system and its Windows build under Wine, each on a desktop of its
// own (Xvfb under Openbox), played the same way and compared where the window system decides what shows:
// what a key box shows of the control characters it captured, where the keys go after a click and a
// double click on a panel button, what Alt with a letter that is no mnemonic selects, and where the
// About dialog opens over the main window, the window manager's frames included.

#include "Side.h"
#include "WinePrefix.h"

#include <array>
#include <cmath>

namespace sidebyside {

namespace {

// The key boxes and the down button, in client coordinates.
constexpr Box kLeftKeyBox {300, 510, 360, 540};
constexpr Box kDownKeyBox {360, 510, 420, 540};
constexpr Box kRightKeyBox {420, 510, 480, 540};
constexpr Box kUpKeyBox {360, 360, 420, 390};
constexpr Box kDownButton {360, 450, 420, 510};

// What a key box shows inside its border, in words: nothing but a caret (ink in one column at most two
// pixels wide), or a mark.
std::string keyBoxShows(const Side& side, Box box)
{
    display::Image field = side.field();
    int left = box.right;
    int right = -1;
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
        for (int x = box.left + 2; x < box.right - 2; ++x)
            if (!isWhite(field.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < 0 || right - left < 2 ? "nothing" : "a mark";
}

// Which other key box the down one looks like, but for a caret: each shows its default key.
std::string downBoxShows(const Side& side)
{
    display::Image field = side.field();
    for (auto [name, box] :
        {std::pair {"A", kLeftKeyBox}, std::pair {"D", kRightKeyBox}, std::pair {"W", kUpKeyBox}})
        if (alikeButForACaret(field, kDownKeyBox, box))
            return name;
    return "another key";
}

// The client area once it has stopped changing: two looks a moment apart agree.
display::Image steadyField(const Side& side)
{
    display::Image last = side.field();
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(150ms);
        display::Image now = side.field();
        if (now.pixels == last.pixels)
            break;
        last = std::move(now);
    }
    return last;
}

// A window as the desktop shows it: in its frame.
Geometry whole(const std::string& window)
{
    return geometry(frameOf(window));
}

class SideBySideWindowsE2eTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_standIn = new Side("stand-in-windows", {BRANTOR_BINARY});
        s_wine
            = new Side("wine-windows", {"bash", BRANTOR_WINE_SCRIPT, prefixFolder(), BRANTOR_WINDOWS_BINARY});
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
        for (Side* side : sides())
            ASSERT_TRUE(side->start(side == s_wine ? 30000ms : 10000ms)) << side->log();
    }

    void TearDown() override
    {
        for (Side* side : sides())
            side->kill();
    }

    static std::array<Side*, 2> sides() { return {s_standIn, s_wine}; }

    // Looks at both until each shows what is expected, or the time is up; a side that shows anything
    // else fails the test, naming both and keeping both screens.
    template <typename Look>
    void expectBoth(const std::string& observation, Look look, const std::string& expected)
    {
        std::array<std::string, 2> seen;
        for (std::size_t i = 0; i < 2; ++i)
            waitUntil([&] { return (seen[i] = look(*sides()[i])) == expected; }, 8000ms);
        if (std::getenv("SIDEBYSIDE_DEBUG"))
            std::printf("%s: [%s] [%s]\n", observation.c_str(), seen[0].c_str(), seen[1].c_str());
        if (seen[0] == expected && seen[1] == expected)
            return;
        ADD_FAILURE() << observation << " differs from \"" << expected << "\":\n  the stand-in: " << seen[0]
                      << "\n  Wine:         " << seen[1]
                      << "\n  screens: " << saveForLater(s_standIn->screenshot(), pictureName("stand-in"))
                      << " and " << saveForLater(s_wine->screenshot(), pictureName("wine"));
    }

    void both(const std::function<void(Side&)>& action)
    {
        for (Side* side : sides())
            action(*side);
    }

    static inline Side* s_standIn = nullptr;
    static inline Side* s_wine = nullptr;
    static inline bool s_prefixMade = false;
};

// A key box that caught Tab or Enter holds "\t" or "\r" and shows nothing of it, as the platform's edit
// box draws those; Backspace's and Escape's characters show as the missing-glyph box.
TEST_F(SideBySideWindowsE2eTest, AKeyBoxShowsNothingOfTabAndEnterAndABoxForBackspaceAndEscape)
{
    both([](Side& s) {
        s.choose(0, 0);
        s.clickClient(390, 525);
    });
    struct Key {
        const char* name;
        const char* shows;
    };
    for (Key k : {Key {"Tab", "nothing"}, Key {"BackSpace", "a mark"}, Key {"Return", "nothing"},
             Key {"Escape", "a mark"}}) {
        both([&](Side& s) { s.key(k.name); });
        expectBoth(
            std::string("the down key box after ") + k.name,
            [](Side& s) { return keyBoxShows(s, kDownKeyBox); }, k.shows);
    }
}

// A click on a panel button is the game's own press, which goes no further, so the keys stay with the
// key box; a quick second click is the platform button's own press, which takes the focus, so the keys
// go to the button, where Space pushes it in.
TEST_F(SideBySideWindowsE2eTest, AClickOnAPanelButtonLeavesTheKeysWithTheKeyBoxAndADoubleClickTakesThem)
{
    both([](Side& s) {
        s.choose(0, 0);
        s.clickClient(390, 525);
        s.key("a");
    });
    expectBoth("the down key box after A", downBoxShows, "A");

    both([](Side& s) {
        s.clickClient(330, 480); // Влево
        s.key("d");
    });
    expectBoth("the down key box after a click on Влево and D", downBoxShows, "D");

    both([](Side& s) {
        s.clickClient(390, 480, 2); // Вниз
        s.key("w");
    });
    expectBoth("the down key box after a double click on Вниз and W", downBoxShows, "D");

    // The button as it shows with the focus, once it has been drawn so.
    std::array<display::Image, 2> before;
    for (std::size_t i = 0; i < 2; ++i)
        before[i] = steadyField(*sides()[i]);
    both([](Side& s) {
        s.use();
        xdo("keydown space");
    });
    expectBoth(
        "Вниз while Space is held",
        [&](Side& s) {
            display::Image now = s.field();
            const display::Image& then = before[&s == s_standIn ? 0 : 1];
            for (int y = kDownButton.top; y < kDownButton.bottom; ++y)
                for (int x = kDownButton.left; x < kDownButton.right; ++x)
                    if (now.pixel(x, y) != then.pixel(x, y))
                        return std::string("pushed in");
            return std::string("as it was");
        },
        "pushed in");
    both([](Side& s) {
        s.use();
        xdo("keyup space");
    });
}

// Alt with a Cyrillic letter that is the mnemonic of no title (ы, on a Russian layout) selects nothing
// in the menu bar: the key box still takes the next key, and no title is highlighted. Where no key of
// the layout has the letter (xdotool types it on a key mapped for the moment), Wine takes the Alt for
// one pressed alone and enters the menu bar, where the platform's documentation has Alt with a
// character select what has that mnemonic: that case is left to the stand-in's own tests.
TEST_F(SideBySideWindowsE2eTest, AltWithACyrillicLetterOfNoMnemonicHighlightsNoTitle)
{
    // The layout is in place before the programs read the keyboard: they start again on it.
    struct Layout {
        ~Layout()
        {
            for (Side* side : sides()) {
                side->use();
                std::system("setxkbmap us >/dev/null 2>&1");
            }
        }
    } restore;
    for (Side* side : sides()) {
        side->kill();
        side->use();
        ASSERT_EQ(std::system("setxkbmap ru >/dev/null 2>&1"), 0);
        ASSERT_TRUE(side->start(side == s_wine ? 30000ms : 10000ms)) << side->log();
    }
    // Keys of the same code on every layout tell where the keys go: Wine takes the letter keys of a
    // Russian layout for codes of its own.
    both([](Side& s) {
        s.choose(0, 0);
        s.clickClient(390, 525);
        s.key("Tab");
    });
    expectBoth(
        "the down key box after Tab", [](Side& s) { return keyBoxShows(s, kDownKeyBox); }, "nothing");
    // The menu bar as it shows with nothing in it highlighted, above the client area.
    auto menuBar = [](const Side& s) {
        display::Image window = s.windowPicture();
        return crop(window, {0, 0, window.width, s.defaultClient.top});
    };
    std::array<display::Image, 2> bar;
    for (std::size_t i = 0; i < 2; ++i)
        bar[i] = menuBar(*sides()[i]);

    both([](Side& s) {
        s.key("alt+Cyrillic_yeru");
        s.key("BackSpace");
    });
    expectBoth(
        "the down key box after Alt+Ы and Backspace", [](Side& s) { return keyBoxShows(s, kDownKeyBox); },
        "a mark");
    expectBoth(
        "the menu bar after Alt+Ы",
        [&](Side& s) {
            return menuBar(s).pixels == bar[&s == s_standIn ? 0 : 1].pixels ? "as it was" : "changed";
        },
        "as it was");
}

// The class library centres the About dialog over the main window by their rectangles, which take in
// the frames the window manager draws: on both, the dialog's frame is in the middle of the main
// window's, within the few pixels by which Wine's idea of a caption differs from Openbox's, and its
// content is at the same place over the main window's client area within two pixels.
TEST_F(SideBySideWindowsE2eTest, TheAboutDialogOpensInTheMiddleOfTheMainWindowFramesIncluded)
{
    // Where each main window's client area is on the screen, found before the dialog covers it.
    std::array<std::pair<int, int>, 2> clientOrigin {};
    for (std::size_t i = 0; i < 2; ++i) {
        Side& s = *sides()[i];
        s.use();
        Geometry main = geometry(s.mainWindow());
        Box client = whiteClientArea(crop(s.screenshot(), main));
        clientOrigin[i] = {main.x + client.left, main.y + client.top};
    }
    both([](Side& s) { s.choose(1, 0); });
    // The dialog's content from the main window's client area, as each side last showed it.
    std::array<std::pair<int, int>, 2> content {};
    expectBoth(
        "the About dialog's centre from the main window's, frames included",
        [&](Side& s) {
            std::string dialog = s.windowTitled("Dialog");
            if (dialog.empty())
                return std::string("no dialog");
            s.use();
            Geometry d = whole(dialog);
            Geometry m = whole(s.mainWindow());
            double dx = ((2 * d.x + d.width) - (2 * m.x + m.width)) / 2.0;
            double dy = ((2 * d.y + d.height) - (2 * m.y + m.height)) / 2.0;
            std::size_t i = &s == s_standIn ? 0 : 1;
            Geometry inside = geometry(dialog);
            content[i] = {inside.x - clientOrigin[i].first, inside.y - clientOrigin[i].second};
            std::ostringstream off;
            off << dx << ", " << dy << " off";
            return std::abs(dx) <= 3 && std::abs(dy) <= 3 ? std::string("in the middle") : off.str();
        },
        "in the middle");
    for (int axis = 0; axis < 2; ++axis) {
        auto at = [&](std::size_t i) { return axis == 0 ? content[i].first : content[i].second; };
        EXPECT_NEAR(at(0), at(1), 2) << "the dialog's content over the main window's client area, "
                                     << (axis == 0 ? "across" : "down") << ": the stand-in "
                                     << content[0].first << ", " << content[0].second << ", Wine "
                                     << content[1].first << ", " << content[1].second;
    }
}

} // namespace

} // namespace sidebyside
