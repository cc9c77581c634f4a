#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "MemoryDisplay.h"
#include "Png.h"

namespace {

using display::EventType;
using display::MemoryDisplay;

TEST(MemoryDisplayTest, PresentCopiesOnlyTheChangedRectangles)
{
    MemoryDisplay d;
    display::WindowId id = d.createWindow({u"w", {4, 3}, std::nullopt, 0, false, true});
    std::vector<std::uint32_t> pixels(12, 0xABCDEF);
    d.present(id, {pixels.data(), 4, 3, 4}, std::vector<display::Rect> {{1, 1, 2, 1}, {3, 2, 5, 5}});
    const display::Image& screen = d.screen(id);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool changed = (y == 1 && (x == 1 || x == 2)) || (y == 2 && x == 3);
            EXPECT_EQ(screen.pixel(x, y), changed ? 0xABCDEFu : 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(d.presentedPixels(), 3);
}

TEST(MemoryDisplayTest, EventsComeInOrderAndStarvationFailsInsteadOfHanging)
{
    MemoryDisplay d;
    display::Event e;
    e.type = EventType::KeyDown;
    d.push(e);
    e.type = EventType::KeyUp;
    d.push(e);
    EXPECT_EQ(d.waitEvent(-1)->type, EventType::KeyDown);
    EXPECT_EQ(d.waitEvent(0)->type, EventType::KeyUp);
    EXPECT_FALSE(d.waitEvent(0)) << "polling an empty queue returns at once";

    int calls = 0;
    d.setStarvationHandler([&] {
        if (calls++ == 0) {
            display::Event late;
            late.type = EventType::Text;
            d.push(late);
        }
    });
    EXPECT_EQ(d.waitEvent(100)->type, EventType::Text) << "the handler may give more input";
    EXPECT_THROW(d.waitEvent(-1), display::InputStarved);
}

TEST(MemoryDisplayTest, ResizingChangesTheSizeBeforeTheProgramHearsOfIt)
{
    MemoryDisplay d;
    display::WindowId id = d.createWindow({u"w", {100, 80}, display::Point {5, 6}, 0, true, true});
    EXPECT_EQ(d.position(id).x, 5);
    d.advance(250);
    d.resize(id, 50, 40);
    EXPECT_EQ(d.size(id).width, 100);
    auto e = d.waitEvent(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::Resized);
    EXPECT_EQ(e->time, 250u);
    EXPECT_EQ(d.size(id).width, 50);
    EXPECT_EQ(d.screen(id).width, 50);
}

TEST(MemoryDisplayTest, PngSnapshotsRoundTripExactly)
{
    display::Image image {3, 2, {0x000000, 0xFFFFFF, 0x123456, 0xE0A000, 0x606000, 0xE0E080}};
    auto path = std::filesystem::temp_directory_path() / "brantor-png-test.png";
    ASSERT_TRUE(display::writePng(path.string(), image));
    display::Image back;
    ASSERT_TRUE(display::readPng(path.string(), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
    EXPECT_FALSE(display::readPng(path.string(), back));
}

} // namespace
