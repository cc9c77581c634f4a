// GetClipBox: the bounds of what a context can draw on now, in its logical coordinates, and whether that
// is nothing, one rectangle or more; and the stock fonts every context and the desktop's menus use.

#include "GdiInternal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

gdi::Region regionOf(std::initializer_list<RECT> rects)
{
    gdi::Region region;
    for (const RECT& r : rects)
        region.add(r);
    return region;
}

// A context on a window's surface, as the window system makes one: its origin is where the window's client
// area lies on the surface, its clip what of the surface it may draw on, in surface coordinates.
TEST(ClipBoxTest, ASurfaceContextsClipIsBoundedInItsOwnCoordinates)
{
    gdi::Surface surface(200, 100, 0xFFFFFF);
    struct Case {
        const char* what;
        POINT origin;
        gdi::Region clip;
        int complexity;
        RECT box;
    } cases[] = {
        {"one rectangle", {0, 0}, regionOf({{10, 20, 30, 40}}), SIMPLEREGION, {10, 20, 30, 40}},
        {"two rectangles: their bounds", {0, 0}, regionOf({{10, 10, 30, 20}, {50, 40, 70, 60}}),
            COMPLEXREGION, {10, 10, 70, 60}},
        {"with the origin inside the surface", {5, 8}, regionOf({{10, 20, 30, 40}}), SIMPLEREGION,
            {5, 12, 25, 32}},
        {"nothing", {5, 8}, gdi::Region(), NULLREGION, {0, 0, 0, 0}},
        {"past the surface's edge: only what lies on it", {0, 0}, regionOf({{150, 80, 260, 140}}),
            SIMPLEREGION, {150, 80, 200, 100}},
        {"all of it off the surface", {0, 0}, regionOf({{300, 0, 320, 10}}), NULLREGION, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDC hdc = gdi::createSurfaceDC(&surface, c.origin, c.clip);
        RECT box {1, 2, 3, 4};
        EXPECT_EQ(GetClipBox(hdc, &box), c.complexity);
        if (c.complexity != NULLREGION) {
            EXPECT_EQ(text(box), text(c.box));
        }
        DeleteDC(hdc);
    }
}

// A memory context draws on its bitmap, all of it: at first the 1 × 1 one it starts with.
TEST(ClipBoxTest, AMemoryContextsClipIsItsBitmap)
{
    HDC memory = CreateCompatibleDC(nullptr);
    RECT box {};
    EXPECT_EQ(GetClipBox(memory, &box), SIMPLEREGION);
    EXPECT_EQ(text(box), text(RECT {0, 0, 1, 1}));
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 40, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_EQ(GetClipBox(memory, &box), SIMPLEREGION);
    EXPECT_EQ(text(box), text(RECT {0, 0, 40, 30}));
    SelectObject(memory, old);
    EXPECT_EQ(GetClipBox(memory, &box), SIMPLEREGION);
    EXPECT_EQ(text(box), text(RECT {0, 0, 1, 1}));
    DeleteObject(bitmap);

    EXPECT_EQ(GetClipBox(memory, nullptr), ERROR);
    DeleteDC(memory);
    EXPECT_EQ(GetClipBox(memory, &box), ERROR) << "a context that is gone";
    EXPECT_EQ(GetClipBox(nullptr, &box), ERROR);
}

TEST(StockFontTest, EveryContextStartsWithTheSystemFontAndTheGuiFontIsAnother)
{
    HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    ASSERT_TRUE(system);
    ASSERT_TRUE(gui);
    EXPECT_NE(system, gui);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), system) << "the same object each time";
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), gui);
    EXPECT_EQ(GetStockObject(-1), nullptr) << "no such stock object";

    HDC hdc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(hdc, gui), system) << "a new context's font is the System font";
    TEXTMETRICW guiMetrics {};
    GetTextMetricsW(hdc, &guiMetrics);
    EXPECT_EQ(SelectObject(hdc, system), gui);
    TEXTMETRICW systemMetrics {};
    GetTextMetricsW(hdc, &systemMetrics);
    EXPECT_NE(systemMetrics.tmHeight, 0);
    EXPECT_NE(guiMetrics.tmHeight, 0);
    EXPECT_FALSE(
        systemMetrics.tmHeight == guiMetrics.tmHeight && systemMetrics.tmWeight == guiMetrics.tmWeight)
        << "two different fonts";

    // A stock object need not be deleted, and deleting it does no harm.
    DeleteDC(hdc);
    EXPECT_TRUE(DeleteObject(system));
    EXPECT_TRUE(DeleteObject(gui));
    hdc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(hdc, gui), system) << "both still there";
    TEXTMETRICW again {};
    GetTextMetricsW(hdc, &again);
    EXPECT_EQ(again.tmHeight, guiMetrics.tmHeight);
    DeleteDC(hdc);
}

} // namespace
