/*
 * Tests painting on a visible 60 by 40 popup. Invalid areas accumulate and are erased and
 * validated by one paint. BeginPaint clips to the update region, UpdateWindow nests, children
 * cover their parent, a resize invalidates the window, and an unvalidated paint comes back.
 * Contexts clip children and siblings only by style, and drawing is shown before later messages.
 * The fixture creates and paints "top" in SetUp. Each test records messages with logOnly and
 * startLog, replaces handling through m_handler, and reads results with pixel, sometimes after
 * presentAll so the screen is checked before any repaint.
 */
#include "Desktop.h"
#include "GdiInternal.h"
#include "WindowSystemFixture.h"

using gdi::operator==;

namespace {

// The pixel value the checks expect wherever the background was erased.
constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

class PaintTest : public WindowSystemTest {
protected:
    // Shows and pumps the window so its first paint is done and nothing is left invalid when a
    // test begins.
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_top = createTop("top", WS_POPUP, 60, 40);
        ShowWindow(m_top, SW_SHOW);
        user::pumpMessages();
    }

    // Fills the client area black through a window context, outside any paint message.
    void blacken(HWND hwnd)
    {
        // A GetDC context is not limited to an update region and does not validate anything. The
        // 1000 by 1000 rectangle is far larger than the 60 by 40 client area, so all of it turns
        // black.
        HDC hdc = GetDC(hwnd);
        PatBlt(hdc, 0, 0, 1000, 1000, BLACKNESS);
        ReleaseDC(hwnd, hdc);
    }

    HWND m_top = nullptr;
};

TEST_F(PaintTest, InvalidAreasAccumulateAndOnePaintErasesAndValidatesThemAll)
{
    blacken(m_top);
    RECT a {0, 0, 10, 10};
    RECT b {30, 20, 40, 30};
    // Only the first rectangle asks for erasing, yet the check at (35,25) expects the second
    // rectangle erased as well: one erase request covers the whole accumulated region.
    InvalidateRect(m_top, &a, TRUE);
    InvalidateRect(m_top, &b, FALSE);
    RECT bounds;
    // The bounds are the union of both rectangles, so their right edge is b's 40.
    EXPECT_TRUE(GetUpdateRect(m_top, &bounds, FALSE));
    EXPECT_EQ(bounds.right, 40);
    logOnly({WM_PAINT, WM_ERASEBKGND});
    startLog();
    user::pumpMessages();
    // The erase comes from inside the paint handling, so it is logged after WM_PAINT.
    EXPECT_TRUE(sameSequence({{"top", WM_PAINT}, {"top", WM_ERASEBKGND}}, log()));
    EXPECT_EQ(pixel(m_top, 5, 5), kWhite);
    EXPECT_EQ(pixel(m_top, 35, 25), kWhite) << "erasing covers the whole update region";
    // (20,15) lies between the two rectangles, in neither of them.
    EXPECT_EQ(pixel(m_top, 20, 15), 0u) << "outside the update region nothing is drawn";
    EXPECT_FALSE(GetUpdateRect(m_top, &bounds, FALSE));
}

TEST_F(PaintTest, BeginPaintWithNothingInvalidClipsEverythingAway)
{
    blacken(m_top);
    // blacken invalidates nothing, so after pumping no update region remains.
    user::pumpMessages();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_top, &ps);
    ASSERT_NE(hdc, nullptr);
    // rcPaint is empty, so the white fill below is clipped away entirely and the pixel stays
    // black.
    EXPECT_TRUE(gdi::isEmpty(ps.rcPaint));
    PatBlt(hdc, 0, 0, 60, 40, WHITENESS);
    EndPaint(m_top, &ps);
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 10, 10), 0u);
}

TEST_F(PaintTest, UpdateWindowPaintsOnlyWhenSomethingIsInvalidAndCanNest)
{
    logOnly({WM_PAINT});
    startLog();
    // Nothing is invalid, so UpdateWindow sends no WM_PAINT at all.
    UpdateWindow(m_top);
    EXPECT_TRUE(log().empty());

    // A paint handler that invalidates everything again and forces a repaint from inside itself.
    int depth = 0;
    int maxDepth = 0;
    m_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT)
            return false;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        if (depth == 1) {
            // BeginPaint has already validated the region. Invalidating again and calling
            // UpdateWindow sends WM_PAINT synchronously, re-entering this handler at depth 2,
            // where the nested BeginPaint erases the whole client area.
            InvalidateRect(h, nullptr, TRUE);
            PatBlt(hdc, 0, 0, 60, 40, BLACKNESS); // clipped: the region was validated by BeginPaint
            UpdateWindow(h);
        } else {
            PatBlt(hdc, 10, 10, 5, 5, BLACKNESS);
        }
        EndPaint(h, &ps);
        --depth;
        return true;
    };
    // A 1 by 1 area is just enough to make the first UpdateWindow send a paint.
    RECT small {0, 0, 1, 1};
    InvalidateRect(m_top, &small, FALSE);
    UpdateWindow(m_top);
    user::pumpMessages();
    EXPECT_EQ(maxDepth, 2);
    // One outer and one nested paint, with nothing left invalid for the pump.
    EXPECT_EQ(log().size(), 2u);
    EXPECT_EQ(pixel(m_top, 12, 12), 0u) << "the nested paint drew";
    EXPECT_EQ(pixel(m_top, 30, 30), kWhite) << "the nested paint erased the whole client area first";
    EXPECT_EQ(pixel(m_top, 0, 0), kWhite) << "the outer paint's drawing after invalidation is clipped away";
}

TEST_F(PaintTest, ChildrenAreDrawnOverTheirParent)
{
    HWND child = createChild("child", m_top, {10, 10, 30, 30});
    user::pumpMessages();
    // Only the parent's paint is replaced; the child keeps default handling, which erases it
    // white.
    m_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT || h != m_top)
            return false;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        PatBlt(hdc, 0, 0, 60, 40, BLACKNESS);
        EndPaint(h, &ps);
        return true;
    };
    InvalidateRect(m_top, nullptr, TRUE);
    user::pumpMessages();
    EXPECT_EQ(pixel(m_top, 5, 5), 0u);
    // (20,20) lies inside the child's rectangle from (10,10) to (30,30).
    EXPECT_EQ(pixel(m_top, 20, 20), kWhite) << "the parent's drawing does not cover the child";
    ShowWindow(child, SW_HIDE);
    user::pumpMessages();
    // Hiding the child invalidates the parent area it covered, which the handler then paints
    // black.
    EXPECT_EQ(pixel(m_top, 20, 20), 0u) << "hiding the child repaints the parent under it";
}

TEST_F(PaintTest, ResizingARedrawClassInvalidatesTheWholeClientArea)
{
    user::pumpMessages();
    // The resize goes through the display's native window, so the window system learns of it as an
    // event during the pump.
    m_display.resize(user::desktop().find(m_top)->native, 80, 50);
    logOnly({WM_SIZE, WM_PAINT, WM_ERASEBKGND});
    startLog();
    std::vector<RECT> painted;
    m_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return true;
    };
    user::pumpMessages();
    ASSERT_EQ(painted.size(), 1u);
    // The update region is the whole new 80 by 50 client area, not only the strips the resize
    // added.
    EXPECT_TRUE(painted[0] == (RECT {0, 0, 80, 50}));
    EXPECT_TRUE(sameSequence({{"top", WM_SIZE}, {"top", WM_PAINT}, {"top", WM_ERASEBKGND}}, log()));
}

TEST_F(PaintTest, AHandlerThatDoesNotValidateIsAskedAgain)
{
    int paints = 0;
    m_handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT)
            return false;
        // Returning true without BeginPaint leaves the region invalid, so WM_PAINT is sent again.
        // Paints 1 and 2 return true; paint 3 returns false, and the default handling validates,
        // so no fourth paint follows.
        return ++paints < 3; // the third one falls through to the default handling, which validates
    };
    InvalidateRect(m_top, nullptr, FALSE);
    user::pumpMessages();
    EXPECT_EQ(paints, 3);
}

// The platform leaves a parent's children out of its contexts only with WS_CLIPCHILDREN, and a
// child's siblings above it only with WS_CLIPSIBLINGS: without them, drawing covers the other window.
TEST_F(PaintTest, ContextsLeaveOutChildrenAndSiblingsOnlyWhenTheStyleAsks)
{
    constexpr std::uint32_t kBlack = 0;
    enum class Through { GetDC, BeginPaint };
    // The BeginPaint path first invalidates the whole client area without erase, so its clip is
    // the full window and only the clip styles decide what the drawing reaches.
    auto fillBlack = [](HWND hwnd, Through through) {
        if (through == Through::GetDC) {
            HDC hdc = GetDC(hwnd);
            PatBlt(hdc, 0, 0, 1000, 1000, BLACKNESS);
            ReleaseDC(hwnd, hdc);
            return;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        PatBlt(hdc, 0, 0, 1000, 1000, BLACKNESS);
        EndPaint(hwnd, &ps);
    };
    struct Case {
        const char* what;
        DWORD parentStyle;
        DWORD lowerChildStyle;
        bool drawInLowerChild; // or in the parent
        Through through;
        std::uint32_t overlap; // where the upper child lies over the drawing window
    } cases[] = {
        {"a parent's GetDC covers its child", 0, 0, false, Through::GetDC, kBlack},
        {"a parent's BeginPaint covers its child", 0, 0, false, Through::BeginPaint, kBlack},
        {"WS_CLIPCHILDREN keeps GetDC off the child", WS_CLIPCHILDREN, 0, false, Through::GetDC, kWhite},
        {"WS_CLIPCHILDREN keeps BeginPaint off the child", WS_CLIPCHILDREN, 0, false, Through::BeginPaint,
            kWhite},
        {"a child's GetDC covers the sibling above it", 0, 0, true, Through::GetDC, kBlack},
        {"a child's BeginPaint covers the sibling above it", 0, 0, true, Through::BeginPaint, kBlack},
        {"WS_CLIPSIBLINGS keeps GetDC off the sibling above", 0, WS_CLIPSIBLINGS, true, Through::GetDC,
            kWhite},
        {"WS_CLIPSIBLINGS keeps BeginPaint off the sibling above", 0, WS_CLIPSIBLINGS, true,
            Through::BeginPaint, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh 60 by 40 parent for each case, so no clipping style carries over.
        HWND parent = createTop("parent", WS_POPUP | WS_VISIBLE | c.parentStyle, 60, 40);
        HWND lower = createChild("lower", parent, {0, 0, 30, 30}, WS_CHILD | WS_VISIBLE | c.lowerChildStyle);
        // Created after the lower child, so it lies above it. It spans (20,20) to (50,40),
        // overlapping the lower child's (0,0) to (30,30) on (20,20) to (30,30).
        HWND upper = createChild("upper", parent, {20, 20, 50, 40});
        user::pumpMessages();
        // Before drawing, the point in the overlap shows the upper child's white background.
        ASSERT_EQ(pixel(parent, 25, 25), kWhite);
        HWND drawing = c.drawInLowerChild ? lower : parent;
        fillBlack(drawing, c.through);
        // Presented before anything repaints: what the drawing window's own context reached.
        user::presentAll();
        // (5,5) is in the lower child only; (55,5) is in the parent only, outside both children.
        POINT own = c.drawInLowerChild ? POINT {5, 5} : POINT {55, 5};
        EXPECT_EQ(pixel(parent, own.x, own.y), kBlack) << "the drawing window's own area";
        EXPECT_EQ(pixel(parent, 25, 25), c.overlap);
        // (45,35) is in the upper child but outside the lower child's rectangle, so a lower
        // child's context never reaches it.
        EXPECT_EQ(pixel(parent, 45, 35), c.drawInLowerChild ? kWhite : c.overlap)
            << "only the parent reaches the rest of the upper child";
        (void)upper;
        // Destroyed with its children, so each case starts clean.
        DestroyWindow(parent);
        user::pumpMessages();
    }
}

TEST_F(PaintTest, GetUpdateRectErasesOnlyTheUpdateRegionAndOnlyOnce)
{
    blacken(m_top);
    RECT invalid {10, 10, 20, 15};
    InvalidateRect(m_top, &invalid, TRUE);
    logOnly({WM_PAINT, WM_ERASEBKGND});
    startLog();
    RECT bounds {};
    // Passing TRUE erases the update region now and sends WM_ERASEBKGND before any paint.
    EXPECT_TRUE(GetUpdateRect(m_top, &bounds, TRUE));
    EXPECT_TRUE(bounds == invalid);
    // Presented without pumping, so the check sees only what GetUpdateRect's erase drew.
    user::presentAll();
    EXPECT_EQ(pixel(m_top, 15, 12), kWhite) << "the update region is erased";
    EXPECT_EQ(pixel(m_top, 30, 30), 0u) << "the rest of the client area is not";
    // (9,12) is just left of the invalid rectangle.
    EXPECT_EQ(pixel(m_top, 9, 12), 0u);
    user::pumpMessages();
    EXPECT_TRUE(sameSequence({{"top", WM_ERASEBKGND}, {"top", WM_PAINT}}, log()))
        << "the paint that follows does not erase again";
    // The later paint did not erase outside the update region either.
    EXPECT_EQ(pixel(m_top, 30, 30), 0u);
}

// What a key's handler or a paint drew is on the screen before the loop takes the next message, even
// while messages keep coming: left for the moment the loop has nothing to do, it could wait behind a
// stream of posted messages for as long as the stream lasts.
TEST_F(PaintTest, WhatInputAndPaintDrewIsShownBeforeTheNextMessage)
{
    // Gives the window focus so the key events pushed below reach its handler.
    SetFocus(m_top);
    user::pumpMessages();
    // Counts queued WM_USER messages. Each one posts the next, so the queue is not empty until all
    // 1000 have run.
    int stream = 0; // messages still to come, each posting the next
    bool painted = false;
    m_handler = [&](HWND h, UINT m, WPARAM wParam, LPARAM, LRESULT&) {
        if (m == WM_KEYDOWN && wParam == 'A') {
            blacken(h);
            stream = 1000;
            PostMessageW(h, WM_USER, 0, 0);
            return true;
        }
        if (m == WM_KEYDOWN && wParam == 'B') {
            RECT r {0, 0, 10, 10};
            InvalidateRect(h, &r, FALSE);
            return true;
        }
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(h, &ps);
            PatBlt(hdc, 0, 0, 10, 10, WHITENESS);
            EndPaint(h, &ps);
            painted = true;
            stream = 1000;
            PostMessageW(h, WM_USER, 0, 0);
            return true;
        }
        if (m == WM_USER) {
            if (--stream > 0)
                PostMessageW(h, WM_USER, 0, 0);
            return true;
        }
        return false;
    };
    // Handles one message at a time; returns false once the queue is empty.
    auto step = [] {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            return false;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        return true;
    };

    key('A');
    // Run until the key handler has drawn and started the stream.
    while (stream == 0 && step()) { }
    ASSERT_TRUE(step()) << "the stream of messages";
    // The check runs while about 999 WM_USER messages are still queued. The black can only be on
    // the screen if the loop presented it before taking this message.
    EXPECT_EQ(pixel(m_top, 30, 20), 0u) << "what the key's handler drew waited behind the messages after it";
    while (step()) { }

    key('B');
    // Run until the paint handler has drawn and started its own stream.
    while (!painted && step()) { }
    ASSERT_TRUE(step()) << "the stream of messages";
    EXPECT_EQ(pixel(m_top, 5, 5), kWhite) << "what the paint drew waited behind the messages after it";
    // The handler refers to locals of this test, so it is removed before they go away.
    m_handler = nullptr;
}
