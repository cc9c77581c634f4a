// What the desktop is told of each top-level window: a dialog, which it gives a fixed size and no
// minimise or maximise, or a main window; and which window it is kept above.

#include "ControlsFixture.h"
#include "WindowInternals.h"
#include "WindowQueries.h"

namespace {

class WindowKindTest : public ControlsTest {
protected:
    const display::MemoryDisplay::NativeWindow& native(HWND hwnd)
    {
        return m_display.windows().at(test::nativeWindowOf(hwnd));
    }
};

TEST_F(WindowKindTest, ACaptionedWindowWithNeitherSizingBorderNorBoxesIsADialog)
{
    struct Case {
        const char* name;
        DWORD style;
        display::WindowKind kind;
        bool resizable;
    };
    using display::WindowKind;
    for (Case c : {
             Case {"overlapped window", WS_OVERLAPPEDWINDOW, WindowKind::Normal, true},
             Case {"modal frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WindowKind::Dialog,
                 false},
             Case {"caption only", WS_POPUP | WS_CAPTION, WindowKind::Dialog, false},
             Case {"minimise box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WindowKind::Normal,
                 false},
             Case {"maximise box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, WindowKind::Normal,
                 false},
             Case {"sizing border", WS_POPUP | WS_CAPTION | WS_THICKFRAME, WindowKind::Normal, true},
             // Without a system menu the two bits are the group and tab-stop styles, not boxes.
             Case {"group and tab stop", WS_POPUP | WS_CAPTION | WS_GROUP | WS_TABSTOP, WindowKind::Dialog,
                 false},
             Case {"no caption", WS_POPUP | WS_BORDER, WindowKind::Normal, false},
         }) {
        SCOPED_TRACE(c.name);
        HWND h = createTop(c.name, c.style);
        ASSERT_TRUE(h);
        EXPECT_EQ(native(h).params.kind, c.kind);
        EXPECT_EQ(native(h).params.resizable, c.resizable);
        DestroyWindow(h);
    }
}

TEST_F(WindowKindTest, AMessageBoxIsAFixedDialogKeptAboveItsOwnersTopLevelWindow)
{
    HWND owner = createTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = createChild("child", owner, {0, 0, 20, 20});
    std::optional<display::WindowParams> box;
    m_display.setStarvationHandler([&] {
        for (HWND h : test::topLevelWindows())
            if (h != owner && !box)
                box = native(h).params;
        key(VK_RETURN);
    });
    MessageBoxW(child, u"text", u"caption", 0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->kind, display::WindowKind::Dialog);
    EXPECT_FALSE(box->resizable);
    EXPECT_EQ(box->owner, test::nativeWindowOf(owner));
    EXPECT_EQ(native(owner).params.kind, display::WindowKind::Normal);
}

} // namespace
