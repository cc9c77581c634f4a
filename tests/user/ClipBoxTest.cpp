// GetClipBox on the contexts of windows: inside BeginPaint, the bounds of the update region in the
// window's client coordinates; from GetDC, the client area less what the window clips away; a memory
// context made meanwhile, its own bitmap.

#include "WindowSystemFixture.h"

namespace {

// Writes a rectangle as "left,top,right,bottom", so expectations can be written as strings such as
// "100,10,120,20".
std::string text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

struct Box {
    // -1 is none of the region kinds, so a Box that the paint handler never filled fails every
    // comparison.
    int complexity = -1;
    std::string rect;
};

Box clipBoxOf(HDC hdc)
{
    RECT r {};
    int complexity = GetClipBox(hdc, &r);
    // For NULLREGION the rectangle is left as the empty string, so nothing depends on what
    // GetClipBox wrote into r.
    return {complexity, complexity == NULLREGION ? "" : text(r)};
}

class ClipBoxTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_top = createTop("top", WS_POPUP | WS_VISIBLE, 200, 100);
        m_child = createChild("child", m_top, {20, 30, 80, 70});
        user::pumpMessages();
        // The handler takes WM_PAINT only while m_onPaint is set; it returns false for every other
        // message, and for WM_PAINT when no callback is set.
        m_handler = [this](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
            if (m != WM_PAINT || !m_onPaint)
                return false;
            PAINTSTRUCT ps;
            // The callback runs between BeginPaint and EndPaint, so it sees the paint context
            // clipped to the update region, together with its PAINTSTRUCT.
            HDC hdc = BeginPaint(h, &ps);
            m_onPaint(h, hdc, ps);
            EndPaint(h, &ps);
            return true;
        };
    }

    HWND m_top = nullptr;
    HWND m_child = nullptr;
    std::function<void(HWND, HDC, const PAINTSTRUCT&)> m_onPaint;
};

TEST_F(ClipBoxTest, InsideBeginPaintTheBoxBoundsTheUpdateRegion)
{
    // The child is 60 × 40 (x 20 to 80, y 30 to 70 on the top), so 50,30,100,100 is cut to its
    // client area, 50,30,60,40; two rectangles apart make a complex region whose box spans both,
    // 100,10,170,60.
    struct Case {
        const char* what;
        HWND* window;
        std::vector<RECT> invalid;
        Box paint;
    } cases[] = {
        {"one rectangle", &m_top, {{100, 10, 120, 20}}, {SIMPLEREGION, "100,10,120,20"}},
        {"two apart: more than one rectangle", &m_top, {{100, 10, 120, 20}, {150, 40, 170, 60}},
            {COMPLEXREGION, "100,10,170,60"}},
        {"in the child's own coordinates", &m_child, {{5, 5, 15, 15}}, {SIMPLEREGION, "5,5,15,15"}},
        {"of the child, only its client area", &m_child, {{50, 30, 100, 100}}, {SIMPLEREGION, "50,30,60,40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box paint;
        Box memory;
        Box got;
        int paints = 0;
        m_onPaint = [&](HWND h, HDC hdc, const PAINTSTRUCT& ps) {
            // Every window painted calls the handler, and only the case's own window is counted.
            if (h != *c.window)
                return;
            ++paints;
            paint = clipBoxOf(hdc);
            EXPECT_EQ(text(ps.rcPaint), paint.rect) << "the paint rectangle is the same";
            HDC made = CreateCompatibleDC(hdc);
            memory = clipBoxOf(made);
            DeleteDC(made);
            HDC other = GetDC(h);
            got = clipBoxOf(other);
            ReleaseDC(h, other);
        };
        for (const RECT& r : c.invalid)
            InvalidateRect(*c.window, &r, FALSE);
        // UpdateWindow sends WM_PAINT at once when there is an update region, so the paint count
        // can be checked right after it returns.
        UpdateWindow(*c.window);
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(paint.complexity, c.paint.complexity);
        EXPECT_EQ(paint.rect, c.paint.rect);
        EXPECT_EQ(memory.complexity, SIMPLEREGION) << "a memory context made meanwhile has its own bitmap";
        // A fresh memory context holds a 1 × 1 bitmap, whatever context it was made from.
        EXPECT_EQ(memory.rect, "0,0,1,1");
        EXPECT_EQ(got.complexity, SIMPLEREGION) << "GetDC is not clipped to the update region";
        RECT client;
        GetClientRect(*c.window, &client);
        EXPECT_EQ(got.rect, text(client));
        // Clearing the callback and pumping lets any remaining paint happen before the next case,
        // which then starts with nothing invalid.
        m_onPaint = nullptr;
        user::pumpMessages();
    }
}

TEST_F(ClipBoxTest, BeginPaintWithNothingToPaintCanDrawNothing)
{
    // Pumping first clears any pending update, so BeginPaint finds nothing to paint.
    user::pumpMessages();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_top, &ps);
    EXPECT_EQ(clipBoxOf(hdc).complexity, NULLREGION);
    EXPECT_TRUE(IsRectEmpty(&ps.rcPaint));
    EndPaint(m_top, &ps);
}

// A window's context leaves out its children only with WS_CLIPCHILDREN; a hidden window's shows nothing.
TEST_F(ClipBoxTest, GetDCLeavesOutWhatTheWindowClipsAway)
{
    // Without WS_CLIPCHILDREN the box is the whole 200 × 100 client area; with it, the child's
    // rectangle is cut out, which leaves a complex region whose bounds are the same.
    struct Case {
        const char* what;
        DWORD addStyle;
        bool hide;
        Box box;
    } cases[] = {
        {"the children drawn over", 0, false, {SIMPLEREGION, "0,0,200,100"}},
        {"the children left out", WS_CLIPCHILDREN, false, {COMPLEXREGION, "0,0,200,100"}},
        {"hidden", 0, true, {NULLREGION, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LONG_PTR style = GetWindowLongPtrW(m_top, GWL_STYLE);
        SetWindowLongPtrW(m_top, GWL_STYLE, style | static_cast<LONG_PTR>(c.addStyle));
        if (c.hide)
            ShowWindow(m_top, SW_HIDE);
        HDC hdc = GetDC(m_top);
        Box box = clipBoxOf(hdc);
        ReleaseDC(m_top, hdc);
        EXPECT_EQ(box.complexity, c.box.complexity);
        EXPECT_EQ(box.rect, c.box.rect);
        // Restoring the style and showing the window without activating it gives the next case the
        // same starting state.
        SetWindowLongPtrW(m_top, GWL_STYLE, style);
        ShowWindow(m_top, SW_SHOWNA);
    }
}

} // namespace
