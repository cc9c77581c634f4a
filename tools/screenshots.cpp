// The pictures of the game on its project page, made from the memory display by playing through the
// window system's input path, as a player would: the setup panel, then a game under way.
//   screenshots <folder>          writes setup-panel.png and game.png into the folder
//   screenshots --check <folder>  fails when the pictures there are not what the game draws now
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MyApp.h"
#include "Png.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class Photographer {
public:
    // The pictures, in order, with their file names; empty if the game did not play as expected.
    std::vector<std::pair<std::string, display::Image>> play()
    {
        std::vector<std::pair<std::string, display::Image>> pictures;
        test::startWindowSystem(m_display);
        if (theApp.InitInstance()) {
            user::pumpMessages();
            chooseMenu(0, 0); // Файл → Новая игра
            pictures.emplace_back("setup-panel.png", shown());
            clickClient(530, 480); // Начать игру
            for (UINT key : {'D', 'D', 'D', 'D', 'D', 'D', 'D', 'D', 'D', 'D', 'D', 'D', 'W', 'W', 'W', 'W',
                     'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'A', 'A', 'A'})
                press(key);
            pictures.emplace_back("game.png", shown());
        }
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        user::shutdown();
        return pictures;
    }

private:
    HWND mainHandle() { return AfxGetMainWnd()->m_hWnd; }
    display::Image shown() { return m_display.screen(test::nativeWindowOf(mainHandle())); }

    // A click, apart in time from the one before so that it is no double click. Only queued: the menu
    // runs a loop of its own that takes the next ones.
    void click(int x, int y)
    {
        m_display.advance(1000);
        m_display.mouseMove(test::nativeWindowOf(mainHandle()), x, y);
        m_display.mouseDown(test::nativeWindowOf(mainHandle()), x, y);
        m_display.mouseUp(test::nativeWindowOf(mainHandle()), x, y);
    }

    void clickClient(int x, int y)
    {
        POINT origin = test::clientOriginOnSurface(mainHandle());
        click(origin.x + x, origin.y + y);
        user::pumpMessages();
    }

    void press(UINT vk)
    {
        m_display.advance(100);
        m_display.keyDown(static_cast<std::uint16_t>(vk));
        m_display.keyUp(static_cast<std::uint16_t>(vk));
        user::pumpMessages();
    }

    // An item of a popup of the menu bar: its title, then the item.
    void chooseMenu(int popup, int item)
    {
        RECT title = test::menuTitleRect(mainHandle(), popup);
        click(title.left + 10, 10);
        click(title.left + 40, 20 + 3 + 22 * item + 11);
        user::pumpMessages();
    }

    display::MemoryDisplay m_display;
};

bool samePicture(const std::filesystem::path& file, const display::Image& image)
{
    display::Image stored;
    return display::readPng(file.string(), stored) && stored.width == image.width
        && stored.height == image.height && stored.pixels == image.pixels;
}

} // namespace

int main(int argc, char** argv)
{
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: screenshots [--check] <folder>\n");
        return 2;
    }
    std::filesystem::path folder = argv[argc - 1];
    std::vector<std::pair<std::string, display::Image>> pictures = Photographer().play();
    if (pictures.size() != 2) {
        std::fprintf(stderr, "screenshots: the game did not play as the pictures need\n");
        return 1;
    }
    int failures = 0;
    for (const auto& [name, image] : pictures) {
        std::filesystem::path file = folder / name;
        if (check) {
            if (!samePicture(file, image)) {
                std::fprintf(stderr,
                    "screenshots: %s is not what the game draws now; run `make screenshots`\n", file.c_str());
                ++failures;
            }
        } else if (!std::filesystem::create_directories(folder) && !std::filesystem::is_directory(folder)) {
            ++failures;
        } else if (!display::writePng(file.string(), image)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", file.c_str());
            ++failures;
        } else {
            std::printf("%s\n", file.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
