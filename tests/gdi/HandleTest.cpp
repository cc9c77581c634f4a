/*
 * Tests the handle layer over contexts, bitmaps, brushes and fonts: how they are created,
 * selected, described with `GetObjectW`, deleted and looked up by handle, and how every call
 * answers a bad handle. The `HandleTest` fixture records `liveObjectCount` before each test and
 * compares it again afterwards, so each test must delete everything it makes. Stock objects and
 * system-colour brushes stay outside that count. Fonts here are `FakeFont` objects handed to
 * `registerFont`. `BadHandleTest` supplies null, made-up, stale and wrong-kind handles, and checks
 * every call against each of them.
 */
#include "GdiInternal.h"
#include "GdiObjects.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace gdi {
namespace {

// A font with fixed metrics, so the handle rules are tested without the text engine.
class FakeFont : public Font {
public:
    // The metrics agree with one another: ascent 8 plus descent 2 makes height 10, and each UTF-16
    // unit measures 5, so "Ok" measures 10.
    int height() const override { return 10; }
    int ascent() const override { return 8; }
    int descent() const override { return 2; }
    int internalLeading() const override { return 0; }
    int averageCharWidth() const override { return 5; }
    int maxCharWidth() const override { return 5; }
    int weight() const override { return FW_NORMAL; }
    int underlineOffset() const override { return 1; }
    int underlineThickness() const override { return 1; }
    int measure(std::u16string_view text) const override { return 5 * static_cast<int>(text.size()); }
    void draw(Surface&, int, int, std::u16string_view, Pixel, const Region&) const override { }
};

// The `unique_ptr` passes the font to the handle registry; the caller gives the handle back with
// `DeleteObject`.
HFONT makeFont()
{
    return registerFont(std::make_unique<FakeFont>());
}

// Records a test failure unless `GetObjectW` fills a whole `BITMAP`; when it fails, the zeroed
// `info` is returned.
BITMAP describe(HGDIOBJ bitmap)
{
    BITMAP info {};
    EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    return info;
}

// Every test must give back all it created.
class HandleTest : public testing::Test {
protected:
    // `TearDown` compares the count against this value, so a leak shows up as more objects and a
    // double free as fewer.
    void SetUp() override { m_liveBefore = liveObjectCount(); }
    void TearDown() override
    {
        EXPECT_EQ(liveObjectCount(), m_liveBefore) << "objects leaked or freed twice";
    }

    std::size_t m_liveBefore = 0;
};

TEST_F(HandleTest, NewMemoryContextHoldsItsOwnMonochromeBitmap)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(liveObjectCount(), m_liveBefore + 1) << "the default bitmap counts with its context";
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ mono = SelectObject(dc, bitmap);
    ASSERT_NE(mono, nullptr);
    BITMAP info = describe(mono);
    EXPECT_EQ(info.bmType, 0);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    // A 1-pixel row still takes 2 bytes, because monochrome rows are padded to 16-bit words, as 17
    // pixels are padded to 4 bytes further down.
    EXPECT_EQ(info.bmWidthBytes, 2);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmBits, nullptr);

    // Deselected, the default bitmap is like a stock object: deleting it is harmless and keeps it.
    EXPECT_TRUE(DeleteObject(mono));
    EXPECT_EQ(describe(mono).bmBitsPixel, 1);
    // The count is the context plus the new bitmap; the default bitmap, deleted while deselected,
    // has not gone.
    EXPECT_EQ(liveObjectCount(), m_liveBefore + 2);

    // Select-object hands back what it replaced, both ways.
    EXPECT_EQ(SelectObject(dc, mono), bitmap);
    EXPECT_EQ(SelectObject(dc, mono), mono) << "re-selecting the selected bitmap keeps it";
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    // Only deleting its context frees the default bitmap; after that its handle describes nothing.
    EXPECT_EQ(GetObjectW(mono, sizeof info, &info), 0) << "the default bitmap went with its context";
}

TEST_F(HandleTest, GetObjectDescribesBitmapsAndRefusesShortBuffers)
{
    // A window's context makes colour bitmaps.
    Surface window(1, 1);
    HDC dc = createSurfaceDC(&window, {0, 0}, Region(RECT {0, 0, 1, 1}));
    HBITMAP colour = CreateCompatibleBitmap(dc, 3, 7);
    BITMAP info = describe(colour);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 7);
    // 3 pixels at 32 bits take 12 bytes per row.
    EXPECT_EQ(info.bmWidthBytes, 12);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmPlanes, 1);
    // A null buffer with size 0 asks for the number of bytes needed; a buffer one byte short gets
    // 0.
    EXPECT_EQ(GetObjectW(colour, 0, nullptr), static_cast<int>(sizeof(BITMAP))) << "size query";
    EXPECT_EQ(GetObjectW(colour, sizeof(BITMAP) - 1, &info), 0);
    HBITMAP mono = createBitmap(17, 1, 1);
    EXPECT_EQ(describe(mono).bmWidthBytes, 4) << "17 bits round up to two 16-bit words";
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(GetObjectW(brush, sizeof info, &info), 0) << "only bitmaps are described";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(mono));
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(HandleTest, ABitmapLivesInOneMemoryContextAtATime)
{
    Surface window(4, 4);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HDC onWindow = createSurfaceDC(&window, {0, 0}, Region(RECT {0, 0, 4, 4}));
    ASSERT_NE(second, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(onWindow, 2, 2);

    ASSERT_NE(SelectObject(first, bitmap), nullptr);
    // While `first` holds the bitmap, any other select of it returns null and changes nothing.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(SelectObject(onWindow, bitmap), nullptr) << "a window's context takes no bitmap";
    HBITMAP spare = CreateCompatibleBitmap(second, 1, 1);
    // `secondsOwn` is `second`'s default bitmap, handed back when `spare` replaces it.
    HGDIOBJ secondsOwn = SelectObject(second, spare);
    EXPECT_EQ(SelectObject(first, secondsOwn), nullptr) << "a context's default bitmap is its alone";

    // Deleting the selected bitmap fails and frees nothing; the handle keeps working.
    std::size_t live = liveObjectCount();
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(liveObjectCount(), live);
    EXPECT_EQ(describe(bitmap).bmWidth, 2);
    EXPECT_NE(bitmapSurface(bitmap), nullptr);

    // Deleting the context deselects it; now it can be deleted.
    EXPECT_TRUE(DeleteDC(first));
    // Deleting the same context a second time fails, because its handle no longer names anything.
    EXPECT_FALSE(DeleteDC(first)) << "stale";
    EXPECT_NE(SelectObject(second, bitmap), nullptr) << "free for another context";
    HGDIOBJ replaced = SelectObject(second, secondsOwn);
    EXPECT_EQ(replaced, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    // Once deleted, the handle no longer reaches a surface.
    EXPECT_EQ(bitmapSurface(bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap)) << "stale";
    EXPECT_TRUE(DeleteObject(spare));
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteDC(onWindow));
}

TEST_F(HandleTest, SelectedBrushesAndFontsRefuseDeletionUntilReplaced)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HFONT font = makeFont();
    HGDIOBJ defaultBrush = SelectObject(dc, brush);
    HGDIOBJ defaultFont = SelectObject(dc, font);
    ASSERT_NE(defaultBrush, nullptr);
    ASSERT_NE(defaultFont, nullptr) << "the default font has a handle to restore";
    // The context's `font` field holds the selected font's handle.
    EXPECT_EQ(lookupDC(dc)->font, font);

    // Selected into two contexts, it stays undeletable until both let go.
    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(other, brush), defaultBrush);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(font));
    // `dc` has let go of the brush, but `other` still holds it, so deletion is still refused until
    // `other` is deleted.
    EXPECT_EQ(SelectObject(dc, defaultBrush), brush);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(brush));

    EXPECT_EQ(SelectObject(dc, defaultFont), font);
    // A null `font` field means the default font, even though `SelectObject` gave a handle for it.
    EXPECT_EQ(lookupDC(dc)->font, nullptr) << "back to the default font";
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(lookupFont(font), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(HandleTest, StockAndSystemColourBrushesSurviveDeletion)
{
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face) << "one brush per colour";
    // The system-colour brush was made but added nothing to the count.
    EXPECT_EQ(liveObjectCount(), m_liveBefore) << "stock objects are not counted";
    EXPECT_TRUE(DeleteObject(face));
    ASSERT_NE(lookupBrush(face), nullptr);
    EXPECT_EQ(lookupBrush(face)->color, RGB(240, 240, 240));

    HDC dc = CreateCompatibleDC(nullptr);
    // The new context's default brush is returned, and it survives `DeleteObject` just as the
    // system-colour brush does.
    HGDIOBJ white = SelectObject(dc, face);
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(SelectObject(dc, white), face) << "the stock white brush is still there";
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetSysColorBrush(25), nullptr) << "index 25 has no colour";
    EXPECT_EQ(GetSysColorBrush(-1), nullptr);
    EXPECT_EQ(GetSysColorBrush(31), nullptr);
}

TEST_F(HandleTest, SystemColoursOfTheCurrentTheme)
{
    struct Case {
        int index;
        COLORREF color;
    };
    // Each index is checked twice: through `GetSysColor`, and through the colour of the brush
    // `GetSysColorBrush` returns.
    const Case cases[] = {
        {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_BTNFACE, RGB(240, 240, 240)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_GRAYTEXT, RGB(109, 109, 109)},
        {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_BTNSHADOW, RGB(160, 160, 160)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
        {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
        {COLOR_3DLIGHT, RGB(227, 227, 227)},
        {COLOR_MENU, RGB(240, 240, 240)},
        {COLOR_MENUBAR, RGB(240, 240, 240)},
        {COLOR_MENUTEXT, RGB(0, 0, 0)},
        {COLOR_MENUHILIGHT, RGB(0, 120, 215)},
        {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSysColor(c.index), c.color) << "index " << c.index;
        EXPECT_EQ(lookupBrush(GetSysColorBrush(c.index))->color, c.color) << "index " << c.index;
    }
    // Indexes out of range give 0 rather than failing another way.
    EXPECT_EQ(GetSysColor(-5), 0u);
    EXPECT_EQ(GetSysColor(1000), 0u);
}

// Every kind of bad handle, given to every call that takes a handle.
class BadHandleTest : public HandleTest {
protected:
    struct Bad {
        std::string what;
        void* handle;
    };

    // Builds the handles that no call may accept, adding stale ones of three kinds.
    std::vector<Bad> badHandles()
    {
        std::vector<Bad> bad = {
            {"null", nullptr},
            {"small integer", reinterpret_cast<void*>(std::uintptr_t {5})},
            {"random value", reinterpret_cast<void*>(std::uintptr_t {0x12345678})},
            {"random value with a handle's low byte",
                reinterpret_cast<void*>(std::uintptr_t {0x7FFF'0000'1200'00D7})},
            {"all bits", reinterpret_cast<void*>(~std::uintptr_t {0})},
        };
        // Stale handles of each kind, their slots reused by live objects since.
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
        HBRUSH brush = CreateSolidBrush(0);
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(brush);
        // One new brush for each freed object fills the freed slots again. A stale handle must
        // then be told apart from the live object now in its slot.
        m_reused.push_back(CreateSolidBrush(0));
        m_reused.push_back(CreateSolidBrush(0));
        m_reused.push_back(CreateSolidBrush(0));
        bad.push_back({"stale context", dc});
        bad.push_back({"stale bitmap", bitmap});
        bad.push_back({"stale brush", brush});
        return bad;
    }

    // The reused brushes are deleted before the base check, so they do not count as leaks.
    void TearDown() override
    {
        for (HBRUSH b : m_reused)
            DeleteObject(b);
        HandleTest::TearDown();
    }

    std::vector<HBRUSH> m_reused;
};

TEST_F(BadHandleTest, EveryCallFailsTheWayThePlatformsDoes)
{
    // An unusual fill colour, so any pixel a failed call drew would show at the end.
    Surface window(4, 4, 0x123456);
    HDC good = createSurfaceDC(&window, {0, 0}, Region(RECT {0, 0, 4, 4}));
    HDC memory = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HBITMAP bitmap = CreateCompatibleBitmap(good, 2, 2);
    RECT all {0, 0, 4, 4};
    BITMAP info {};

    std::vector<Bad> cases = badHandles();
    // Wrong kinds: live objects of another kind where a context, bitmap or brush is wanted.
    cases.push_back({"brush as context or bitmap", brush});
    cases.push_back({"bitmap as context or brush", bitmap});
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        auto asDC = static_cast<HDC>(c.handle);
        // A null context is skipped here, because `CreateCompatibleDC` takes null as the screen.
        if (asDC) {
            EXPECT_EQ(CreateCompatibleDC(asDC), nullptr) << "null means the screen";
        }
        EXPECT_FALSE(DeleteDC(asDC));
        EXPECT_EQ(SelectObject(asDC, brush), nullptr);
        EXPECT_FALSE(PatBlt(asDC, 0, 0, 4, 4, WHITENESS));
        EXPECT_FALSE(BitBlt(asDC, 0, 0, 4, 4, good, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(good, 0, 0, 4, 4, asDC, 0, 0, SRCCOPY));
        EXPECT_EQ(FillRect(asDC, &all, brush), 0);
        EXPECT_EQ(CreateCompatibleBitmap(asDC, 2, 2), nullptr);
        EXPECT_FALSE(setSurfaceDC(asDC, &window, {0, 0}, Region()));
        EXPECT_EQ(lookupDC(asDC), nullptr);
        // Only the live bitmap itself may yield a surface.
        EXPECT_EQ(bitmapSurface(static_cast<HBITMAP>(c.handle)) != nullptr, c.handle == bitmap);
        if (c.handle != bitmap) {
            EXPECT_EQ(GetObjectW(c.handle, sizeof info, &info), 0);
        }
        // The live brush and bitmap are skipped, because they are selectable into a memory
        // context.
        if (c.handle != bitmap && c.handle != brush) {
            EXPECT_EQ(SelectObject(memory, c.handle), nullptr);
        }
        // (A small integer is a system colour to FillRect, tested with the fills.)
        if (c.handle != brush && c.what != "small integer") {
            EXPECT_EQ(FillRect(good, &all, static_cast<HBRUSH>(c.handle)), 0);
        }
        EXPECT_EQ(lookupFont(static_cast<HFONT>(c.handle)), nullptr);
        // The live brush and bitmap are skipped; they are deleted at the end, once.
        if (c.handle != brush && c.handle != bitmap) {
            EXPECT_FALSE(DeleteObject(c.handle));
        }
    }
    EXPECT_FALSE(DeleteObject(good)) << "a context is deleted with DeleteDC";
    EXPECT_EQ(SelectObject(memory, good), nullptr) << "a context is not selectable";
    // The refused calls left the good context intact.
    EXPECT_EQ(lookupDC(good)->kind, DeviceContext::Kind::Surface);

    EXPECT_EQ(window.pixels(), std::vector<Pixel>(16, 0x123456)) << "no failed call drew";
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(good));
}

TEST_F(HandleTest, ReusedSlotsGiveNewHandles)
{
    HBRUSH first = CreateSolidBrush(RGB(1, 1, 1));
    ASSERT_TRUE(DeleteObject(first));
    HBRUSH second = CreateSolidBrush(RGB(2, 2, 2));
    EXPECT_NE(second, first);
    EXPECT_EQ(lookupBrush(first), nullptr);
    ASSERT_NE(lookupBrush(second), nullptr);
    EXPECT_EQ(lookupBrush(second)->color, RGB(2, 2, 2));
    // `FillRect` takes small integers as system colours, so a brush handle must stay above that
    // range.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(second), 64u) << "never a COLOR_x + 1 value";
    EXPECT_TRUE(DeleteObject(second));
}

TEST_F(HandleTest, ObjectLimitRefusesMoreAndCountsReturn)
{
    std::vector<HBRUSH> brushes;
    // Brushes are made until creation fails; the assert stops the loop if the limit is never
    // reached.
    for (;;) {
        HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
        if (!b)
            break;
        brushes.push_back(b);
        ASSERT_LE(brushes.size(), 10000u);
    }
    EXPECT_EQ(liveObjectCount(), 10000u);
    // At the limit, a context is refused too, like any other counted object.
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    EXPECT_NE(GetSysColorBrush(COLOR_WINDOW), nullptr) << "stock objects are exempt";
    for (HBRUSH b : brushes)
        EXPECT_TRUE(DeleteObject(b));
}

} // namespace
} // namespace gdi
