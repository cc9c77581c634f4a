// The two ways a window's pixels reach the screen, each copying only the changed rectangles: SDL's
// window surface, and a renderer with a streaming texture where SDL has no window surface. SDL's
// offscreen driver has both, so each is tried here on a window of its own. The renderer is SDL's
// software one: Mesa's, which Wayland uses (see the end-to-end tests), leaves its start-up behind at
// exit where LeakSanitizer cannot trace it.

#include "RendererPresenter.h"
#include "SdlDisplay.h"
#include "SurfacePresenter.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using display::PixelView;
using display::Rect;
using display::WindowPresenter;

enum class Way { Surface, Renderer };

class WindowPresenterTest : public testing::TestWithParam<Way> {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        std::string error;
        m_display = display::SdlDisplay::create(&error);
        ASSERT_TRUE(m_display) << error;
        m_window = SDL_CreateWindow("presenter", 0, 0, 16, 8, SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(m_window) << SDL_GetError();
        if (GetParam() == Way::Surface)
            m_presenter = display::SurfacePresenter::create(m_window);
        else
            m_presenter = display::RendererPresenter::create(m_window, &error);
        ASSERT_TRUE(m_presenter) << error;
    }
    void TearDown() override
    {
        m_presenter.reset();
        if (m_window)
            SDL_DestroyWindow(m_window);
        m_display.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
    }

    std::unique_ptr<display::SdlDisplay> m_display;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<WindowPresenter> m_presenter;
};

TEST_P(WindowPresenterTest, OnlyTheChangedRectanglesOfThePixelsAreShown)
{
    std::vector<std::uint32_t> pattern(20 * 8);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint32_t>(i * 0x010203) & 0xFFFFFF;
    ASSERT_TRUE(m_presenter->present({pattern.data(), 16, 8, 20}, std::vector<Rect> {{0, 0, 16, 8}}));
    std::vector<std::uint32_t> white(20 * 8, 0xFFFFFF);
    ASSERT_TRUE(m_presenter->present(
        {white.data(), 16, 8, 20}, std::vector<Rect> {{2, 3, 4, 2}, {15, 7, 100, 100}, {-50, -50, 10, 10}}));
    display::Image shown = m_presenter->readPixels();
    ASSERT_EQ(shown.width, 16);
    ASSERT_EQ(shown.height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            bool changed = (x >= 2 && x < 6 && y >= 3 && y < 5) || (x == 15 && y == 7);
            ASSERT_EQ(shown.pixel(x, y), changed ? 0xFFFFFFu : pattern[static_cast<std::size_t>(y) * 20 + x])
                << x << "," << y;
        }
    EXPECT_TRUE(m_presenter->refresh());
    display::Image again = m_presenter->readPixels();
    EXPECT_EQ(again.pixels, shown.pixels) << "showing the last pixels again changes nothing";
}

TEST_P(WindowPresenterTest, NothingChangedShowsNothingNew)
{
    std::vector<std::uint32_t> red(16 * 8, 0xFF0000);
    ASSERT_TRUE(m_presenter->present({red.data(), 16, 8, 16}, std::vector<Rect> {{0, 0, 16, 8}}));
    std::vector<std::uint32_t> blue(16 * 8, 0x0000FF);
    ASSERT_TRUE(
        m_presenter->present({blue.data(), 16, 8, 16}, std::vector<Rect> {{3, 3, 0, 5}, {20, 0, 5, 5}}));
    EXPECT_EQ(m_presenter->readPixels().pixel(3, 3), 0xFF0000u);
}

INSTANTIATE_TEST_SUITE_P(, WindowPresenterTest, testing::Values(Way::Surface, Way::Renderer),
    [](const testing::TestParamInfo<Way>& way) {
        return way.param == Way::Surface ? "Surface" : "Renderer";
    });

// A texture holds nothing of the pixels until they are uploaded: one of a new size takes all of them,
// whatever the changed rectangles say.
TEST(RendererPresenterTest, PixelsOfANewSizeAreUploadedWhole)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::string error;
    auto sdl = display::SdlDisplay::create(&error);
    ASSERT_TRUE(sdl) << error;
    SDL_Window* window = SDL_CreateWindow("presenter", 0, 0, 24, 12, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window);
    {
        auto presenter = display::RendererPresenter::create(window, &error);
        ASSERT_TRUE(presenter) << error;
        std::vector<std::uint32_t> red(16 * 8, 0xFF0000);
        ASSERT_TRUE(presenter->present({red.data(), 16, 8, 16}, std::vector<Rect> {{0, 0, 1, 1}}));
        display::Image shown = presenter->readPixels();
        ASSERT_EQ(shown.width, 16);
        EXPECT_EQ(shown.pixel(15, 7), 0xFF0000u);
        std::vector<std::uint32_t> blue(24 * 12, 0x0000FF);
        ASSERT_TRUE(presenter->present({blue.data(), 24, 12, 24}, std::vector<Rect> {{0, 0, 1, 1}}));
        shown = presenter->readPixels();
        ASSERT_EQ(shown.width, 24);
        ASSERT_EQ(shown.height, 12);
        EXPECT_EQ(shown.pixel(23, 11), 0x0000FFu);
    }
    SDL_DestroyWindow(window);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
}

// The program takes the window surface where SDL has one: the fast way on X11.
TEST(WindowPresenterChoiceTest, TheWindowSurfaceWhereThereIsOne)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto sdl = display::SdlDisplay::create(&error);
    ASSERT_TRUE(sdl) << error;
    SDL_Window* window = SDL_CreateWindow("presenter", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window);
    {
        std::unique_ptr<WindowPresenter> presenter = WindowPresenter::create(window, &error);
        EXPECT_TRUE(dynamic_cast<display::SurfacePresenter*>(presenter.get()));
    }
    SDL_DestroyWindow(window);
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
