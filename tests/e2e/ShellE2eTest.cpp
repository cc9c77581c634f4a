#include "E2eFixture.h"

#include <fstream>

namespace e2e {

namespace {

bool isWhite(std::uint32_t p)
{
    return p == 0xFFFFFF;
}

// The File popup opens under the bar's first title; left of its texts it shows the menu's face, or the
// selection colour on the highlighted item, where the playfield would be white.
bool popupShown(const display::Image& img)
{
    if (img.width < 20 || img.height < 60)
        return false;
    std::uint32_t p = img.pixel(12, 50);
    return p == 0xF0F0F0 || p == 0x0078D7;
}

// Whether a process has a handler of its own for a signal, as the kernel tells in its status.
bool catches(pid_t pid, int signal)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

} // namespace

TEST_P(GameE2eTest, StartsWithItsTitleMenuBarAndAWhitePlayfield)
{
    EXPECT_EQ(title(m_window), "Brantor");
    EXPECT_EQ(m_geometry.width, 804);
    EXPECT_EQ(m_geometry.height, 624);
    display::Image img = screenshot();
    ASSERT_EQ(img.width, 804);
    EXPECT_EQ(img.pixel(300, 10), 0xF0F0F0u) << "the menu bar";
    int dark = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < 120; ++x)
            dark += (img.pixel(x, y) & 0xFF) < 100;
    EXPECT_GT(dark, 20) << "the titles Файл and Справка are drawn";
    for (auto [x, y] : {std::pair {0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}})
        EXPECT_TRUE(isWhite(clientPixel(img, x, y))) << x << "," << y;
}

TEST_P(GameE2eTest, TheMenuOpensByKeyboardAndCloses)
{
    xdo("key F10");
    xdo("key Down");
    EXPECT_TRUE(waitFor(popupShown)) << "F10 then Down opens the File popup";
    xdo("key Escape");
    xdo("key Escape");
    EXPECT_TRUE(waitFor([](const display::Image& img) { return !popupShown(img); })) << "Esc closes it";
}

TEST_P(GameE2eTest, AltAloneEntersTheMenuBarAndArrowsWalkIt)
{
    xdo("key alt");
    xdo("key Right");
    xdo("key Left");
    xdo("key Down");
    EXPECT_TRUE(waitFor(popupShown)) << "Alt, then the arrows, open the File popup";
    xdo("key Escape");
    xdo("key Escape");
    EXPECT_TRUE(waitFor([](const display::Image& img) { return !popupShown(img); }));
}

TEST_P(GameE2eTest, TheMenuOpensByMouseAndAClickOutsideClosesIt)
{
    clickWindow(20, 10);
    EXPECT_TRUE(waitFor(popupShown));
    clickClient(600, 400);
    EXPECT_TRUE(waitFor([](const display::Image& img) { return !popupShown(img); }));
}

// A click on a grayed item chooses nothing and the menu follows the pointer on: the next item lights up.
TEST_P(GameE2eTest, AfterAClickOnAGrayedItemTheHighlightFollowsThePointer)
{
    clickWindow(20, 10);
    ASSERT_TRUE(waitFor(popupShown));
    // The popup's rows from the bar's bottom: Новая игра, Закончить игру (grayed before a game), Выход.
    clickWindow(40, 54);
    xdo("mousemove " + std::to_string(m_geometry.x + 40) + " " + std::to_string(m_geometry.y + 76));
    EXPECT_TRUE(waitFor([](const display::Image& img) {
        return img.pixel(12, 77) == 0x0078D7 && img.pixel(12, 55) == 0xF0F0F0;
    })) << "Выход highlighted, Закончить игру no longer";
}

// A press in the popup is held into the release wherever the pointer goes: let go off the program's
// windows, it chooses nothing and the menu stays open, and the next click outside closes it.
TEST_P(GameE2eTest, APressDraggedFromThePopupOffTheWindowsLeavesTheMenuToTheNextClick)
{
    clickWindow(20, 10);
    ASSERT_TRUE(waitFor(popupShown));
    // Закончить игру, grayed before a game, the popup's second item.
    xdo("mousemove " + std::to_string(m_geometry.x + 40) + " " + std::to_string(m_geometry.y + 48)
        + " mousedown 1");
    xdo("mousemove " + std::to_string(m_geometry.x + m_geometry.width / 2) + " "
        + std::to_string(m_geometry.y + 300));
    xdo("mousemove " + std::to_string(m_geometry.x + m_geometry.width + 40) + " "
        + std::to_string(m_geometry.y + 10) + " mouseup 1");
    clickClient(600, 400);
    EXPECT_TRUE(waitFor([](const display::Image& img) { return !popupShown(img); }))
        << "the click after the release outside closes the menu";
}

TEST_P(GameE2eTest, APopupIsAWindowOfItsOwnAndReachesPastASmallWindow)
{
    // A window 64 pixels high: the File popup under its bar runs on below it, over the empty screen.
    xdo("windowsize " + m_window + " 404 64");
    ASSERT_TRUE(waitFor([&](const display::Image&) { return geometry(m_window).height == 64; }));
    m_geometry = geometry(m_window);
    Geometry window = m_geometry;
    m_geometry.height = 200; // what the screen shows from the window's top down
    clickWindow(20, 10);
    // Three items from the bar's bottom at 20: the popup's face down to 92, below the window's bottom.
    EXPECT_TRUE(waitFor([&](const display::Image& img) {
        return img.pixel(12, 70) == 0xF0F0F0 && img.pixel(12, 88) == 0xF0F0F0
            && img.pixel(12, 93) != 0xF0F0F0;
    })) << "the popup shows below the window's bottom at "
        << window.height;
    clickWindow(300, 40);
    EXPECT_TRUE(waitFor([](const display::Image& img) { return img.pixel(12, 70) != 0xF0F0F0; }))
        << "a click in the window closes it";
}

TEST_P(GameE2eTest, TheCloseBoxEndsTheProgramWithExitCodeZero)
{
    closeFromTheDesktop(m_window);
    std::optional<int> code = m_game->wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
}

INSTANTIATE_TEST_SUITE_P(, GameE2eTest, testing::Values(Desktop::BareX, Desktop::Openbox), desktopName);

// Started where there is no desktop, as over ssh or on a server: only what a user would have, which
// is neither DISPLAY nor WAYLAND_DISPLAY, and whatever SDL_VIDEODRIVER the user chose.
TEST(NoDisplayE2eTest, SaysHowToGetADisplayAndFailsUnlessAnInvisibleDriverWasAskedFor)
{
    struct Case {
        const char* driver; // SDL_VIDEODRIVER, or none
        bool runs; // whether the program runs (unseen) instead of failing
    };
    for (Case c : {Case {nullptr, false}, Case {"x11", false}, Case {"wayland", false},
             Case {"x11,wayland", false}, Case {"offscreen", true}, Case {"dummy", true}}) {
        SCOPED_TRACE(c.driver ? c.driver : "no driver named");
        std::string log = (std::filesystem::temp_directory_path()
            / ("brantor-nodisplay-" + std::to_string(getpid()) + ".log"))
                              .string();
        std::vector<std::string> env {"DISPLAY=", "WAYLAND_DISPLAY="};
        if (c.driver)
            env.push_back(std::string("SDL_VIDEODRIVER=") + c.driver);
        Process game({BRANTOR_BINARY}, env, log);
        if (c.runs) {
            // SDL takes SIGTERM once its events are set up; the program then runs on unseen, or it
            // fails as it would on a desktop, with a message and its code.
            EXPECT_TRUE(waitUntil([&] { return catches(game.pid(), SIGTERM) || !game.running(); }));
            EXPECT_TRUE(game.running()) << "a driver the user named is used";
            game.signal(SIGTERM);
            std::optional<int> code = game.wait(kLimit);
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, 0) << "and SIGTERM ends the program as anywhere";
            continue;
        }
        std::optional<int> code = game.wait(kLimit);
        ASSERT_TRUE(code.has_value())
            << "the program still runs " << kLimit.count() / 1000 << " s after its start";
        EXPECT_NE(*code, 0);
        EXPECT_LT(*code, 128) << "it exits, it does not crash";
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("xvfb-run -a ") + BRANTOR_BINARY + "\n"), std::string::npos)
            << "the example starts the program as it was started: " << text;
        EXPECT_NE(text.find("cannot open a display"), std::string::npos) << text;
    }
}

} // namespace e2e
