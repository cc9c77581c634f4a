// The display's question whether a key or a button waits, on a real X server: it is answered from the
// X server's own events, those Xlib holds and those still on the connection, before SDL has taken any
// of them in, and it leaves them for SDL to take.

#include "Desktops.h"
#include "ScopedEnv.h"
#include "SdlDisplay.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// Xlib's names, such as None and Bool, come after the test library's, which uses them too.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using display::Event;
using display::EventType;

class X11InputE2eTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.running());
        m_x.emplace("DISPLAY", m_server.display().c_str());
        if (GetParam()) {
            m_manager = std::make_unique<e2e::WindowManager>(m_server.display());
            ASSERT_TRUE(m_manager->running());
        }
        std::string error;
        std::unique_ptr<display::Display> d = display::createDisplay("sdl", &error);
        ASSERT_TRUE(d) << error;
        m_display.reset(dynamic_cast<display::SdlDisplay*>(d.release()));
        ASSERT_TRUE(m_display);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        display::WindowParams p;
        p.title = u"input";
        p.size = {60, 40};
        m_window = m_display->createWindow(p);
        ASSERT_NE(m_window, 0u);
        m_display->show(m_window);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(m_window), &info));
        m_own = info.info.x11.display;
        m_xid = info.info.x11.window;
        m_sender = XOpenDisplay(m_server.display().c_str());
        ASSERT_NE(m_sender, nullptr);
        drain();
    }

    void TearDown() override
    {
        if (m_sender)
            XCloseDisplay(m_sender);
        m_display.reset();
    }

    // From another client, as the X server would send it to the window; a press of the given key or
    // button, or a motion.
    void send(int type, unsigned detail)
    {
        XEvent e {};
        e.type = type;
        long mask = 0;
        if (type == KeyPress || type == KeyRelease) {
            e.xkey.window = m_xid;
            e.xkey.keycode = detail;
            e.xkey.same_screen = True;
            mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
        } else if (type == ButtonPress || type == ButtonRelease) {
            e.xbutton.window = m_xid;
            e.xbutton.button = detail;
            e.xbutton.x = 10;
            e.xbutton.y = 10;
            e.xbutton.same_screen = True;
            mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
        } else {
            e.xmotion.window = m_xid;
            e.xmotion.x = 12;
            e.xmotion.y = 11;
            e.xmotion.same_screen = True;
            mask = PointerMotionMask;
        }
        ASSERT_NE(XSendEvent(m_sender, m_xid, False, mask, &e), 0);
        XSync(m_sender, False);
    }

    std::vector<Event> drain()
    {
        std::vector<Event> events;
        while (auto e = m_display->waitEvent(0))
            events.push_back(*e);
        return events;
    }

    e2e::XServer m_server;
    std::optional<test::ScopedEnv> m_x;
    test::ScopedEnv m_noWayland {"WAYLAND_DISPLAY", nullptr};
    test::ScopedEnv m_anyDriver {"SDL_VIDEODRIVER", nullptr};
    std::unique_ptr<e2e::WindowManager> m_manager;
    std::unique_ptr<display::SdlDisplay> m_display;
    display::WindowId m_window = 0;
    ::Display* m_own = nullptr; // the connection SDL reads
    Window m_xid = 0;
    ::Display* m_sender = nullptr;
};

TEST_P(X11InputE2eTest, KeysAndButtonsAreToldOfBeforeSdlTakesThemInAndAreLeftForIt)
{
    struct Case {
        const char* what;
        int type;
        unsigned detail;
        bool input;
        EventType taken; // what the display then gives for it
    };
    for (Case c : {Case {"a motion", MotionNotify, 0, false, EventType::MouseMove},
             Case {"a wheel's step", ButtonPress, Button4, false, EventType::MouseWheel},
             Case {"a key's press", KeyPress, 38, true, EventType::KeyDown},
             Case {"a key's release", KeyRelease, 38, true, EventType::KeyUp},
             Case {"a button's press", ButtonPress, Button1, true, EventType::MouseDown},
             Case {"a button's release", ButtonRelease, Button1, true, EventType::MouseUp}}) {
        SCOPED_TRACE(c.what);
        send(c.type, c.detail);
        if (c.input) {
            // Still on the connection: nothing here reads it but the question itself.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            bool told = false;
            while (!(told = m_display->inputWaiting()) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(told);
        } else {
            XSync(m_own, False); // read in by Xlib, not by SDL
            EXPECT_FALSE(m_display->inputWaiting());
        }
        std::vector<Event> events = drain();
        bool taken = false;
        for (const Event& e : events)
            taken = taken || e.type == c.taken;
        EXPECT_TRUE(taken) << "the event was left for the display to give";
        EXPECT_FALSE(m_display->inputWaiting()) << "once taken";
    }
}

INSTANTIATE_TEST_SUITE_P(, X11InputE2eTest, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "BareX"; });

} // namespace
