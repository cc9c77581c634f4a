#pragma once

// The real program on the memory display: the application object starts as it does at run time, and
// the test plays through the window system's input path.

#include "Button.h"
#include "Desktop.h"
#include "Direction.h"
#include "Edit.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "Menu.h"
#include "MenuGeometry.h"
#include "MyApp.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "Tank.h"

#include <gtest/gtest.h>
#include <sstream>

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        user::initialize(m_display);
        ASSERT_TRUE(theApp.InitInstance());
        user::pumpMessages();
    }

    void TearDown() override
    {
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        user::shutdown();
    }

    CMainWnd* mainWnd() { return static_cast<CMainWnd*>(AfxGetMainWnd()); }
    display::WindowId native() { return user::desktop().find(mainWnd()->m_hWnd)->native; }

    // The main window's client area as the player sees it, in client coordinates.
    std::uint32_t clientPixel(int x, int y)
    {
        POINT origin = user::clientOriginOnSurface(*user::desktop().find(mainWnd()->m_hWnd));
        return m_display.screen(native()).pixel(origin.x + x, origin.y + y);
    }

    void key(UINT vk, std::uint16_t modifiers = 0)
    {
        display::Event e;
        e.type = display::EventType::KeyDown;
        e.virtualKey = static_cast<std::uint16_t>(vk);
        e.modifiers = modifiers;
        e.time = m_display.now();
        m_display.push(e);
        e.type = display::EventType::KeyUp;
        m_display.push(e);
    }

    // Starts a game the way the start button does: a new tank, the running flag, an immediate repaint.
    void startGame()
    {
        CMainWnd* w = mainWnd();
        CRect clientRect;
        w->GetClientRect(&clientRect);
        {
            CClientDC dc(w);
            delete w->m_tank;
            w->m_tank = MakeTank(clientRect, dc);
        }
        w->m_gameRunning = 1;
        w->Invalidate(TRUE);
        w->UpdateWindow();
        user::pumpMessages();
    }

    // What the player sees is the background everywhere but for an exact copy of the picture at pos.
    ::testing::AssertionResult showsOnly(int pictureId, CPoint pos)
    {
        HBITMAP picture = gdi::loadBitmap(user::findResource(user::RT_BITMAP, pictureId));
        const gdi::Surface* image = gdi::bitmapSurface(picture);
        CRect client;
        mainWnd()->GetClientRect(&client);
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                int px = x - pos.x;
                int py = y - pos.y;
                bool inside = image && px >= 0 && py >= 0 && px < image->width() && py < image->height();
                std::uint32_t expected = inside ? image->pixel(px, py) : 0xFFFFFFu;
                std::uint32_t actual = clientPixel(x, y);
                if (actual != expected && wrong++ == 0)
                    first << "first difference at (" << x << ", " << y << "): expected " << std::hex
                          << expected << ", got " << actual;
            }
        }
        DeleteObject(picture);
        if (wrong == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ; " << first.str();
    }

    // A move as a matching key makes it: the pending move set, then the paint procedure called.
    void move(int direction)
    {
        mainWnd()->m_tank->m_movePending = 1;
        mainWnd()->m_tank->m_direction = direction;
        mainWnd()->OnPaint();
        user::pumpMessages();
    }

    // The mouse as the player uses it, at client coordinates of the main window.
    void clickClient(int x, int y, int clicks = 1)
    {
        POINT origin = user::clientOriginOnSurface(*user::desktop().find(mainWnd()->m_hWnd));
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

    // Chooses an item of a popup of the menu bar with the pointer: its title, then the item in the popup
    // window that opens under it.
    void chooseMenu(int popup, int item)
    {
        user::Window* w = user::desktop().find(mainWnd()->m_hWnd);
        user::layoutMenuBar(*w);
        RECT title = user::findMenu(w->menu)->items.at(static_cast<std::size_t>(popup)).rect;
        int x = title.left + 10;
        m_display.pointerDown(onScreen(x, 10));
        m_display.pointerUp(onScreen(x, 10));
        int y = test::menu::barItemY(item);
        m_display.pointerMove(onScreen(x + 30, y));
        m_display.pointerDown(onScreen(x + 30, y));
        m_display.pointerUp(onScreen(x + 30, y));
        // A grayed item leaves the menu open: a click on empty playfield closes it (and is harmless
        // when the menu has already gone).
        POINT origin = user::clientOriginOnSurface(*w);
        m_display.advance(1000);
        m_display.pointerDown(onScreen(origin.x + 700, origin.y + 100));
        m_display.pointerUp(onScreen(origin.x + 700, origin.y + 100));
        m_display.advance(1000);
        user::pumpMessages();
    }

    // A new game from the menu, then the start button, as the player starts one.
    void playFromMenu()
    {
        chooseMenu(0, 0);
        clickClient(530, 480);
        user::pumpMessages();
    }

    void press(UINT vk, std::uint16_t modifiers = 0, std::u16string text = {})
    {
        m_display.keyDown(static_cast<std::uint16_t>(vk), 0, false, false, modifiers);
        if (!text.empty())
            m_display.text(text);
        m_display.keyUp(static_cast<std::uint16_t>(vk), 0, false, false, modifiers);
        user::pumpMessages();
    }

    display::MemoryDisplay m_display;
};
