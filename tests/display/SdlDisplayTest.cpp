/*
 * Checks SdlDisplay against SDL's offscreen video driver. The fixture sets SDL_VIDEODRIVER through
 * a ScopedEnv member, builds the display with createDisplay("sdl") and downcasts it, and its
 * helpers create windows and pull whatever is queued with waitEvent(0). Tests push hand-made
 * SDL_Events into SDL's queue and compare the Event that comes out. They also present pixel
 * buffers and read them back, and they check titles, the clipboard, clamping of odd window
 * parameters and which video drivers the display accepts. pushAndTake drains the queue first, so
 * the event it returns is the translation of the pushed one and not something SDL queued by
 * itself.
 */
#include "SdlDisplay.h"

#include "ScopedEnv.h"

#include <SDL2/SDL.h>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using display::Event;
using display::EventType;
using display::SdlDisplay;
using display::WindowId;

// SDL's offscreen driver needs no X server, so these run anywhere.
class SdlDisplayTest : public testing::Test {
protected:
    // createDisplay hands back the base Display; the second assertion fails when the factory made
    // some other kind of Display, because dynamic_cast then yields null.
    void SetUp() override
    {
        std::string error;
        std::unique_ptr<display::Display> d = display::createDisplay("sdl", &error);
        ASSERT_TRUE(d) << error;
        m_display.reset(dynamic_cast<SdlDisplay*>(d.release()));
        ASSERT_TRUE(m_display);
    }

    // The window is created but not shown; tests that need it visible call show themselves. An id
    // of 0 means failure, reported with SDL's error text but not fatal, so the caller still
    // receives 0.
    WindowId window(display::Size size, std::u16string title = u"test")
    {
        display::WindowParams p;
        p.title = std::move(title);
        p.size = size;
        WindowId id = m_display->createWindow(p);
        EXPECT_NE(id, 0u) << SDL_GetError();
        return id;
    }

    // What the display gives now, after whatever SDL queued on its own.
    std::vector<Event> drain()
    {
        std::vector<Event> events;
        // A timeout of 0 means no waiting: the loop stops at the first empty optional.
        while (auto e = m_display->waitEvent(0))
            events.push_back(*e);
        return events;
    }

    std::optional<Event> pushAndTake(SDL_Event e)
    {
        // Window events SDL queued on its own, such as those from show, would otherwise come out
        // before the pushed event.
        drain();
        // SDL_PushEvent returns 1 when the event was queued.
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // May be empty when the display drops the event, which the popup menu test relies on.
        return m_display->waitEvent(0);
    }

    // Declared before m_display, so the variable is set before SetUp runs and restored only after
    // the display is destroyed.
    test::ScopedEnv m_driver {"SDL_VIDEODRIVER", "offscreen"};
    std::unique_ptr<SdlDisplay> m_display;
};

TEST_F(SdlDisplayTest, PresentCopiesTheChangedRectanglesIntoTheWindowSurface)
{
    WindowId id = window({16, 8});
    m_display->show(id);
    std::vector<std::uint32_t> pixels(20 * 8);
    // Masking to 24 bits gives distinct values with a zero top byte, e.g. i = 2 gives 0x020406.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(i * 0x010203) & 0xFFFFFF;
    // Rows are 20 pixels apart but only 16 wide, so the y * 20 + x indexing below checks that the
    // 4 padding pixels of each row are skipped.
    display::PixelView view {pixels.data(), 16, 8, 20};
    m_display->present(id, view, std::vector<display::Rect> {{0, 0, 16, 8}});
    display::Image shown = m_display->readPixels(id);
    ASSERT_EQ(shown.width, 16);
    ASSERT_EQ(shown.height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(shown.pixel(x, y), pixels[static_cast<std::size_t>(y) * 20 + x]) << x << "," << y;

    std::vector<std::uint32_t> white(20 * 8, 0xFFFFFF);
    // {2, 3, 4, 2} covers x 2..5 and y 3..4; {15, 7, 100, 100} is clipped to the single pixel (15,
    // 7); {-50, -50, 10, 10} lies wholly outside and changes nothing.
    m_display->present(id, {white.data(), 16, 8, 20},
        std::vector<display::Rect> {{2, 3, 4, 2}, {15, 7, 100, 100}, {-50, -50, 10, 10}});
    shown = m_display->readPixels(id);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool changed = (x >= 2 && x < 6 && y >= 3 && y < 5) || (x == 15 && y == 7);
            ASSERT_EQ(shown.pixel(x, y), changed ? 0xFFFFFFu : pixels[static_cast<std::size_t>(y) * 20 + x])
                << x << "," << y;
        }
    }
}

TEST_F(SdlDisplayTest, AResizedWindowGetsANewSurface)
{
    WindowId id = window({16, 8});
    m_display->show(id);
    std::vector<std::uint32_t> red(16 * 8, 0xFF0000);
    m_display->present(id, {red.data(), 16, 8, 16}, std::vector<display::Rect> {{0, 0, 16, 8}});
    // After setSize the window must accept a 24 by 12 buffer and read back at that size, so the
    // old 16 by 8 surface cannot still be in use.
    m_display->setSize(id, {24, 12});
    EXPECT_EQ(m_display->size(id).width, 24);
    std::vector<std::uint32_t> blue(24 * 12, 0x0000FF);
    m_display->present(id, {blue.data(), 24, 12, 24}, std::vector<display::Rect> {{0, 0, 24, 12}});
    display::Image shown = m_display->readPixels(id);
    ASSERT_EQ(shown.width, 24);
    ASSERT_EQ(shown.height, 12);
    EXPECT_EQ(shown.pixel(23, 11), 0x0000FFu);
    for (const Event& e : drain())
        EXPECT_NE(e.type, EventType::Resized) << "the program's own resize is no news to it";
}

TEST_F(SdlDisplayTest, TitlesReachSdlAsUtf8)
{
    WindowId id = window({10, 10}, u"Новая игра");
    // The display's WindowId is used directly as SDL's window id.
    SDL_Window* native = SDL_GetWindowFromID(id);
    ASSERT_TRUE(native);
    EXPECT_STREQ(SDL_GetWindowTitle(native),
        "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0");
    // The target character is outside the Basic Multilingual Plane, so in UTF-16 it is a surrogate
    // pair, and the title must hold it as one 4-byte UTF-8 sequence.
    m_display->setTitle(id, u"Танк \U0001F3AF");
    EXPECT_STREQ(SDL_GetWindowTitle(native), "\xD0\xA2\xD0\xB0\xD0\xBD\xD0\xBA \xF0\x9F\x8E\xAF");
}

TEST_F(SdlDisplayTest, SdlEventsBecomeDisplayEvents)
{
    WindowId id = window({40, 30});
    m_display->show(id);

    // Value-initialised, so every field not set below is zero.
    SDL_Event key {};
    key.type = SDL_KEYDOWN;
    key.key.windowID = id;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = 0x0444; // Ф on a Russian layout
    key.key.keysym.mod = KMOD_LSHIFT;
    key.key.repeat = 1;
    auto e = pushAndTake(key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::KeyDown);
    EXPECT_EQ(e->window, id);
    // The sym is a layout letter that differs from the scancode's key, so these expected codes
    // show which of the two the translation follows.
    EXPECT_EQ(e->virtualKey, 0x41);
    EXPECT_EQ(e->scanCode, 0x1E);
    EXPECT_FALSE(e->extended);
    EXPECT_TRUE(e->repeat);
    // Only left shift is set, so the modifiers must equal Mod::Shift exactly.
    EXPECT_EQ(e->modifiers, display::Mod::Shift);
    EXPECT_LE(e->time, m_display->now()) << "times are SDL's clock";

    // The same event is reused, so windowID stays set to this window.
    key.type = SDL_KEYUP;
    key.key.keysym.scancode = SDL_SCANCODE_RCTRL;
    key.key.keysym.sym = SDLK_RCTRL;
    key.key.keysym.mod = KMOD_NONE;
    key.key.repeat = 0;
    e = pushAndTake(key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::KeyUp);
    EXPECT_EQ(e->virtualKey, 0x11);
    EXPECT_TRUE(e->extended);

    SDL_Event text {};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // SDL_strlcpy is bounded by the event's text buffer; the second character lies outside the
    // Basic Multilingual Plane and must come out as a surrogate pair.
    SDL_strlcpy(text.text.text, "\xD0\xB6\xF0\x9F\x8E\xAF", sizeof text.text.text);
    e = pushAndTake(text);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::Text);
    EXPECT_EQ(e->text, u"ж\U0001F3AF");

    SDL_Event button {};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_PRESSED;
    button.button.clicks = 2;
    button.button.x = 12;
    button.button.y = 7;
    e = pushAndTake(button);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::MouseDown);
    EXPECT_EQ(e->button, display::MouseButton::Left);
    EXPECT_EQ(e->clicks, 2);
    EXPECT_EQ(e->position.x, 12);
    EXPECT_EQ(e->position.y, 7);

    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = 1;
    // With the flipped direction the sign is reversed: y = 1 gives wheel -1. The position comes
    // from mouseX and mouseY.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.mouseX = 3;
    wheel.wheel.mouseY = 4;
    e = pushAndTake(wheel);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::MouseWheel);
    EXPECT_EQ(e->wheel, -1);
    EXPECT_EQ(e->position.y, 4);

    SDL_Event close {};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = id;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    e = pushAndTake(close);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::Close);
    EXPECT_EQ(e->window, id);

    // SDL_QUIT carries no window id, yet it must still come out as Quit.
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    e = pushAndTake(quit);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::Quit);
}

TEST_F(SdlDisplayTest, OneResizedForSdlsPairOfSizeEventsAndNothingForStrangers)
{
    WindowId id = window({40, 30});
    // Drained before pushing so that the count of 1 below covers only the four pushed events.
    drain();
    SDL_Event size {};
    size.type = SDL_WINDOWEVENT;
    size.window.windowID = id;
    size.window.data1 = 50;
    size.window.data2 = 20;
    size.window.event = SDL_WINDOWEVENT_RESIZED;
    // Both size events carry 50 by 20 and must give a single Resized.
    SDL_PushEvent(&size);
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&size);
    SDL_Event stranger {};
    stranger.type = SDL_MOUSEMOTION;
    // No window has this id, so the motion must be dropped.
    stranger.motion.windowID = id + 100;
    SDL_PushEvent(&stranger);
    SDL_Event unmapped {};
    unmapped.type = SDL_KEYDOWN;
    unmapped.key.windowID = id;
    // The translation has no key for this scancode, so the event must be dropped.
    unmapped.key.keysym.scancode = SDL_SCANCODE_MUTE;
    SDL_PushEvent(&unmapped);

    std::vector<Event> events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::Resized);
    EXPECT_EQ(events[0].size.width, 50);
    EXPECT_EQ(events[0].size.height, 20);
    EXPECT_FALSE(m_display->waitEvent(5)) << "a timeout with nothing queued gives nothing";
}

TEST_F(SdlDisplayTest, ClipboardAndWorkArea)
{
    // Round-trips through SDL's clipboard, including a character that needs a surrogate pair.
    m_display->setClipboardText(u"Танк \U0001F3AF");
    EXPECT_EQ(m_display->clipboardText(), u"Танк \U0001F3AF");
    display::Rect work = m_display->workArea();
    EXPECT_GT(work.width, 0);
    EXPECT_GT(work.height, 0);
}

TEST_F(SdlDisplayTest, OddWindowParametersAreClampedNotFatal)
{
    display::WindowParams p;
    // A negative width is clamped to 1 and a too-large height to kMaxSide; the extreme position
    // and an owner id that names no window must not stop creation.
    p.size = {-3, 1 << 30};
    p.position = display::Point {INT_MIN, INT_MAX};
    p.owner = 12345;
    p.resizable = true;
    p.decorated = false;
    WindowId id = m_display->createWindow(p);
    ASSERT_NE(id, 0u) << SDL_GetError();
    EXPECT_EQ(m_display->size(id).width, 1);
    EXPECT_EQ(m_display->size(id).height, SdlDisplay::kMaxSide);
    // Destroying twice, then raising and reading an id that no longer exists, must not fail;
    // readPixels then returns an image of width 0.
    m_display->destroyWindow(id);
    m_display->destroyWindow(id);
    m_display->raise(id);
    EXPECT_EQ(m_display->readPixels(id).width, 0);
}

TEST(SdlDisplayStartTest, NoDisplayGivesNullAndTheReason)
{
    // Asking for x11 with DISPLAY removed leaves SDL nothing to connect to.
    test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    test::ScopedEnv noDisplay("DISPLAY", nullptr);
    std::string error;
    auto d = display::createDisplay("sdl", &error);
    EXPECT_EQ(d, nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(display::createDisplay("sdl"), nullptr) << "the reason is optional";
}

// Without a desktop SDL falls back to drivers that draw into memory only: none of them is taken unless
// the user named it.
TEST(SdlDisplayStartTest, ADriverThatShowsNothingIsTakenOnlyWhenNamed)
{
    // With neither variable set, SDL has no desktop to connect to.
    test::ScopedEnv noDisplay("DISPLAY", nullptr);
    test::ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    struct Case {
        const char* named; // SDL_VIDEODRIVER
        bool starts;
        const char* reason = ""; // what the error says when it does not
    };
    // Names are matched without regard to case, and a comma list starts when it names offscreen.
    // An unknown name fails with a different reason than no name at all.
    for (Case c : {Case {nullptr, false, "\"offscreen\" video driver, which shows nothing"},
             Case {"offscreen", true}, Case {"OffScreen", true}, Case {"dummy", true},
             Case {"x11,offscreen", true}, Case {"offscreen2", false, "not available"}}) {
        SCOPED_TRACE(c.named ? c.named : "none named");
        test::ScopedEnv driver("SDL_VIDEODRIVER", c.named);
        std::string error;
        auto d = display::createDisplay("sdl", &error);
        EXPECT_EQ(d != nullptr, c.starts) << error;
        if (!d) {
            // Checked only on failure; the starting cases keep the empty default reason, which any
            // error text contains.
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

} // namespace

namespace {

// A popup menu never has the keyboard for the program: its own focus events are not reported, its
// owner's are.
TEST_F(SdlDisplayTest, APopupMenuReportsNoKeyboardFocusOfItsOwn)
{
    WindowId owner = window({80, 60});
    m_display->show(owner);
    display::WindowParams p;
    p.size = {40, 30};
    p.position = display::Point {10, 10};
    p.owner = owner;
    p.popupMenu = true;
    WindowId menu = m_display->createWindow(p);
    ASSERT_NE(menu, 0u) << SDL_GetError();
    m_display->show(menu);
    // Focus gained and lost on the menu must each give nothing.
    for (Uint8 focus : {Uint8 {SDL_WINDOWEVENT_FOCUS_GAINED}, Uint8 {SDL_WINDOWEVENT_FOCUS_LOST}}) {
        SDL_Event e {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = menu;
        e.window.event = focus;
        EXPECT_FALSE(pushAndTake(e)) << "the menu's own focus event " << int {focus};
    }
    SDL_Event gained {};
    gained.type = SDL_WINDOWEVENT;
    gained.window.windowID = owner;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    auto e = pushAndTake(gained);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::FocusGained);
    EXPECT_EQ(e->window, owner);
    // placesWindows is expected false exactly when SDL's current driver is wayland.
    EXPECT_EQ(m_display->placesWindows(), std::string(SDL_GetCurrentVideoDriver()) != "wayland");
    m_display->destroyWindow(menu);
}

} // namespace

namespace {

// A key or a button that SDL holds is told of, and is still there to take; a move is no such input.
TEST_F(SdlDisplayTest, InputWaitingTellsOfKeysAndButtonsAndLeavesThem)
{
    WindowId id = window({40, 30});
    m_display->show(id);
    drain();
    EXPECT_FALSE(m_display->inputWaiting());
    SDL_Event move {};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    SDL_PushEvent(&move);
    // A mouse motion event in the queue does not count as waiting input.
    EXPECT_FALSE(m_display->inputWaiting()) << "a move";
    SDL_Event key {};
    key.type = SDL_KEYDOWN;
    key.key.windowID = id;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    // The key is reported, and the drain below must still end with its KeyDown, so asking leaves
    // it in the queue.
    EXPECT_TRUE(m_display->inputWaiting());
    std::vector<Event> events = drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, EventType::KeyDown) << "the key was taken by the asking";
    EXPECT_FALSE(m_display->inputWaiting());
}

} // namespace
