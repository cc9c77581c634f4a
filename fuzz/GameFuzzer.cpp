// Random input against the whole program on the memory display. The bytes decode into input events
// (FuzzInput.h) that are fed one action at a time, modal loops included, and after every action the
// things that must always hold are checked: the program answers, drawing objects stay bounded, nothing
// modal outlives its loop, the game's flags form one of its four states, and the tank moves and looks
// as a player expects (TankWatch.h). With -print_final_stats=1 the run ends with the number of input
// events the programs took and their rate beside libFuzzer's own figures: inputs differ in length, so
// the events a second say more of the fuzzer's speed than the executions a second.

#include "Failure.h"
#include "FuzzInput.h"
#include "GdiInternal.h"
#include "LargeBlocks.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "MenuGeometry.h"
#include "MyApp.h"
#include "Tank.h"
#include "TankWatch.h"
#include "WindowInternals.h"
#include "WindowQueries.h"
#include "WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace {

constexpr std::size_t kMaxActions = 4000;
constexpr int kMaxPrograms = 8;
// Esc and close events offered to modal loops once the input is spent, before the run is ended.
constexpr int kUnwindLimit = 32;
constexpr std::size_t kMaxLiveObjects = 200;
// A window of more than a million pixels keeps its width and gets no more height than that allows, so
// that each side can reach its largest value while a window's two surfaces stay within 4 MB each: a
// window as wide and as tall as the display allows takes a quarter of a gigabyte a surface and a second
// to fill, and every input that kept one would be a hundred times slower than the rest.
constexpr long long kLargeArea = 1024LL * 1024LL;
constexpr int kMaxSide = display::MemoryDisplay::kMaxSide;

using fuzz::fail;

// BRANTOR_FUZZ_TRACE=1 prints what each check saw, to follow a reproduced input step by step.
const bool g_trace = std::getenv("BRANTOR_FUZZ_TRACE") != nullptr;

// Counted from the process's start, as libFuzzer counts its executions a second.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
unsigned long long g_events = 0;

void printEventStats()
{
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
    std::fprintf(stderr, "stat::input_events:             %llu\n", g_events);
    std::fprintf(stderr, "stat::average_events_per_sec:   %.0f\n", seconds > 0 ? g_events / seconds : 0.0);
}

std::string pointText(CPoint p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> data)
        : m_data(data)
    { }

    bool done() const { return m_at >= m_data.size(); }
    std::uint8_t byte() { return m_at < m_data.size() ? m_data[m_at++] : 0; }

    std::uint16_t word()
    {
        unsigned lo = byte();
        unsigned hi = byte();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }

    std::uint32_t dword()
    {
        std::uint32_t lo = word();
        std::uint32_t hi = word();
        return lo | (hi << 16);
    }

    std::u16string units(std::size_t count)
    {
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i)
            text.push_back(static_cast<char16_t>(word()));
        return text;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

class GameRun {
public:
    explicit GameRun(std::span<const std::uint8_t> data)
        : m_in(data)
    { }

    void run()
    {
        startProgram();
        for (;;) {
            if (!AfxGetMainWnd()) {
                endProgram();
                if (m_in.done() || m_programs >= kMaxPrograms)
                    return;
                startProgram();
            }
            if (m_in.done() || m_actions >= kMaxActions)
                break;
            feed([this] { nextAction(); });
            if (!pump())
                break;
            check();
            checkNothingModal();
        }
        finish();
    }

private:
    CMainWnd* mainWnd() const { return static_cast<CMainWnd*>(AfxGetMainWnd()); }

    void startProgram()
    {
        ++m_programs;
        m_display = std::make_unique<display::MemoryDisplay>();
        m_display->setStarvationHandler([this] { starved(); });
        test::startWindowSystem(*m_display);
        if (!theApp.InitInstance())
            fail("the program did not start");
        if (CMainWnd* main = mainWnd())
            m_watch.watch(*main);
        if (pump())
            check();
    }

    // The main window is gone: the program has ended, and with it every window it made.
    void endProgram()
    {
        forgetUntaken();
        if (!user::initialized())
            return;
        if (!test::topLevelWindows().empty())
            fail(std::to_string(test::topLevelWindows().size()) + " windows outlived the main window");
        user::shutdown();
        m_display.reset();
    }

    void finish()
    {
        forgetUntaken();
        if (user::initialized()) {
            if (CWnd* main = AfxGetMainWnd())
                main->DestroyWindow();
            user::shutdown();
        }
        m_display.reset();
    }

    // Events still queued when a program ends never reached it.
    void forgetUntaken()
    {
        if (!m_display)
            return;
        std::size_t left = std::min<std::size_t>(m_display->pendingEvents(), m_fedToProgram);
        g_events -= left;
        m_fedToProgram = 0;
    }

    // Counts what an action or an unwinding step queued: the display only queues what it is given.
    template <typename Step> void feed(Step step)
    {
        std::size_t before = m_display->pendingEvents();
        step();
        std::size_t fed = m_display->pendingEvents() - before;
        m_fedToProgram += fed;
        g_events += fed;
    }

    // False once the program waited for input that was never given: the end of the run.
    bool pump()
    {
        try {
            user::pumpMessages();
            return true;
        } catch (const display::InputStarved&) {
            m_starvedOut = true;
            return false;
        }
    }

    // The program waits on an empty queue, inside a menu loop, a dialog or a message box: the previous
    // action has been handled, so check, then give it the next one.
    void starved()
    {
        if (m_starvedOut)
            return;
        check();
        while (m_display->pendingEvents() == 0 && !m_in.done() && m_actions < kMaxActions)
            feed([this] { nextAction(); });
        if (m_display->pendingEvents() == 0 && m_unwound < kUnwindLimit)
            feed([this] { unwindOne(); });
    }

    // Leaves whatever is modal: Esc for a menu, the close box for a dialog or a box, Esc again where the
    // close box did nothing.
    void unwindOne()
    {
        bool closeBox = m_unwound++ % 2 == 0;
        if (g_trace)
            std::fprintf(stderr, "unwinding with %s\n", closeBox ? "a close box" : "Esc");
        if (closeBox && !test::menuLoopRunning()) {
            CWnd* main = AfxGetMainWnd();
            for (HWND h : test::topLevelWindows()) {
                display::WindowId native = test::nativeWindowOf(h);
                if (native && (!main || h != main->m_hWnd)) {
                    m_display->close(native);
                    return;
                }
            }
        }
        m_display->keyDown(static_cast<std::uint16_t>(VK_ESCAPE));
        m_display->keyUp(static_cast<std::uint16_t>(VK_ESCAPE));
    }

    // Back from the pump no modal loop runs: none of their windows is left, and the main window takes input.
    void checkNothingModal()
    {
        if (!user::initialized())
            return;
        if (test::menuLoopRunning())
            fail("a menu loop is still open after the messages were pumped");
        CWnd* main = AfxGetMainWnd();
        if (!main)
            return;
        if (test::topLevelWindows().size() != 1)
            fail(std::to_string(test::topLevelWindows().size() - 1)
                + " dialogs or boxes outlived their loops");
        if (!IsWindowEnabled(main->m_hWnd))
            fail("the main window stays disabled with nothing modal open");
    }

    void check()
    {
        if (!user::initialized())
            return;
        std::size_t live = gdi::liveObjectCount();
        if (live > kMaxLiveObjects)
            fail(std::to_string(live) + " drawing objects are alive");
        CMainWnd* main = mainWnd();
        if (!main) {
            if (g_trace)
                std::fprintf(stderr, "action %zu: no main window\n", m_actions);
            return;
        }
        int n = main->m_newGameEnabled;
        int e = main->m_endGameEnabled;
        int r = main->m_gameRunning;
        bool idleOrEnded = n == 1 && e == 0 && r == 0;
        bool setup = n == 0 && e == 0 && r == 0;
        bool running = n == 0 && e == 1 && r == 1;
        if (!idleOrEnded && !setup && !running)
            fail("the flags new game " + std::to_string(n) + ", end game " + std::to_string(e) + ", running "
                + std::to_string(r) + " are no state of the game");
        Tank* tank = main->m_tank;
        if ((running || setup) && !tank)
            fail("a game is set up or runs without a tank");
        m_watch.checkSettled(*m_display);
        if (g_trace) {
            CRect rc;
            main->GetClientRect(&rc);
            std::fprintf(stderr,
                "action %zu: flags %d%d%d, tank %s, client %d x %d, %zu windows, menu %s, %zu objects\n",
                m_actions, n, e, r, tank ? pointText(tank->m_position).c_str() : "none", rc.right, rc.bottom,
                test::topLevelWindows().size(), test::menuLoopRunning() ? "open" : "closed", live);
        }
    }

    display::WindowId mainNative() const
    {
        CMainWnd* main = mainWnd();
        return main ? test::nativeWindowOf(main->m_hWnd) : 0;
    }

    display::WindowId target(std::uint8_t selector) const
    {
        const std::vector<display::WindowId>& stack = m_display->stacking();
        switch (selector) {
        case static_cast<std::uint8_t>(fuzz::Target::Main):
            if (display::WindowId id = mainNative())
                return id;
            break;
        case static_cast<std::uint8_t>(fuzz::Target::Unknown):
            return 0xFFFF;
        case static_cast<std::uint8_t>(fuzz::Target::Top):
            break;
        default:
            if (!stack.empty())
                return stack[(selector - static_cast<unsigned>(fuzz::Target::Indexed)) % stack.size()];
            break;
        }
        return stack.empty() ? 0 : stack.front();
    }

    // The main window's client origin in its window coordinates.
    display::Point clientOrigin() const
    {
        CMainWnd* main = mainWnd();
        if (!main)
            return {0, 0};
        POINT o = test::clientOriginOnSurface(main->m_hWnd);
        return {o.x, o.y};
    }

    // A point where a mouse event lands: in a window's coordinates, or on the screen, where the event
    // goes to whatever window is on top there when it is taken.
    struct Spot {
        display::Point point;
        bool onScreen = false;
    };

    display::Point mainPosition() const
    {
        display::WindowId id = mainNative();
        return id ? m_display->position(id) : display::Point {0, 0};
    }

    Spot place(display::WindowId id)
    {
        auto kind = static_cast<fuzz::Place>(m_in.byte() % static_cast<unsigned>(fuzz::Place::Count));
        display::Point origin = clientOrigin();
        switch (kind) {
        case fuzz::Place::MenuBar: {
            int x = m_in.byte();
            return {{x, m_in.byte() % test::menu::kBarHeight}};
        }
        case fuzz::Place::Popup: {
            // Where the bar's popups open, on the screen: under the main window's menu bar.
            display::Point at = mainPosition();
            int x = m_in.byte();
            int y = test::menu::kBarHeight + m_in.byte();
            return {{at.x + x, at.y + y}, true};
        }
        case fuzz::Place::Panel: {
            // Client 290..590 by 350..550: the panel and a margin of ten pixels round it.
            int x = 290 + m_in.byte() * 300 / 256;
            int y = 350 + m_in.byte() * 200 / 256;
            return {{origin.x + x, origin.y + y}};
        }
        case fuzz::Place::Client: {
            int x = static_cast<std::int16_t>(m_in.word());
            int y = static_cast<std::int16_t>(m_in.word());
            return {{origin.x + x, origin.y + y}};
        }
        case fuzz::Place::Window: {
            display::Size size = m_display->size(id);
            int x = static_cast<int>(m_in.word() % (static_cast<unsigned>(size.width) + 1));
            int y = static_cast<int>(m_in.word() % (static_cast<unsigned>(size.height) + 1));
            return {{x, y}};
        }
        default: {
            int x = static_cast<int>(m_in.dword());
            return {{x, static_cast<int>(m_in.dword())}};
        }
        }
    }

    // The spot in the other kind of coordinates, relative to window id.
    Spot toScreen(display::WindowId id, Spot s) const
    {
        if (s.onScreen)
            return s;
        display::Point at = m_display->position(id);
        return {{static_cast<int>(static_cast<long long>(s.point.x) + at.x),
                    static_cast<int>(static_cast<long long>(s.point.y) + at.y)},
            true};
    }

    Spot toWindow(display::WindowId id, Spot s) const
    {
        if (!s.onScreen)
            return s;
        display::Point at = m_display->position(id);
        return {{static_cast<int>(static_cast<long long>(s.point.x) - at.x),
            static_cast<int>(static_cast<long long>(s.point.y) - at.y)}};
    }

    void down(display::WindowId id, Spot s, display::MouseButton b, int clicks = 1, std::uint16_t mods = 0)
    {
        if (s.onScreen)
            m_display->pointerDown(s.point, b, clicks, mods);
        else
            m_display->mouseDown(id, s.point.x, s.point.y, b, clicks, mods);
    }

    void up(display::WindowId id, Spot s, display::MouseButton b, int clicks = 1, std::uint16_t mods = 0)
    {
        if (s.onScreen)
            m_display->pointerUp(s.point, b, clicks, mods);
        else
            m_display->mouseUp(id, s.point.x, s.point.y, b, clicks, mods);
    }

    void moveTo(display::WindowId id, Spot s)
    {
        if (s.onScreen)
            m_display->pointerMove(s.point);
        else
            m_display->mouseMove(id, s.point.x, s.point.y);
    }

    static display::MouseButton button(std::uint8_t b)
    {
        switch (b % 3) {
        case 1:
            return display::MouseButton::Right;
        case 2:
            return display::MouseButton::Middle;
        default:
            return display::MouseButton::Left;
        }
    }

    void key(display::EventType type)
    {
        std::uint16_t vk = m_in.byte();
        auto mods = static_cast<std::uint16_t>(m_in.byte() & 0x3F);
        std::uint8_t flags = m_in.byte();
        std::uint16_t scan = m_in.byte();
        if (flags & fuzz::kKeyWide)
            vk = static_cast<std::uint16_t>(vk | (m_in.byte() << 8));
        bool repeat = flags & fuzz::kKeyRepeat;
        bool extended = flags & fuzz::kKeyExtended;
        if (type == display::EventType::KeyDown)
            m_display->keyDown(vk, scan, extended, repeat, mods);
        else
            m_display->keyUp(vk, scan, extended, repeat, mods);
    }

    void keyPress()
    {
        std::uint16_t vk = m_in.byte();
        auto mods = static_cast<std::uint16_t>(m_in.byte() & 0x3F);
        std::uint8_t flags = m_in.byte();
        std::uint16_t scan = m_in.byte();
        if (flags & fuzz::kKeyWide)
            vk = static_cast<std::uint16_t>(vk | (m_in.byte() << 8));
        bool extended = flags & fuzz::kKeyExtended;
        std::u16string typed = m_in.units(m_in.byte() % 5);
        m_display->keyDown(vk, scan, extended, false, mods);
        if (!typed.empty())
            m_display->text(typed);
        m_display->keyUp(vk, scan, extended, false, mods);
    }

    void click(bool twice)
    {
        display::WindowId id = target(m_in.byte());
        Spot s = place(id);
        display::MouseButton b = button(m_in.byte());
        auto mods = static_cast<std::uint16_t>(m_in.byte() & 0x3F);
        down(id, s, b, 1, mods);
        up(id, s, b, 1, mods);
        if (!twice)
            return;
        m_display->advance(m_in.byte() % 101);
        down(id, s, b, 2, mods);
        up(id, s, b, 2, mods);
    }

    // A drag that starts on the screen stays there; one that starts in a window stays in its coordinates.
    void drag()
    {
        display::WindowId id = target(m_in.byte());
        Spot from = place(id);
        Spot to = place(id);
        to = from.onScreen ? toScreen(id, to) : toWindow(id, to);
        int steps = m_in.byte() % 5;
        display::MouseButton b = button(m_in.byte());
        down(id, from, b);
        for (int i = 1; i <= steps; ++i) {
            long long x
                = from.point.x + (static_cast<long long>(to.point.x) - from.point.x) * i / (steps + 1);
            long long y
                = from.point.y + (static_cast<long long>(to.point.y) - from.point.y) * i / (steps + 1);
            moveTo(id, {{static_cast<int>(x), static_cast<int>(y)}, from.onScreen});
        }
        moveTo(id, to);
        up(id, to, b);
    }

    // The wheel turns over the window under the spot; over none of the program's, nothing happens.
    void wheel()
    {
        display::WindowId id = target(m_in.byte());
        Spot s = place(id);
        auto steps = static_cast<std::int8_t>(m_in.byte());
        if (s.onScreen) {
            id = m_display->windowAt(s.point);
            if (!id)
                return;
            s = toWindow(id, s);
        }
        m_display->wheel(id, s.point.x, s.point.y, steps);
    }

    void resize()
    {
        display::WindowId id = target(m_in.byte());
        auto side = [this] {
            std::uint16_t v = m_in.word();
            return (v & fuzz::kSideExact) ? (v & ~fuzz::kSideExact) % (kMaxSide + 1) : v % 1024;
        };
        int width = side();
        int height = side();
        if (static_cast<long long>(width) * height > kLargeArea)
            height = static_cast<int>(kLargeArea / width);
        m_display->resize(id, width, height);
    }

    // The title of a popup of the menu bar, then one of its items in the popup window that opens under
    // it, as the pointer chooses them on the screen.
    void menu()
    {
        unsigned popup = m_in.byte();
        unsigned item = m_in.byte() % 4;
        CMainWnd* main = mainWnd();
        display::WindowId native = main ? test::nativeWindowOf(main->m_hWnd) : 0;
        int titles = native ? GetMenuItemCount(GetMenu(main->m_hWnd)) : 0;
        if (titles <= 0)
            return;
        RECT title
            = test::menuTitleRect(main->m_hWnd, static_cast<int>(popup % static_cast<unsigned>(titles)));
        display::Point at = m_display->position(native);
        int x = at.x + title.left + 10;
        int y = at.y + test::menu::barItemY(static_cast<int>(item));
        m_display->pointerDown({x, at.y + test::menu::kBarHeight / 2});
        m_display->pointerUp({x, at.y + test::menu::kBarHeight / 2});
        m_display->pointerMove({x + 30, y});
        m_display->pointerDown({x + 30, y});
        m_display->pointerUp({x + 30, y});
    }

    void push(display::EventType type, display::WindowId id)
    {
        display::Event e;
        e.type = type;
        e.window = id;
        e.time = m_display->now();
        m_display->push(e);
    }

    void nextAction()
    {
        ++m_actions;
        auto action = static_cast<fuzz::Action>(m_in.byte() % static_cast<unsigned>(fuzz::Action::Count));
        if (g_trace)
            std::fprintf(stderr, "action %zu is of kind %d\n", m_actions, static_cast<int>(action));
        switch (action) {
        case fuzz::Action::KeyDown:
            key(display::EventType::KeyDown);
            break;
        case fuzz::Action::KeyUp:
            key(display::EventType::KeyUp);
            break;
        case fuzz::Action::KeyPress:
            keyPress();
            break;
        case fuzz::Action::Text:
            m_display->text(m_in.units(m_in.byte() % 9));
            break;
        case fuzz::Action::Click:
            click(false);
            break;
        case fuzz::Action::DoubleClick:
            click(true);
            break;
        case fuzz::Action::Drag:
            drag();
            break;
        case fuzz::Action::Move: {
            display::WindowId id = target(m_in.byte());
            moveTo(id, place(id));
            break;
        }
        case fuzz::Action::Wheel:
            wheel();
            break;
        case fuzz::Action::Resize:
            resize();
            break;
        case fuzz::Action::Minimize:
            m_display->minimize(target(m_in.byte()));
            break;
        case fuzz::Action::Restore:
            m_display->restore(target(m_in.byte()));
            break;
        case fuzz::Action::Focus:
            m_display->focus(target(m_in.byte()));
            break;
        case fuzz::Action::Close:
            m_display->close(target(m_in.byte()));
            break;
        case fuzz::Action::Clipboard:
            m_display->setClipboardText(m_in.units(m_in.byte() % 33));
            break;
        case fuzz::Action::Advance: {
            std::uint32_t ms = m_in.word();
            static constexpr std::uint32_t scales[] = {1, 10, 1000, 65536};
            m_display->advance(ms * scales[m_in.byte() % 4]);
            break;
        }
        case fuzz::Action::Expose:
            push(display::EventType::Exposed, target(m_in.byte()));
            break;
        case fuzz::Action::Quit:
            m_display->quit();
            break;
        case fuzz::Action::Menu:
            menu();
            break;
        case fuzz::Action::Count:
            break;
        }
    }

    InputReader m_in;
    std::unique_ptr<display::MemoryDisplay> m_display;
    fuzz::TankWatch m_watch {g_trace};
    std::size_t m_actions = 0;
    std::size_t m_fedToProgram = 0; // events queued for the running program
    int m_programs = 0;
    int m_unwound = 0;
    bool m_starvedOut = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp((*argv)[i], "-print_final_stats=1") == 0)
            std::atexit(printEventStats);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t before = gdi::liveObjectCount();
    fuzz::beginInput();
    GameRun({data, size}).run();
    std::size_t after = gdi::liveObjectCount();
    if (after > before) {
        // An object the window system makes once for the process's life (its font) appears on first use;
        // one that every program forgets appears again when the same input is played once more.
        fuzz::beginInput();
        GameRun({data, size}).run();
        std::size_t again = gdi::liveObjectCount();
        if (again > after)
            fail(std::to_string(again - after) + " drawing objects outlived the program, run after run");
    }
    return 0;
}
