#include "E2eFixture.h"
#include "Playfield.h"

namespace e2e {

namespace {

struct Found {
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
};

} // namespace

class GameplayE2eTest : public GameE2eTest {
protected:
    // Everything in the client area that is not the white background.
    Found inkIn(const display::Image& img, int width = 800, int height = 600)
    {
        Found f;
        for (int y = 0; y < height && 22 + y < img.height; ++y)
            for (int x = 0; x < width && 2 + x < img.width; ++x)
                if (clientPixel(img, x, y) != 0xFFFFFF) {
                    if (!f.any)
                        f = {true, x, y, x + 1, y + 1};
                    f.left = std::min(f.left, x);
                    f.top = std::min(f.top, y);
                    f.right = std::max(f.right, x + 1);
                    f.bottom = std::max(f.bottom, y + 1);
                }
        return f;
    }

    ::testing::AssertionResult waitForTank(const std::string& name, int x, int y)
    {
        display::Image tank = picture(name);
        display::Image expected = playfieldWith(tank, x, y);
        return waitFor(
            [&](const display::Image& img) { return showsTank(img, tank, x, y); }, kLimit, &expected);
    }

    // The title, then the item in the popup window that opens under it.
    void chooseMenu(int popup, int item)
    {
        int x = menuTitleX(popup);
        clickWindow(x, 10);
        // The item is there once the popup is open, later on a slower build.
        EXPECT_TRUE(waitFor([popup](const display::Image& img) { return showsMenuOpen(img, popup); }))
            << "the popup of menu " << popup << " opens";
        clickWindow(x + 30, test::menu::barItemY(item));
    }

    void startGame()
    {
        chooseMenu(0, 0);
        ASSERT_TRUE(waitFor([](const display::Image& img) { return clientPixel(img, 330, 480) != 0xFFFFFF; }))
            << "the setup panel shows";
        clickClient(530, 480);
        ASSERT_TRUE(waitForTank("tank_up", 340, 410)) << "the tank stands one step above its start";
    }

    // Holds a key down, as a player does, until the tank stands at an edge; the desktop repeats the key.
    ::testing::AssertionResult holdUntilTank(const std::string& key, const std::string& name, int x, int y)
    {
        xdo("keydown " + key);
        ::testing::AssertionResult there = waitForTank(name, x, y);
        xdo("keyup " + key);
        return there;
    }

    // The program's other visible top-level window, and its title.
    std::string otherWindow(const std::string& wantedTitle, std::chrono::milliseconds limit = kLimit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        do {
            std::istringstream ids(outputOf("xdotool search --onlyvisible --class '^brantor$' 2>/dev/null"));
            std::string id;
            while (ids >> id) {
                if (id != m_window && title(id) == wantedTitle)
                    return id;
            }
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < until);
        return {};
    }
};

TEST_P(GameplayE2eTest, AWholeGameWithACapturedKeyToEveryEdge)
{
    chooseMenu(0, 0);
    ASSERT_TRUE(waitFor([](const display::Image& img) { return clientPixel(img, 330, 480) != 0xFFFFFF; }));
    // Capture Q in the left key box and bind it with "Влево", as quickly as a player may.
    clickClient(330, 525);
    xdo("key q");
    clickClient(330, 480);
    clickClient(530, 480);
    ASSERT_TRUE(waitForTank("tank_up", 340, 410));

    EXPECT_TRUE(holdUntilTank("q", "tank_left", 0, 410)) << "held Q travels left to the edge";
    EXPECT_TRUE(holdUntilTank("w", "tank_up", 0, 0));
    EXPECT_TRUE(holdUntilTank("d", "tank_right", 750, 0));
    // Where a step left would show: A, bound no more, leaves the tank alone, and S after it shows that
    // both presses arrived.
    xdo("key a");
    xdo("key s");
    EXPECT_TRUE(waitForTank("tank_down", 750, 10)) << "A is no longer bound";
    EXPECT_TRUE(holdUntilTank("s", "tank_down", 750, 550));

    chooseMenu(0, 1); // Закончить игру
    EXPECT_TRUE(waitFor([this](const display::Image& img) { return !inkIn(img).any; }))
        << "the tank vanishes";

    startGame(); // a second game: the default keys again, a new tank at the start
    xdo("key a");
    EXPECT_TRUE(waitForTank("tank_left", 330, 410));
}

// The About dialog and its answer open in the middle of the main window, the window manager's frames
// included, as the platform centres windows by their rectangles.
TEST_P(GameplayE2eTest, AboutWithOkShowsTheAnswerAndWithEscapeNothing)
{
    // A window as the desktop shows it: in its frame, where there is one.
    auto whole = [this](const std::string& window) { return geometry(managed() ? frameOf(window) : window); };
    auto centredOverMain = [&](const std::string& window) {
        Geometry w = whole(window);
        Geometry main = whole(m_window);
        int dx = (2 * w.x + w.width) - (2 * main.x + main.width);
        int dy = (2 * w.y + w.height) - (2 * main.y + main.height);
        return std::abs(dx) <= 2 && std::abs(dy) <= 2 ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure()
                << "its centre is " << dx / 2.0 << ", " << dy / 2.0 << " from the main window's";
    };
    chooseMenu(1, 0);
    std::string dialog = otherWindow("Dialog");
    ASSERT_FALSE(dialog.empty()) << "the About dialog opens";
    EXPECT_TRUE(centredOverMain(dialog)) << "the About dialog";
    ASSERT_TRUE(focusOn(dialog));
    xdo("key Return");
    std::string box = otherWindow("Пользователь выбрал:");
    ASSERT_FALSE(box.empty()) << "ОК shows the answer box";
    EXPECT_TRUE(centredOverMain(box)) << "the answer box";
    ASSERT_TRUE(focusOn(box));
    xdo("key Return");
    EXPECT_TRUE(focusOn(m_window)) << "the main window has the focus back";

    chooseMenu(1, 0);
    dialog = otherWindow("Dialog");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(focusOn(dialog));
    xdo("key Escape");
    EXPECT_TRUE(focusOn(m_window));
    // Keys open the main window's menu again: the Esc has been handled through, and a box it showed
    // would be there.
    xdo("key F10");
    xdo("key Down");
    EXPECT_TRUE(waitFor([](const display::Image& img) { return showsMenuOpen(img, 0); }));
    EXPECT_TRUE(otherWindow("Пользователь выбрал:", 0ms).empty()) << "Esc shows no box";
    xdo("key Escape");
    xdo("key Escape");
}

TEST_P(GameplayE2eTest, ExitSaysGoodbyeAndEndsWithExitCodeZero)
{
    chooseMenu(0, 2);
    std::string box = otherWindow("Благодарим за игру!");
    ASSERT_FALSE(box.empty()) << "the farewell box";
    ASSERT_TRUE(focusOn(box));
    xdo("key Return");
    std::optional<int> code = m_game->wait(kLimit);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_P(GameplayE2eTest, ResizingDuringAGameKeepsTheTankInPlace)
{
    startGame();
    xdo("key d");
    ASSERT_TRUE(waitForTank("tank_right", 350, 410));
    xdo("windowsize " + m_window + " 604 504");
    ASSERT_TRUE(waitFor([&](const display::Image&) { return geometry(m_window).width == 604; }));
    m_geometry = geometry(m_window);
    display::Image tank = picture("tank_right");
    EXPECT_TRUE(waitFor([&](const display::Image& img) {
        return img.width == 604 && showsTank(img, tank, 350, 410, 600, 480);
    })) << "the smaller client area is repainted with the tank where it was";
    xdo("key d");
    EXPECT_TRUE(waitFor([&](const display::Image& img) { return showsTank(img, tank, 360, 410, 600, 480); }));
}

TEST_P(GameplayE2eTest, OnARussianLayoutTheKeyMarkedEfMovesLeft)
{
    // The layout must be in place before the program builds its keymap: start it again.
    m_game->kill();
    ASSERT_EQ(std::system("setxkbmap ru >/dev/null 2>&1"), 0);
    SetUp();
    startGame();
    xdo("key Cyrillic_ef");
    EXPECT_TRUE(waitForTank("tank_left", 330, 410));
    std::system("setxkbmap us >/dev/null 2>&1");
}

// What the desktop is told of the About dialog and the boxes: dialogs of a fixed size, above the main
// window, offering neither minimise nor maximise; the main window is an ordinary, resizable one.
TEST_P(GameplayE2eTest, DialogsAndBoxesTellTheDesktopTheyAreFixedDialogsOfTheMainWindow)
{
    auto checkDialog = [this](const std::string& window) {
        EXPECT_NE(
            property(window, "_NET_WM_WINDOW_TYPE").find("= _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
        Geometry g = geometry(window);
        std::string size = std::to_string(g.width) + " by " + std::to_string(g.height);
        std::string hints = property(window, "WM_NORMAL_HINTS");
        EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
        EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;
        std::string transient = property(window, "WM_TRANSIENT_FOR");
        EXPECT_NE(transient.find(outputOf("printf '0x%x' " + m_window)), std::string::npos) << transient;
        // Motif hints: move and close only, so no minimise, maximise or resizing is offered.
        EXPECT_NE(property(window, "_MOTIF_WM_HINTS").find("= 0x3, 0x24,"), std::string::npos);
        if (managed()) {
            std::string actions = property(window, "_NET_WM_ALLOWED_ACTIONS");
            EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
            EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
        }
    };
    EXPECT_NE(
        property(m_window, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
    if (managed()) {
        std::string actions = property(m_window, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_NE(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
        EXPECT_NE(actions.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << actions;
        EXPECT_NE(actions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << actions;
    }

    chooseMenu(1, 0);
    std::string dialog = otherWindow("Dialog");
    ASSERT_FALSE(dialog.empty());
    {
        SCOPED_TRACE("the About dialog");
        checkDialog(dialog);
    }
    ASSERT_TRUE(focusOn(dialog));
    xdo("key Return");
    std::string answer = otherWindow("Пользователь выбрал:");
    ASSERT_FALSE(answer.empty());
    {
        SCOPED_TRACE("the answer box");
        checkDialog(answer);
    }
    ASSERT_TRUE(focusOn(answer));
    xdo("key Return");
    ASSERT_TRUE(focusOn(m_window));

    chooseMenu(0, 2);
    std::string farewell = otherWindow("Благодарим за игру!");
    ASSERT_FALSE(farewell.empty());
    SCOPED_TRACE("the farewell box");
    checkDialog(farewell);
}

INSTANTIATE_TEST_SUITE_P(, GameplayE2eTest, testing::Values(Desktop::BareX, Desktop::Openbox), desktopName);

// The window manager draws a box's caption whole, as it draws the same caption in a window that is
// certainly wide enough: the text of the one is found, pixel for pixel, in the other's title bar.
class CaptionE2eTest : public GameplayE2eTest {
protected:
    Desktop desktop() const override { return Desktop::Openbox; }

    // The title bar of a managed window, as on the screen.
    display::Image titleBar(const std::string& window)
    {
        Geometry frame = geometry(frameOf(window));
        Geometry client = geometry(window);
        return crop(screen(), {frame.x, frame.y, frame.width, client.y - frame.y});
    }

    // A title bar drawn as the active one: Openbox's theme fills it with blue, an inactive one with grey.
    static bool drawnActive(const display::Image& bar)
    {
        int blue = 0;
        for (int y = 0; y < bar.height; ++y)
            for (int x = bar.width / 4; x < bar.width * 3 / 4; ++x) {
                std::uint32_t p = bar.pixel(x, y);
                blue += static_cast<int>(p & 0xFF) > static_cast<int>((p >> 16) & 0xFF) + 40;
            }
        return bar.width > 0 && blue > bar.width * bar.height / 4;
    }

    // The columns of the caption's text in a title bar: its light pixels around the middle, away from
    // the icon and the buttons at the ends.
    static std::pair<int, int> textColumns(const display::Image& bar)
    {
        int left = bar.width;
        int right = -1;
        for (int x = bar.width / 2 - 200; x < bar.width / 2 + 200; ++x)
            for (int y = 0; y < bar.height; ++y) {
                std::uint32_t p = bar.pixel(x, y);
                if (((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return {left - 2, right + 3};
    }

    static bool contains(
        const display::Image& bar, const display::Image& reference, std::pair<int, int> columns)
    {
        int width = columns.second - columns.first;
        if (bar.height != reference.height)
            return false;
        for (int at = 0; at + width <= bar.width; ++at) {
            bool same = true;
            for (int y = 0; y < bar.height && same; ++y)
                for (int x = 0; x < width && same; ++x)
                    same = bar.pixel(at + x, y) == reference.pixel(columns.first + x, y);
            if (same)
                return true;
        }
        return false;
    }
};

TEST_F(CaptionE2eTest, TheWindowManagerShowsABoxsCaptionWhole)
{
    chooseMenu(1, 0);
    std::string dialog = otherWindow("Dialog");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(focusOn(dialog));
    xdo("key Return");
    const std::string caption = "Пользователь выбрал:";
    std::string box = otherWindow(caption);
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(focusOn(box));
    display::Image boxBar;
    ASSERT_TRUE(waitUntil([&] { return drawnActive(boxBar = titleBar(box)); }))
        << "the box's title bar is drawn as the active one";

    Process reference({BRANTOR_XWINDOW, caption, "700", "100"}, {});
    std::string wide = waitForWindowOfClass("brantor-xwindow");
    ASSERT_FALSE(wide.empty());
    ASSERT_TRUE(focusOn(wide));
    display::Image referenceBar;
    ASSERT_TRUE(waitUntil([&] { return drawnActive(referenceBar = titleBar(wide)); }));
    std::pair<int, int> columns = textColumns(referenceBar);
    ASSERT_GT(columns.second - columns.first, 100) << "the caption's text is found in the wide window";

    bool whole = contains(boxBar, referenceBar, columns);
    if (!whole) {
        saveForLater(boxBar, "caption-box.png");
        saveForLater(referenceBar, "caption-reference.png");
    }
    EXPECT_TRUE(whole) << "the box's title bar (" << boxBar.width
                       << " px) does not show the caption as a wide "
                       << "window does; both are in the test output folder";
}

} // namespace e2e
