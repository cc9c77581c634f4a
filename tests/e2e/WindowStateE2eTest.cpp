// The SDL display asks a real window manager (Openbox) to iconify, maximise and restore a window, and
// reports back what the window manager did, as it reports a user's doing.

#include "Display.h"
#include "E2eFixture.h"

#include <optional>

namespace e2e {

namespace {

class WindowStateE2eTest : public ::testing::Test {
protected:
    static constexpr display::Size kSize {300, 200};

    void SetUp() override
    {
        Session& session = Session::of(Desktop::Openbox);
        if (!session.running())
            GTEST_SKIP() << "the X server or its window manager could not be started";
        setenv("DISPLAY", session.display().c_str(), 1);
        std::string error;
        m_display = display::createDisplay("sdl", &error);
        ASSERT_TRUE(m_display) << error;
        display::WindowParams p;
        p.title = u"brantor-window-state";
        p.size = kSize;
        p.resizable = true;
        m_window = m_display->createWindow(p);
        m_display->show(m_window);
        std::vector<std::uint32_t> white(static_cast<std::size_t>(kSize.width * kSize.height), 0xFFFFFF);
        m_display->present(m_window, {white.data(), kSize.width, kSize.height, kSize.width},
            std::vector<display::Rect> {{0, 0, kSize.width, kSize.height}});
        // Its title is a UTF-8 property, which xdotool's name search does not read; xwininfo's does.
        ASSERT_TRUE(waitUntil([&] {
            m_xid = outputOf("xwininfo -name brantor-window-state 2>/dev/null | sed -n 's/.*Window id: "
                             "\\(0x[0-9a-f]*\\).*/\\1/p'");
            return !m_xid.empty();
        })) << "the window did not appear";
        // Asked before Openbox manages the window, it would have nobody to ask: it is managed once
        // Openbox has set the window's state, and what came of its showing is taken in meanwhile.
        ASSERT_TRUE(waitUntil([&] {
            while (m_display->waitEvent(0)) { }
            return outputOf("xprop -id " + m_xid + " WM_STATE 2>/dev/null").find("Normal")
                != std::string::npos;
        })) << "Openbox never managed the window";
    }

    void TearDown() override
    {
        if (m_display)
            m_display->destroyWindow(m_window);
        m_display.reset();
    }

    // The events of the next while, until one of the type comes (or the time is up).
    std::optional<display::Event> waitForEvent(
        display::EventType type, std::chrono::milliseconds limit = kLimit)
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (auto e = m_display->waitEvent(50); e && e->window == m_window && e->type == type)
                return e;
        }
        return std::nullopt;
    }

    // The window manager's view of the window.
    std::string netState() { return outputOf("xprop -id " + m_xid + " _NET_WM_STATE 2>/dev/null"); }
    bool iconic()
    {
        return outputOf("xprop -id " + m_xid + " WM_STATE 2>/dev/null").find("Iconic") != std::string::npos;
    }

    std::unique_ptr<display::Display> m_display;
    display::WindowId m_window = 0;
    std::string m_xid;
};

TEST_F(WindowStateE2eTest, TheWindowManagerIconifiesMaximisesAndRestoresWhenAsked)
{
    m_display->setState(m_window, display::WindowState::Minimized);
    EXPECT_TRUE(waitForEvent(display::EventType::Minimized)) << "reported as the user's iconifying is";
    EXPECT_TRUE(waitUntil([&] { return iconic(); })) << netState();

    m_display->setState(m_window, display::WindowState::Normal);
    EXPECT_TRUE(waitForEvent(display::EventType::Restored));
    EXPECT_TRUE(waitUntil([&] { return !iconic(); })) << netState();

    m_display->setState(m_window, display::WindowState::Maximized);
    std::optional<display::Event> grown = waitForEvent(display::EventType::Resized);
    ASSERT_TRUE(grown) << netState();
    display::Rect work = m_display->workArea();
    EXPECT_GT(grown->size.width, kSize.width);
    EXPECT_GT(grown->size.height, kSize.height);
    EXPECT_LE(grown->size.width, work.width);
    EXPECT_LE(grown->size.height, work.height);
    EXPECT_NE(netState().find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << netState();

    m_display->setState(m_window, display::WindowState::Normal);
    std::optional<display::Event> back = waitForEvent(display::EventType::Resized);
    ASSERT_TRUE(back) << netState();
    EXPECT_EQ(back->size.width, kSize.width);
    EXPECT_EQ(back->size.height, kSize.height);
    EXPECT_EQ(netState().find("MAXIMIZED"), std::string::npos) << netState();
}

} // namespace

} // namespace e2e
