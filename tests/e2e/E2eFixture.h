#pragma once

// The real program on a real X server (Xvfb), bare or under a window manager, driven with real X input
// (xdotool) and checked on screenshots of the screen cropped to its window.

#include "Desktops.h"
#include "Playfield.h"
#include "Png.h"
#include "Screen.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace e2e {

enum class Desktop { BareX, Openbox };

inline std::string desktopName(const testing::TestParamInfo<Desktop>& info)
{
    return info.param == Desktop::BareX ? "OnABareXServer" : "UnderOpenbox";
}

inline void PrintTo(Desktop desktop, std::ostream* out)
{
    *out << (desktop == Desktop::BareX ? "a bare X server" : "Openbox");
}

// One X server per kind of desktop for the whole test program, with the window manager if it has one.
class Session {
public:
    static Session& of(Desktop desktop)
    {
        static std::map<Desktop, std::unique_ptr<Session>> sessions;
        std::unique_ptr<Session>& s = sessions[desktop];
        if (!s)
            s.reset(new Session(desktop));
        return *s;
    }
    bool running() const { return m_server.running() && (!m_manager || m_manager->running()); }
    std::string display() const { return m_server.display(); }
    bool managed() const { return m_manager != nullptr; }

private:
    explicit Session(Desktop desktop)
    {
        if (m_server.running() && desktop == Desktop::Openbox)
            m_manager = std::make_unique<WindowManager>(m_server.display());
    }

    XServer m_server;
    std::unique_ptr<WindowManager> m_manager;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a window is on the screen. xwininfo's absolute position is right under a window manager too,
// where xdotool's counts the frame's offset twice.
inline Geometry geometry(const std::string& window)
{
    Geometry g;
    std::istringstream in(outputOf("xwininfo -id " + window + " 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        int value = std::atoi(line.c_str() + colon + 1);
        if (key.find("Absolute upper-left X") != std::string::npos)
            g.x = value;
        else if (key.find("Absolute upper-left Y") != std::string::npos)
            g.y = value;
        else if (key.find("Width") != std::string::npos)
            g.width = value;
        else if (key.find("Height") != std::string::npos)
            g.height = value;
    }
    return g;
}

// The window manager's frame around a client window: its parent below the root.
inline std::string frameOf(const std::string& window)
{
    std::string frame;
    std::string current = window;
    for (int depth = 0; depth < 8; ++depth) {
        std::string tree = outputOf("xwininfo -tree -id " + current + " 2>/dev/null");
        auto root = tree.find("Root window id: ");
        auto parent = tree.find("Parent window id: ");
        if (root == std::string::npos || parent == std::string::npos)
            break;
        std::string rootId = tree.substr(root + 16, tree.find(' ', root + 16) - root - 16);
        std::string parentId = tree.substr(parent + 18, tree.find_first_of(" \n", parent + 18) - parent - 18);
        if (parentId == rootId)
            break;
        frame = current = parentId;
    }
    return frame;
}

inline int xdo(const std::string& args)
{
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

// The test output folder the build names, made if need be; run by hand, one of this test program's own:
// other test runs on the machine use the same temporary folder.
inline std::filesystem::path outputFolder()
{
    const char* out = std::getenv("BRANTOR_TEST_OUT");
    std::filesystem::path folder = out && *out
        ? std::filesystem::path(out)
        : std::filesystem::temp_directory_path() / ("brantor-test-output-" + std::to_string(getpid()));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// Keeps a picture in the test output folder, for a failure to be looked at; returns where it is.
inline std::string saveForLater(const display::Image& image, const std::string& name)
{
    std::string path = (outputFolder() / name).string();
    display::writePng(path, image);
    return path;
}

// A name for the next picture the running test keeps, from the test's own name.
inline std::string pictureName(const std::string& what)
{
    static int count = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "e2e";
    for (char& c : name)
        if (c == '/')
            c = '-';
    return name + "-" + std::to_string(++count) + "-" + what + ".png";
}

inline display::Image crop(const display::Image& from, Geometry g)
{
    display::Image part;
    part.width = std::max(g.width, 0);
    part.height = std::max(g.height, 0);
    part.pixels.assign(static_cast<std::size_t>(part.width) * part.height, 0);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            int sx = g.x + x;
            int sy = g.y + y;
            if (sx >= 0 && sy >= 0 && sx < from.width && sy < from.height)
                part.pixels[static_cast<std::size_t>(y) * part.width + x] = from.pixel(sx, sy);
        }
    return part;
}

// Properties of an X window as xprop prints them; UTF-8 text as it is ("8u"), not in octal escapes.
inline std::string property(const std::string& window, const std::string& name)
{
    return outputOf("xprop -id " + window + " -f _NET_WM_NAME 8u " + name + " 2>/dev/null");
}

inline std::string title(const std::string& window)
{
    std::string line = property(window, "_NET_WM_NAME");
    auto open = line.find('"');
    auto close = line.rfind('"');
    return open == std::string::npos || close <= open ? std::string()
                                                      : line.substr(open + 1, close - open - 1);
}

// Where the main window's content is on a screen that does not say, as a Wayland compositor's output:
// its menu bar, 804 pixels of the menu face in a row, above a white playfield.
inline std::optional<Geometry> findMainWindow(const display::Image& screen)
{
    constexpr int width = 804;
    constexpr int height = 624;
    constexpr std::uint32_t face = 0xF0F0F0;
    for (int y = 0; y + height <= screen.height; ++y) {
        const std::uint32_t* row = screen.pixels.data() + static_cast<std::ptrdiff_t>(y) * screen.width;
        int run = 0;
        for (int x = 0; x < screen.width; ++x) {
            run = row[x] == face ? run + 1 : 0;
            int left = x - width + 1;
            if (run == width && (left == 0 || screen.pixel(left - 1, y) != face)
                && (x + 1 == screen.width || screen.pixel(x + 1, y) != face)
                && screen.pixel(left + width / 2, y + height / 2) == 0xFFFFFF)
                return Geometry {left, y, width, height};
        }
    }
    return std::nullopt;
}

// The first visible window of an X class, once there is one (xdotool's own --sync waits half a second
// between looks); empty if none comes within the time.
inline std::string waitForWindowOfClass(
    const std::string& windowClass, std::chrono::milliseconds limit = kLimit)
{
    std::string id;
    waitUntil(
        [&] {
            id = outputOf(
                "xdotool search --onlyvisible --class '^" + windowClass + "$' 2>/dev/null | head -1");
            return !id.empty();
        },
        limit);
    return id;
}

// Waits until a picture that look() takes is what the predicate wants. When none is, the last one, and
// the one expected where there is one, are kept in the test output folder and the failure names them.
template <typename Look, typename Predicate>
::testing::AssertionResult waitForPicture(
    Look look, Predicate wanted, std::chrono::milliseconds limit, const display::Image* expected = nullptr)
{
    display::Image seen;
    if (waitUntil(
            [&] {
                seen = look();
                return wanted(seen);
            },
            limit))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the screen showed " << saveForLater(seen, pictureName("actual"));
    if (expected)
        failure << ", expected " << saveForLater(*expected, pictureName("expected"));
    return failure << "; ";
}

class GameE2eTest : public ::testing::TestWithParam<Desktop> {
protected:
    virtual Desktop desktop() const { return GetParam(); }

    void SetUp() override
    {
        Session& session = Session::of(desktop());
        if (!session.running())
            GTEST_SKIP() << "the X server or its window manager could not be started";
        setenv("DISPLAY", session.display().c_str(), 1);
        xdo("keyup shift ctrl alt super"); // nothing left held from an earlier test
        m_game = std::make_unique<Process>(
            std::vector<std::string> {BRANTOR_BINARY}, m_environment, m_stderrFile);
        ASSERT_TRUE(m_game->started());
        // Titles are UTF-8 properties, which xdotool's name search does not read: find the program by class.
        m_window = waitForWindowOfClass("brantor");
        m_shownAt = std::chrono::steady_clock::now();
        ASSERT_FALSE(m_window.empty()) << "the program's window did not appear; windows now: "
                                       << outputOf("xwininfo -root -tree 2>&1 | tail -3");
        ASSERT_TRUE(waitUntil([&] { return (m_geometry = geometry(m_window)).width > 0; }));
        ASSERT_TRUE(waitForPaint()) << "the window was never painted";
        // Keys go to the window with the X focus, which the program or the window manager gives it.
        ASSERT_TRUE(focusOn(m_window)) << "the window never got the focus";
    }

    void TearDown() override
    {
        if (m_game)
            m_game->kill();
    }

    bool managed() const { return Session::of(desktop()).managed(); }

    // What the screen shows inside the window.
    display::Image screenshot() { return crop(screen(), m_geometry); }

    // Waits until the window shows what a predicate wants, taking screenshots.
    template <typename Predicate>
    ::testing::AssertionResult waitFor(
        Predicate wanted, std::chrono::milliseconds limit = kLimit, const display::Image* expected = nullptr)
    {
        return waitForPicture([this] { return screenshot(); }, wanted, limit, expected);
    }

    ::testing::AssertionResult waitForPaint()
    {
        return waitFor([](const display::Image& img) {
            return img.width > 0 && img.pixel(img.width / 2, img.height / 2) == 0xFFFFFF;
        });
    }

    bool focusOn(const std::string& window)
    {
        return waitUntil([&] { return outputOf("xdotool getwindowfocus 2>/dev/null") == window; });
    }

    // Closes a window as its user would: the window manager's close box, or where there is none, the
    // request a window manager sends for it.
    void closeFromTheDesktop(const std::string& window)
    {
        if (!managed()) {
            std::system((std::string(BRANTOR_XCLOSE) + " " + window).c_str());
            return;
        }
        // Openbox puts the close box last in the title bar, a title's height from the frame's right edge.
        Geometry frame = geometry(frameOf(window));
        Geometry client = geometry(window);
        int titleHeight = client.y - frame.y;
        xdo("mousemove " + std::to_string(frame.x + frame.width - titleHeight / 2 - 2) + " "
            + std::to_string(frame.y + titleHeight / 2) + " click 1");
    }

    // Client coordinates to the screen: below the 20-pixel menu bar and inside the 2-pixel edge.
    void clickClient(int x, int y)
    {
        xdo("mousemove " + std::to_string(m_geometry.x + 2 + x) + " " + std::to_string(m_geometry.y + 22 + y)
            + " click 1");
    }
    void clickWindow(int x, int y)
    {
        xdo("mousemove " + std::to_string(m_geometry.x + x) + " " + std::to_string(m_geometry.y + y)
            + " click 1");
    }
    static std::uint32_t clientPixel(const display::Image& img, int x, int y)
    {
        return img.pixel(2 + x, 22 + y);
    }

    std::unique_ptr<Process> m_game;
    std::chrono::steady_clock::time_point m_shownAt; // when the program's window was first seen
    std::vector<std::string> m_environment; // changes to the test's own, as Process takes them
    std::string m_stderrFile; // where the program's error output goes; empty: the test's
    std::string m_window;
    Geometry m_geometry;
};

} // namespace e2e
