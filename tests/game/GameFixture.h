#pragma once

// The real program on the memory display: the application object starts as it does at run time, and
// the test plays through the window system's input path, as the player does: clicks on the menu bar and
// its items, presses of the mouse on the panel's controls, key presses.

#include "Button.h"
#include "Direction.h"
#include "Edit.h"
#include "GdiInternal.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MenuGeometry.h"
#include "MyApp.h"
#include "PixelAssert.h"
#include "PlayerInput.h"
#include "ResourceIds.h"
#include "Tank.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Positions and texts print as a reader of the game's rules would write them.
inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CString& s, std::ostream* os)
{
    ::testing::internal::UniversalPrint(s.str(), os);
}

class GameTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kBackground = 0xFFFFFF; // the window colour the playfield shows

    void SetUp() override
    {
        test::startWindowSystem(m_display);
        ASSERT_TRUE(theApp.InitInstance());
        user::pumpMessages();
    }

    void TearDown() override
    {
        stopRecordingPaints();
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        user::shutdown();
    }

    CMainWnd* mainWnd() { return static_cast<CMainWnd*>(AfxGetMainWnd()); }
    HWND mainHandle() { return mainWnd()->m_hWnd; }
    display::WindowId native() { return test::nativeWindowOf(mainHandle()); }

    // The main window's client area on its surface and on its screen image.
    RECT clientArea()
    {
        POINT origin = test::clientOriginOnSurface(mainHandle());
        CRect client;
        mainWnd()->GetClientRect(&client);
        return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }

    // The client area as the player sees it: what the display was last given.
    display::Image clientImage() { return test::crop(m_display.screen(native()), clientArea()); }
    // The client area as the window has drawn it so far, shown or not.
    display::Image drawnClientImage()
    {
        return test::crop(test::toImage(*test::surfaceOf(mainHandle())), clientArea());
    }

    // For the message of a failed check: the client area as the player sees it, saved, and where.
    std::string savedClient()
    {
        std::filesystem::path path = test::savePng(clientImage(), "client");
        return "\n  seen: " + (path.empty() ? std::string("(not written)") : path.string());
    }

    std::uint32_t clientPixel(int x, int y)
    {
        RECT area = clientArea();
        return m_display.screen(native()).pixel(area.left + x, area.top + y);
    }

    // The playfield as the game's rules say it looks: the background everywhere, with an exact copy of
    // the picture (none for 0) at pos.
    display::Image playfield(int pictureId, CPoint pos)
    {
        CRect client;
        mainWnd()->GetClientRect(&client);
        display::Image expected;
        expected.width = client.right;
        expected.height = client.bottom;
        expected.pixels.assign(
            static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom), kBackground);
        if (pictureId == 0)
            return expected;
        HBITMAP picture = gdi::loadBitmap(test::resourceData(RT_BITMAP, pictureId));
        const gdi::Surface* image = gdi::bitmapSurface(picture);
        for (int py = 0; image && py < image->height(); ++py) {
            for (int px = 0; px < image->width(); ++px) {
                int x = pos.x + px;
                int y = pos.y + py;
                if (x >= 0 && y >= 0 && x < expected.width && y < expected.height)
                    expected.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(expected.width)
                        + static_cast<std::size_t>(x)]
                        = image->pixel(px, py);
            }
        }
        DeleteObject(picture);
        return expected;
    }

    // What the player sees is the background everywhere but for an exact copy of the picture at pos. On
    // failure both images are saved and named.
    ::testing::AssertionResult showsOnly(int pictureId, CPoint pos)
    {
        return test::sameImage(clientImage(), playfield(pictureId, pos), "playfield");
    }
    ::testing::AssertionResult showsOnly(const display::Image& seen, int pictureId, CPoint pos)
    {
        return test::sameImage(seen, playfield(pictureId, pos), "playfield");
    }

    // A key pressed and released, as events that wait until something pumps the queue.
    void key(UINT vk, std::uint16_t modifiers = 0)
    {
        test::queueKey(m_display, static_cast<std::uint16_t>(vk), modifiers, m_display.now());
    }

    // A key pressed and released, with the text it types, handled at once.
    void press(UINT vk, std::uint16_t modifiers = 0, std::u16string text = {})
    {
        m_display.keyDown(static_cast<std::uint16_t>(vk), 0, false, false, modifiers);
        if (!text.empty())
            m_display.text(text);
        m_display.keyUp(static_cast<std::uint16_t>(vk), 0, false, false, modifiers);
        user::pumpMessages();
    }

    // The key a new game binds to the direction.
    static UINT defaultKey(int direction)
    {
        switch (direction) {
        case DirLeft:
            return 'A';
        case DirDown:
            return 'S';
        case DirRight:
            return 'D';
        default:
            return 'W';
        }
    }

    // A move as the player makes it with the keys a new game binds.
    void move(int direction) { press(defaultKey(direction)); }

    // The mouse as the player uses it, at client coordinates of the main window.
    void clickClient(int x, int y, int clicks = 1)
    {
        POINT origin = test::clientOriginOnSurface(mainHandle());
        for (int i = 0; i < clicks; ++i) {
            m_display.mouseDown(native(), origin.x + x, origin.y + y);
            m_display.mouseUp(native(), origin.x + x, origin.y + y);
            m_display.advance(100);
        }
    }

    // A point of the main window's content (window coordinates) on the screen, where the pointer goes.
    display::Point onScreen(int x, int y)
    {
        display::Point p = m_display.position(native());
        return {p.x + x, p.y + y};
    }

    // A point of the playfield (client coordinates) on the screen.
    display::Point playfieldOnScreen(int x, int y)
    {
        POINT origin = test::clientOriginOnSurface(mainHandle());
        return onScreen(origin.x + x, origin.y + y);
    }

    // Chooses an item of a popup of the menu bar with the pointer: its title, then the item in the popup
    // window that opens under it.
    void chooseMenu(int popup, int item)
    {
        RECT title = test::menuTitleRect(mainHandle(), popup);
        test::menu::chooseItem(m_display, onScreen(0, 0), item, title.left);
        // A grayed item leaves the menu open: a click on empty playfield closes it (and is harmless
        // when the menu has already gone).
        m_display.advance(1000);
        m_display.pointerDown(playfieldOnScreen(700, 100));
        m_display.pointerUp(playfieldOnScreen(700, 100));
        m_display.advance(1000);
        user::pumpMessages();
    }

    // Whether an item of the "Файл" popup is grayed (0 or MF_GRAYED), as the menu holds it now: read
    // without opening the popup, whose update rules would set it again.
    UINT fileItemGrayed(int position)
    {
        HMENU file = GetSubMenu(GetMenu(mainWnd()->m_hWnd), 0);
        return GetMenuState(file, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED;
    }

    // The setup panel's controls, found as the player finds them: where they show.
    HWND control(int id) { return GetDlgItem(mainWnd()->m_hWnd, id); }
    std::u16string textOfControl(int id) { return test::textOf(control(id)); }

    // Where a control's centre is, in client coordinates.
    POINT centreOf(int id)
    {
        RECT r;
        GetWindowRect(control(id), &r);
        POINT p {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(mainWnd()->m_hWnd, &p);
        return p;
    }

    void clickControl(int id, int clicks = 1)
    {
        POINT p = centreOf(id);
        clickClient(p.x, p.y, clicks);
        user::pumpMessages();
    }

    // Right-clicks a key box and chooses an item of its context menu with the pointer: Отменить 0,
    // Вырезать 2, Копировать 3, Вставить 4, Удалить 5, Выделить все 7 (1 and 6 are separators).
    void contextMenu(int id, int item)
    {
        POINT p = centreOf(id);
        POINT origin = test::clientOriginOnSurface(mainHandle());
        display::Point at = onScreen(origin.x + p.x, origin.y + p.y);
        m_display.pointerDown(at, display::MouseButton::Right);
        m_display.pointerUp(at, display::MouseButton::Right);
        // The popup window opens at the point, moved up only where it would run off the screen: six
        // items and two separators.
        using test::menu::kItemHeight;
        using test::menu::kSeparatorHeight;
        auto rows = {kItemHeight, kSeparatorHeight, kItemHeight, kItemHeight, kItemHeight, kItemHeight,
            kSeparatorHeight, kItemHeight};
        display::Rect screen = m_display.workArea();
        int top = std::min(at.y, screen.y + screen.height - test::menu::popupHeight(rows));
        display::Point choice {at.x + 40, top + test::menu::itemY(rows, item)};
        m_display.pointerMove(choice);
        m_display.pointerDown(choice);
        m_display.pointerUp(choice);
        m_display.advance(1000);
        user::pumpMessages();
    }

    // Captures a key in a key box and adopts it with the box's direction button.
    void bind(int box, int button, UINT vk, std::u16string typed = {})
    {
        clickControl(box);
        press(vk, 0, typed);
        clickControl(button);
        m_display.advance(1000);
    }

    // A new game from the menu, then the start button, as the player starts one.
    void playFromMenu()
    {
        chooseMenu(0, 0);
        clickControl(IDC_START_BUTTON);
    }

    // From now on each WM_PAINT the main window's procedure receives is counted, and what its client area
    // holds when the paint returns is kept in m_paints (emptied by each call).
    void recordPaints()
    {
        m_paints.clear();
        if (s_recording)
            return;
        s_recording = this;
        s_recordedProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            mainWnd()->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GameTest::recordingProc)));
    }
    void stopRecordingPaints()
    {
        if (!s_recording)
            return;
        if (CWnd* main = AfxGetMainWnd())
            SetWindowLongPtrW(main->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_recordedProc));
        s_recording = nullptr;
    }

    display::MemoryDisplay m_display;
    std::vector<display::Image> m_paints;

private:
    static LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        WNDPROC proc = s_recordedProc;
        GameTest* self = s_recording;
        if (message == WM_NCDESTROY)
            s_recording = nullptr;
        LRESULT result = CallWindowProcW(proc, hwnd, message, wParam, lParam);
        if (message == WM_PAINT && self && s_recording)
            self->m_paints.push_back(self->drawnClientImage());
        return result;
    }

    static inline GameTest* s_recording = nullptr;
    static inline WNDPROC s_recordedProc = nullptr;
};
