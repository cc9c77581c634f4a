#include "E2eFixture.h"
#include "Gdi.h"
#include "MenuGeometry.h"

#include <span>

namespace e2e {

namespace {

// One of the tank pictures, as the program draws it.
display::Image picture(const std::string& name)
{
    std::ifstream in(std::string(BRANTOR_SOURCE_DIR) + "/resources/" + name + ".bmp", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HBITMAP bitmap = gdi::loadBitmap(std::as_bytes(std::span(bytes.data(), bytes.size())));
    display::Image image;
    if (const gdi::Surface* s = gdi::bitmapSurface(bitmap))
        image = {s->width(), s->height(), s->pixels()};
    DeleteObject(bitmap);
    return image;
}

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

    // The playfield shows nothing but the picture, exactly, with its top-left at (x, y).
    bool showsTank(const display::Image& img, const display::Image& tank, int x, int y, int width = 800,
        int height = 600)
    {
        for (int cy = 0; cy < height; ++cy)
            for (int cx = 0; cx < width; ++cx) {
                int px = cx - x;
                int py = cy - y;
                bool inside = px >= 0 && py >= 0 && px < tank.width && py < tank.height;
                std::uint32_t want = inside ? tank.pixel(px, py) : 0xFFFFFFu;
                if (clientPixel(img, cx, cy) != want)
                    return false;
            }
        return true;
    }

    bool waitForTank(const std::string& name, int x, int y, std::chrono::milliseconds limit = 8000ms)
    {
        display::Image tank = picture(name);
        return waitFor([&](const display::Image& img) { return showsTank(img, tank, x, y); }, limit);
    }

    // The title, then the item in the popup window that opens under it.
    void chooseMenu(int popup, int item)
    {
        int x = popup == 0 ? 20 : 70;
        clickWindow(x, 10);
        std::this_thread::sleep_for(150ms);
        clickWindow(x + 30, test::menu::barItemY(item));
        std::this_thread::sleep_for(150ms);
    }

    void startGame()
    {
        chooseMenu(0, 0);
        ASSERT_TRUE(waitFor([](const display::Image& img) { return clientPixel(img, 330, 480) != 0xFFFFFF; }))
            << "the setup panel shows";
        clickClient(530, 480);
        ASSERT_TRUE(waitForTank("tank_up", 340, 410)) << "the tank stands one step above its start";
    }

    void hold(const std::string& key, std::chrono::milliseconds time)
    {
        xdo("keydown " + key);
        std::this_thread::sleep_for(time);
        xdo("keyup " + key);
    }

    // The program's other visible top-level window, and its title.
    std::string otherWindow(const std::string& wantedTitle, std::chrono::milliseconds limit = 5000ms)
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

    bool focusOn(const std::string& window)
    {
        for (int i = 0; i < 100; ++i) {
            if (outputOf("xdotool getwindowfocus 2>/dev/null") == window)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
};

TEST_F(GameplayE2eTest, AWholeGameWithACapturedKeyToEveryEdge)
{
    chooseMenu(0, 0);
    ASSERT_TRUE(waitFor([](const display::Image& img) { return clientPixel(img, 330, 480) != 0xFFFFFF; }));
    // Capture Q in the left key box and bind it with "Влево".
    clickClient(330, 525);
    xdo("key q");
    std::this_thread::sleep_for(200ms);
    clickClient(330, 480);
    clickClient(530, 480);
    ASSERT_TRUE(waitForTank("tank_up", 340, 410));

    hold("q", 3500ms);
    EXPECT_TRUE(waitForTank("tank_left", 0, 410)) << "held Q travels left to the edge";
    xdo("key a");
    EXPECT_TRUE(waitForTank("tank_left", 0, 410)) << "A is no longer bound";
    hold("w", 4000ms);
    EXPECT_TRUE(waitForTank("tank_up", 0, 0));
    hold("d", 5000ms);
    EXPECT_TRUE(waitForTank("tank_right", 750, 0));
    hold("s", 4500ms);
    EXPECT_TRUE(waitForTank("tank_down", 750, 550));

    chooseMenu(0, 1); // Закончить игру
    EXPECT_TRUE(waitFor([this](const display::Image& img) { return !inkIn(img).any; }))
        << "the tank vanishes";

    startGame(); // a second game: the default keys again, a new tank at the start
    xdo("key a");
    EXPECT_TRUE(waitForTank("tank_left", 330, 410));
}

TEST_F(GameplayE2eTest, AboutWithOkShowsTheAnswerAndWithEscapeNothing)
{
    chooseMenu(1, 0);
    std::string dialog = otherWindow("Dialog");
    ASSERT_FALSE(dialog.empty()) << "the About dialog opens";
    Geometry d = geometry(dialog);
    EXPECT_NEAR(d.x + d.width / 2, m_geometry.x + m_geometry.width / 2, 2) << "centred over the main window";
    ASSERT_TRUE(focusOn(dialog));
    xdo("key Return");
    std::string box = otherWindow("Пользователь выбрал:");
    ASSERT_FALSE(box.empty()) << "ОК shows the answer box";
    ASSERT_TRUE(focusOn(box));
    xdo("key Return");
    EXPECT_TRUE(focusOn(m_window)) << "the main window has the focus back";

    chooseMenu(1, 0);
    dialog = otherWindow("Dialog");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(focusOn(dialog));
    xdo("key Escape");
    EXPECT_TRUE(focusOn(m_window));
    EXPECT_TRUE(otherWindow("Пользователь выбрал:", 1000ms).empty()) << "Esc shows no box";
}

TEST_F(GameplayE2eTest, ExitSaysGoodbyeAndEndsWithExitCodeZero)
{
    chooseMenu(0, 2);
    std::string box = otherWindow("Благодарим за игру!");
    ASSERT_FALSE(box.empty()) << "the farewell box";
    ASSERT_TRUE(focusOn(box));
    xdo("key Return");
    std::optional<int> code = m_game->wait(5000ms);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(GameplayE2eTest, ResizingDuringAGameKeepsTheTankInPlace)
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

TEST_F(GameplayE2eTest, OnARussianLayoutTheKeyMarkedEfMovesLeft)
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

} // namespace e2e
