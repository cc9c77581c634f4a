/*
 * Exercises MemoryDisplay, an in-memory desktop, together with the PNG helpers used to snapshot
 * it. The display keeps windows with a place, a size, visibility and a pixel screen, plus a
 * stacking order, a focus, a clipboard, a work area and one event queue. Events are stamped by a
 * clock that advance moves and that taking or waiting for events does not. Tests inject input
 * through calls on the display and take it back with waitEvent, which the fixture's drain polls
 * until the queue is empty.
 */
#include "MemoryDisplay.h"

#include "Png.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using display::Event;
using display::EventType;
using display::MemoryDisplay;
using display::WindowId;

// Builds the parameters every window here uses: title "w", the given size, an optional position
// and an owner id. The owner defaults to 0, as for every unowned window below. With no position
// the display cascades the window; an owned window given a position goes exactly there.
display::WindowParams params(
    display::Size size, std::optional<display::Point> position = std::nullopt, WindowId owner = 0)
{
    display::WindowParams p;
    p.title = u"w";
    p.size = size;
    p.position = position;
    p.owner = owner;
    return p;
}

class MemoryDisplayTest : public testing::Test {
protected:
    // Polls with a zero timeout until nothing is left. A zero timeout does not call the starvation
    // handler, so draining cannot throw and cannot add input. It returns exactly what was queued,
    // in order.
    std::vector<Event> drain()
    {
        std::vector<Event> events;
        while (auto e = m_display.waitEvent(0))
            events.push_back(*e);
        return events;
    }

    MemoryDisplay m_display;
};

// Windows with no position cascade from (40, 40) in steps of 30. An owned window placed explicitly
// does not advance the cascade, so third lands at 100 rather than 130. stacking() lists the
// topmost window first, and each new window goes on top, which is why creation order comes back
// reversed.
TEST_F(MemoryDisplayTest, WindowsArePlacedStackedAndRaisedAsOnADesktop)
{
    WindowId first = m_display.createWindow(params({100, 80}));
    WindowId second = m_display.createWindow(params({100, 80}));
    WindowId placed = m_display.createWindow(params({10, 10}, display::Point {-5, 7}, first));
    WindowId third = m_display.createWindow(params({100, 80}));
    EXPECT_EQ(m_display.position(first).x, 40);
    EXPECT_EQ(m_display.position(first).y, 40);
    EXPECT_EQ(m_display.position(second).x, 70);
    EXPECT_EQ(m_display.position(second).y, 70);
    EXPECT_EQ(m_display.position(placed).x, -5) << "an owned window goes where it is asked";
    EXPECT_EQ(m_display.position(placed).y, 7);
    EXPECT_EQ(m_display.position(third).x, 100) << "placed windows do not move the cascade";
    EXPECT_EQ(m_display.window(placed)->params.owner, first);

    EXPECT_EQ(m_display.stacking(), (std::vector<WindowId> {third, placed, second, first}));
    // Raising first puts it on top, except that its owned window stays above it. The other windows
    // keep their order below, and the raised window takes the focus.
    m_display.raise(first);
    EXPECT_EQ(m_display.stacking(), (std::vector<WindowId> {placed, first, third, second}))
        << "an owned window stays above its owner";
    EXPECT_EQ(m_display.focused(), first);

    EXPECT_FALSE(m_display.window(first)->visible);
    m_display.show(first);
    EXPECT_TRUE(m_display.window(first)->visible);
    m_display.hide(first);
    EXPECT_FALSE(m_display.window(first)->visible);

    m_display.setTitle(first, u"Новая игра");
    EXPECT_EQ(m_display.window(first)->params.title, u"Новая игра");
    m_display.setPosition(first, {INT_MIN, INT_MAX});
    EXPECT_EQ(m_display.position(first).x, INT_MIN);

    // Destroying the focused window leaves no focus (0) rather than passing it on, and it drops
    // out of stacking while the others keep their order.
    m_display.destroyWindow(first);
    EXPECT_EQ(m_display.window(first), nullptr);
    EXPECT_EQ(m_display.focused(), 0u);
    EXPECT_EQ(m_display.stacking(), (std::vector<WindowId> {placed, third, second}));
}

// Calls on id 77, which no window has, are ignored, and queries for it return zeroed results.
TEST_F(MemoryDisplayTest, UnknownWindowsAndOddSizesAreHarmless)
{
    WindowId none = 77;
    m_display.setTitle(none, u"x");
    m_display.setSize(none, {10, 10});
    m_display.show(none);
    m_display.raise(none);
    m_display.destroyWindow(none);
    EXPECT_EQ(m_display.size(none).width, 0);
    EXPECT_EQ(m_display.screen(none).width, 0);
    EXPECT_FALSE(m_display.savePng(none, "/tmp/never-written.png"));

    // Sizes are clamped on creation: the negative width becomes 0 and the huge height becomes
    // kMaxSide. Presenting into the resulting zero-width window then copies no pixels.
    WindowId w = m_display.createWindow(params({-5, INT_MAX}));
    EXPECT_EQ(m_display.size(w).width, 0);
    EXPECT_EQ(m_display.size(w).height, MemoryDisplay::kMaxSide);
    std::uint32_t pixel = 1;
    m_display.present(w, {&pixel, 1, 1, 1}, std::vector<display::Rect> {{0, 0, 1, 1}});
    EXPECT_EQ(m_display.presentedPixels(), 0);
}

// Rectangles are x, y, width, height, clipped to both the window and the view. In the first call,
// {1,1,2,1} copies two pixels and {3,2,5,5} is cut to the single pixel (3,2). The one starting at
// INT_MAX and the one spanning x -9 up to 0 copy nothing, so 3 pixels are counted.
TEST_F(MemoryDisplayTest, PresentCopiesOnlyTheChangedRectangles)
{
    WindowId id = m_display.createWindow(params({4, 3}));
    // The view is the left part of a wider buffer, so the stride matters.
    std::vector<std::uint32_t> pixels(6 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x100000 + static_cast<std::uint32_t>(i);
    m_display.present(id, {pixels.data(), 4, 3, 6},
        std::vector<display::Rect> {{1, 1, 2, 1}, {3, 2, 5, 5}, {INT_MAX, 0, INT_MAX, 1}, {-9, 0, 9, 3}});
    const display::Image& screen = m_display.screen(id);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool changed = (y == 1 && (x == 1 || x == 2)) || (y == 2 && x == 3);
            EXPECT_EQ(screen.pixel(x, y), changed ? 0x100000u + static_cast<std::uint32_t>(y * 6 + x) : 0u)
                << x << "," << y;
        }
    }
    // presentCount counts every call, even those that copy nothing, while presentedPixels keeps a
    // running total across calls.
    EXPECT_EQ(m_display.presentCount(), 1u);
    EXPECT_EQ(m_display.presentedPixels(), 3);

    // The far edge works out to INT_MIN + INT_MAX = -1, so this rectangle ends before the window
    // does and copies nothing.
    m_display.present(
        id, {pixels.data(), 4, 3, 6}, std::vector<display::Rect> {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}});
    EXPECT_EQ(m_display.presentedPixels(), 3) << "a rectangle that ends before the window copies nothing";
    // A 2x2 view caps the oversized rectangle at 4 pixels, taking the total from 3 to 7. Pixel (3,
    // 2) lies outside that view, so it keeps what the first call wrote.
    m_display.present(id, {pixels.data(), 2, 2, 6}, std::vector<display::Rect> {{0, 0, 100, 100}});
    EXPECT_EQ(m_display.presentedPixels(), 7) << "a smaller view copies only what it has";
    EXPECT_EQ(screen.pixel(3, 2), 0x100000u + 15);
    EXPECT_EQ(m_display.presentCount(), 3u);
}

// advance moves the clock 10 + 5 + 100 = 115, and each event is stamped with the time it was
// injected. Key events go to the focused window. Mouse events go to the window named, even at (-1,
// 99), which is outside it. Focusing b queues FocusLost for a before FocusGained for b; minimising
// adds FocusLost after Minimized, and restoring adds FocusGained after Restored.
TEST_F(MemoryDisplayTest, InjectedInputComesInOrderStampedWithTheMovedClock)
{
    WindowId a = m_display.createWindow(params({50, 40}));
    WindowId b = m_display.createWindow(params({50, 40}));
    m_display.focus(a);
    m_display.advance(10);
    m_display.keyDown(0x41, 0x1E, false, false, display::Mod::Shift);
    m_display.text(u"A");
    m_display.advance(5);
    m_display.keyUp(0x26, 0x48, true);
    m_display.mouseDown(b, 3, 4, display::MouseButton::Right, 2, display::Mod::Ctrl);
    m_display.mouseUp(b, 3, 4, display::MouseButton::Right, 2);
    m_display.mouseMove(b, -1, 99);
    m_display.wheel(b, 5, 6, -2);
    m_display.advance(100);
    m_display.focus(b);
    m_display.resize(b, 30, 20);
    m_display.minimize(b);
    m_display.restore(b);
    m_display.close(b);
    m_display.quit();
    Event raw;
    raw.type = EventType::Exposed;
    raw.window = a;
    raw.time = 7;
    // push queues the event as given, keeping its own time 7, so it comes last while carrying an
    // earlier stamp.
    m_display.push(raw);
    EXPECT_EQ(m_display.now(), 115u);

    // Reduces an event to its type, window, time and the fields that matter for its type. The
    // sequences then compare as strings, and a mismatch prints readably. For text only the length
    // and the first code unit are shown.
    auto describe = [](const Event& e) {
        std::ostringstream s;
        s << static_cast<int>(e.type) << " w" << e.window << " t" << e.time;
        switch (e.type) {
        case EventType::KeyDown:
        case EventType::KeyUp:
            s << " vk" << e.virtualKey << " sc" << e.scanCode << (e.extended ? " ext" : "")
              << (e.repeat ? " rep" : "") << " m" << e.modifiers;
            break;
        case EventType::Text:
            s << " text" << e.text.size() << ":" << static_cast<int>(e.text[0]);
            break;
        case EventType::MouseDown:
        case EventType::MouseUp:
        case EventType::MouseMove:
        case EventType::MouseWheel:
            s << " at" << e.position.x << "," << e.position.y << " b" << static_cast<int>(e.button) << " c"
              << e.clicks << " wheel" << e.wheel << " m" << e.modifiers;
            break;
        case EventType::Resized:
            s << " size" << e.size.width << "x" << e.size.height;
            break;
        default:
            break;
        }
        return s.str();
    };
    // Builds an expected event from a type, a window and a time, plus a lambda that fills the
    // type's fields. It renders the event with the same describe; any field left unset keeps
    // Event's default.
    auto expect = [&](EventType type, WindowId w, std::uint32_t t, auto&& fill) {
        Event e;
        e.type = type;
        e.window = w;
        e.time = t;
        fill(e);
        return describe(e);
    };
    auto plain = [](Event&) {};
    std::vector<std::string> expected = {
        expect(EventType::FocusGained, a, 0, plain),
        expect(EventType::KeyDown, a, 10,
            [](Event& e) { e.virtualKey = 0x41, e.scanCode = 0x1E, e.modifiers = 1; }),
        expect(EventType::Text, a, 10, [](Event& e) { e.text = u"A"; }),
        expect(EventType::KeyUp, a, 15,
            [](Event& e) { e.virtualKey = 0x26, e.scanCode = 0x48, e.extended = true; }),
        expect(EventType::MouseDown, b, 15,
            [](Event& e) {
                // Ctrl is expected as modifier 2 here, and Shift as 1 in the key-down above.
                e.position = {3, 4}, e.button = display::MouseButton::Right, e.clicks = 2, e.modifiers = 2;
            }),
        expect(EventType::MouseUp, b, 15,
            [](Event& e) {
                e.position = {3, 4}, e.button = display::MouseButton::Right, e.clicks = 2;
            }),
        expect(EventType::MouseMove, b, 15,
            [](Event& e) {
                e.position = {-1, 99};
            }),
        expect(EventType::MouseWheel, b, 15,
            [](Event& e) {
                e.position = {5, 6}, e.wheel = -2;
            }),
        expect(EventType::FocusLost, a, 115, plain),
        expect(EventType::FocusGained, b, 115, plain),
        expect(EventType::Resized, b, 115,
            [](Event& e) {
                e.size = {30, 20};
            }),
        expect(EventType::Minimized, b, 115, plain),
        expect(EventType::FocusLost, b, 115, plain),
        expect(EventType::Restored, b, 115, plain),
        expect(EventType::FocusGained, b, 115, plain),
        expect(EventType::Close, b, 115, plain),
        expect(EventType::Quit, 0, 115, plain),
        expect(EventType::Exposed, a, 7, plain),
    };
    std::vector<std::string> got;
    for (const Event& e : drain())
        got.push_back(describe(e));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(m_display.now(), 115u) << "taking events does not move the clock";
}

// Resizing reshapes the screen at once and keeps each pixel whose place fits both sizes. Going
// from 3x2 {1..6} to 2x3, row 0 keeps 1 and 2, row 1 keeps 4 and 5, and the new row 2 is zero. A
// Resized event carrying the new size is queued as well.
TEST_F(MemoryDisplayTest, ResizeChangesTheSizeAtOnceAndKeepsTheSharedPart)
{
    WindowId id = m_display.createWindow(params({3, 2}, display::Point {5, 6}));
    std::vector<std::uint32_t> pixels {1, 2, 3, 4, 5, 6};
    m_display.present(id, {pixels.data(), 3, 2, 3}, std::vector<display::Rect> {{0, 0, 3, 2}});
    m_display.resize(id, 2, 3);
    EXPECT_EQ(m_display.size(id).width, 2);
    EXPECT_EQ(m_display.size(id).height, 3);
    const display::Image& screen = m_display.screen(id);
    EXPECT_EQ(screen.pixels, (std::vector<std::uint32_t> {1, 2, 4, 5, 0, 0}));
    auto e = m_display.waitEvent(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::Resized);
    EXPECT_EQ(e->size.width, 2);
    EXPECT_EQ(e->size.height, 3);
}

// Asked by the program, the desktop does what a user's doing would and reports it the same way: an
// iconified window goes from under the pointer and loses the keyboard, a maximised one fills the work
// area and goes back to where it was.
TEST_F(MemoryDisplayTest, SetStateIconifiesMaximisesAndRestoresAsADesktopDoes)
{
    // The work area is set first because maximising fills it, not the whole screen.
    m_display.setWorkArea({0, 30, 800, 570});
    WindowId id = m_display.createWindow(params({100, 50}, display::Point {10, 40}));
    m_display.show(id);
    m_display.focus(id);
    // Throws away whatever creating, showing and focusing queued, so each step sees only the
    // events from its own setState.
    drain();
    using display::WindowState;
    // Asking for the current state again queues nothing. Maximising queues only Resized. Going
    // back to Normal from maximised restores the rectangle from before, 10,40,100,50.
    struct Step {
        WindowState state;
        std::vector<EventType> events;
        bool minimized, maximized;
        display::Rect place;
    } steps[] = {
        {WindowState::Minimized, {EventType::Minimized, EventType::FocusLost}, true, false,
            {10, 40, 100, 50}},
        {WindowState::Minimized, {}, true, false, {10, 40, 100, 50}},
        {WindowState::Normal, {EventType::Restored, EventType::FocusGained}, false, false, {10, 40, 100, 50}},
        {WindowState::Maximized, {EventType::Resized}, false, true, {0, 30, 800, 570}},
        {WindowState::Maximized, {}, false, true, {0, 30, 800, 570}},
        {WindowState::Normal, {EventType::Resized}, false, false, {10, 40, 100, 50}},
        {WindowState::Normal, {}, false, false, {10, 40, 100, 50}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "to state " << static_cast<int>(step.state));
        m_display.setState(id, step.state);
        std::vector<EventType> got;
        for (const Event& e : drain())
            got.push_back(e.type);
        EXPECT_EQ(got, step.events);
        const MemoryDisplay::NativeWindow* w = m_display.window(id);
        EXPECT_EQ(w->minimized, step.minimized);
        EXPECT_EQ(w->maximized, step.maximized);
        EXPECT_EQ(w->position.x, step.place.x);
        EXPECT_EQ(w->position.y, step.place.y);
        EXPECT_EQ(w->size.width, step.place.width);
        EXPECT_EQ(w->size.height, step.place.height);
        // (50, 60) lies inside both the normal and the maximised rectangles, so the window is hit
        // there except while minimised.
        EXPECT_EQ(m_display.windowAt({50, 60}), step.minimized ? 0u : id);
    }
    m_display.setState(9999, WindowState::Maximized); // an unknown window: nothing
    EXPECT_TRUE(drain().empty());
}

// A zero timeout returns at once without calling the handler. A real wait on an empty queue calls
// the handler and returns what it queued. If the handler queues nothing, the wait throws
// InputStarved instead of blocking.
TEST_F(MemoryDisplayTest, StarvationAsksTheHandlerThenFailsInsteadOfHanging)
{
    EXPECT_FALSE(m_display.waitEvent(0)) << "polling an empty queue returns at once";
    int calls = 0;
    m_display.setStarvationHandler([&] {
        if (calls++ == 0)
            m_display.text(u"x");
    });
    EXPECT_FALSE(m_display.waitEvent(0));
    EXPECT_EQ(calls, 0) << "polling does not starve";
    auto e = m_display.waitEvent(100);
    ASSERT_TRUE(e) << "the handler may give more input";
    EXPECT_EQ(e->type, EventType::Text);
    EXPECT_EQ(calls, 1);

    // Moves the clock to 40 so the last check can show that a timed wait which fails leaves it
    // there.
    m_display.advance(40);
    try {
        // A timeout of -1 waits without limit. The handler is called a second time, adds nothing,
        // and the exception's message names the missing input.
        m_display.waitEvent(-1);
        FAIL() << "waiting on input that never comes must not return";
    } catch (const display::InputStarved& starved) {
        EXPECT_NE(std::string(starved.what()).find("input that the test never gave"), std::string::npos)
            << starved.what();
    }
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(m_display.waitEvent(250), std::runtime_error);
    EXPECT_EQ(m_display.now(), 40u) << "waiting with a timeout does not move the clock";

    // A display with no starvation handler throws even on a 1 ms wait.
    MemoryDisplay bare;
    EXPECT_THROW(bare.waitEvent(1), display::InputStarved) << "without a handler";
}

// The clipboard round-trips a character outside the Basic Multilingual Plane, which the UTF-16
// string holds as a surrogate pair. The work area starts as 1920x1080 at the origin, and
// setWorkArea replaces it whole.
TEST_F(MemoryDisplayTest, ClipboardAndWorkArea)
{
    EXPECT_EQ(m_display.clipboardText(), u"");
    m_display.setClipboardText(u"Танк \U0001F3AF");
    EXPECT_EQ(m_display.clipboardText(), u"Танк \U0001F3AF");
    display::Rect work = m_display.workArea();
    EXPECT_EQ(work.x, 0);
    EXPECT_EQ(work.y, 0);
    EXPECT_EQ(work.width, 1920);
    EXPECT_EQ(work.height, 1080);
    m_display.setWorkArea({0, 30, 1280, 994});
    EXPECT_EQ(m_display.workArea().y, 30);
    EXPECT_EQ(m_display.workArea().height, 994);
}

// An unknown backend name gives nullptr and, when an error string is passed, a message containing
// that name.
TEST(DisplayFactoryTest, MakesTheMemoryBackendAndRefusesUnknownOnes)
{
    std::string error;
    auto memory = display::createDisplay("memory", &error);
    EXPECT_NE(dynamic_cast<MemoryDisplay*>(memory.get()), nullptr);
    EXPECT_EQ(display::createDisplay("vga", &error), nullptr);
    EXPECT_NE(error.find("vga"), std::string::npos) << error;
    EXPECT_EQ(display::createDisplay("vga"), nullptr) << "the reason is optional";
}

// Reads a PNG with libpng's own simplified reader, independent of the code under test.
bool readWithLibpng(const std::string& path, display::Image& image)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    // Requests 8-bit RGB output, so every pixel comes back as three bytes.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for tightly packed rows.
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.clear();
    // Packs each R, G, B triple into 0xRRGGBB, the form compared with display::Image pixels here.
    // The condition i + 2 < size stops before any partial triple.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        image.pixels.push_back(
            (std::uint32_t {bytes[i]} << 16) | (std::uint32_t {bytes[i + 1]} << 8) | bytes[i + 2]);
    return true;
}

class PngTest : public testing::Test {
protected:
    // Runs after every test. std::filesystem::remove returns false when the file is absent, so a
    // test that never wrote the file is fine.
    void TearDown() override { std::filesystem::remove(m_path); }

    // The process id in the name keeps test processes running at the same time from sharing one
    // file.
    std::filesystem::path m_path = std::filesystem::temp_directory_path()
        / ("brantor-png-test-" + std::to_string(::getpid()) + ".png");
};

TEST_F(PngTest, SnapshotsRoundTripExactly)
{
    // The file is read back both by libpng directly and by the display's own readPng. A writer and
    // reader that agreed on a wrong format would still fail the first check.
    const display::Image image {3, 2, {0x000000, 0xFFFFFF, 0x123456, 0xE0A000, 0x606000, 0xE0E080}};
    ASSERT_TRUE(display::writePng(m_path.string(), image));
    display::Image back;
    ASSERT_TRUE(readWithLibpng(m_path.string(), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    display::Image ours;
    ASSERT_TRUE(display::readPng(m_path.string(), ours));
    EXPECT_EQ(ours.pixels, image.pixels);
}

TEST_F(PngTest, WindowSnapshotsHoldWhatWasPresented)
{
    MemoryDisplay d;
    WindowId id = d.createWindow(params({2, 2}));
    std::vector<std::uint32_t> pixels {0xFF0000, 0x00FF00, 0x0000FF, 0xABCDEF};
    // Only the top row is presented, so the snapshot's bottom row must come back as the screen's
    // starting zeros.
    d.present(id, {pixels.data(), 2, 2, 2}, std::vector<display::Rect> {{0, 0, 2, 1}});
    ASSERT_TRUE(d.savePng(id, m_path.string()));
    display::Image back;
    ASSERT_TRUE(readWithLibpng(m_path.string(), back));
    EXPECT_EQ(back.pixels, (std::vector<std::uint32_t> {0xFF0000, 0x00FF00, 0, 0}));
}

TEST_F(PngTest, FailuresAreReportedNotThrown)
{
    display::Image image {1, 1, {0}};
    EXPECT_FALSE(display::writePng("/nonexistent-dir/x.png", image));
    EXPECT_FALSE(display::writePng(m_path.string(), display::Image {}));
    EXPECT_FALSE(display::writePng(m_path.string(), display::Image {2, 2, {0}})) << "too few pixels";
    display::Image back;
    EXPECT_FALSE(display::readPng(m_path.string(), back)) << "no file";
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    ASSERT_TRUE(f);
    // A PNG signature followed by junk, so the reader gets past the signature check and must then
    // fail on the body.
    std::fputs("\x89PNG\r\n\x1A\nnot really", f);
    std::fclose(f);
    EXPECT_FALSE(display::readPng(m_path.string(), back)) << "a broken file";
}

} // namespace

namespace {

// As on a real screen, the pointer's events go to the window on top under it at the time they are
// taken, in that window's coordinates: a window shown meanwhile takes them.
TEST_F(MemoryDisplayTest, PointerEventsGoToTheTopmostWindowUnderThePointWhenTaken)
{
    WindowId below = m_display.createWindow(params({100, 80}, display::Point {10, 10}));
    m_display.show(below);
    // Screen point (30, 40) over a window at (10, 10) arrives as (20, 30) in window coordinates.
    m_display.pointerDown({30, 40});
    m_display.pointerUp({30, 40});
    m_display.pointerMove({500, 500}); // over no window: nowhere
    std::vector<Event> first = drain();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].type, EventType::MouseDown);
    EXPECT_EQ(first[0].window, below);
    EXPECT_EQ(first[0].position.x, 20);
    EXPECT_EQ(first[0].position.y, 30);

    // This press is queued before the owned window exists. Its window is chosen only when the
    // queue is drained.
    m_display.pointerDown({30, 40}, display::MouseButton::Right, 2);
    WindowId above = m_display.createWindow(params({50, 50}, display::Point {25, 35}, below));
    m_display.show(above);
    std::vector<Event> second = drain();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].window, above) << "the window shown after the press was queued";
    // (30, 40) minus the new window's origin (25, 35) gives (5, 5).
    EXPECT_EQ(second[0].position.x, 5);
    EXPECT_EQ(second[0].position.y, 5);
    EXPECT_EQ(second[0].button, display::MouseButton::Right);
    EXPECT_EQ(second[0].clicks, 2);
    EXPECT_EQ(m_display.windowAt({30, 40}), above);
    m_display.hide(above);
    EXPECT_EQ(m_display.windowAt({30, 40}), below) << "hidden windows take no pointer";
}

} // namespace
