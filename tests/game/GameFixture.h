#pragma once

// The real program on the memory display: the application object starts as it does at run time, and
// the test plays through the window system's input path.

#include <gtest/gtest.h>

#include "Desktop.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MyApp.h"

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

    display::MemoryDisplay m_display;
};
