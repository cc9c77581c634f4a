#pragma once

// One build of the game on a desktop of its own, Xvfb under Openbox, driven and watched only as a player
// and the desktop can: X input, the desktop's list of windows and their titles, screenshots, the
// clipboard and the exit code. Both builds are driven by the same calls.

#include "Desktops.h"
#include "DrawnLetters.h"
#include "E2eFixture.h"
#include "ScreenReading.h"

#include <algorithm>
#include <sstream>

namespace sidebyside {

using namespace e2e;
using namespace std::chrono_literals;

// The client area both builds are given, as the desktop sizes their windows.
inline constexpr int kClientWidth = 800;
inline constexpr int kClientHeight = 600;

// A window as the probe reads it with the platform's calls; rectangles on the screen.
struct ProbedWindow {
    bool topLevel = false; // else a child of the top-level window before it
    std::string className;
    std::string text;
    bool visible = false;
    bool enabled = false;
    Box window;
    Box client;
};

// The probe's lines: "window|child <handle> class=... text="..." visible=1 enabled=1 id=... owner=...
// window=l,t,r,b client=l,t,r,b".
inline std::vector<ProbedWindow> parseProbe(const std::string& output)
{
    std::vector<ProbedWindow> windows;
    std::istringstream lines(output);
    std::string line;
    auto after = [&](const std::string& key) {
        auto at = line.find(" " + key + "=");
        return at == std::string::npos ? std::string() : line.substr(at + key.size() + 2);
    };
    auto box = [&](const std::string& key) {
        Box b;
        std::sscanf(after(key).c_str(), "%d,%d,%d,%d", &b.left, &b.top, &b.right, &b.bottom);
        return b;
    };
    while (std::getline(lines, line)) {
        if (!line.starts_with("window ") && !line.starts_with("child "))
            continue;
        ProbedWindow w;
        w.topLevel = line.starts_with("window ");
        std::string cls = after("class");
        w.className = cls.substr(0, cls.find(' '));
        std::string text = after("text");
        w.text = text.substr(1, text.find("\" visible=") - 1);
        w.visible = after("visible").starts_with("1");
        w.enabled = after("enabled").starts_with("1");
        w.window = box("window");
        w.client = box("client");
        windows.push_back(w);
    }
    return windows;
}

// What a message box says: its caption, its text and its buttons' texts.
struct BoxWords {
    std::string caption;
    std::string text;
    std::string buttons;
};

// The words of a box as Ctrl+C in it puts them on the clipboard: caption, text and buttons, each
// between lines of dashes.
inline BoxWords wordsOfCopy(const std::string& copied)
{
    std::vector<std::string> parts;
    std::istringstream in(copied);
    std::string line;
    while (std::getline(in, line)) {
        std::erase(line, '\r');
        if (!line.empty() && line.find_first_not_of('-') != std::string::npos)
            parts.push_back(line);
    }
    BoxWords words;
    if (parts.size() == 3)
        words = {parts[0], parts[1], parts[2]};
    // The buttons' texts stand on one line, each followed by spaces.
    std::istringstream buttons(words.buttons);
    std::string button;
    words.buttons.clear();
    while (buttons >> button)
        words.buttons += (words.buttons.empty() ? "" : " ") + button;
    return words;
}

class Side {
public:
    // The program's command; and, for a build of the platform's own, the command of the probe that reads
    // its windows with the platform's calls.
    Side(std::string name, std::vector<std::string> command, std::vector<std::string> probe = {})
        : m_name(std::move(name))
        , m_command(std::move(command))
        , m_probe(std::move(probe))
    {
        if (m_server.running())
            m_manager = std::make_unique<WindowManager>(m_server.display());
    }

    const std::string& name() const { return m_name; }
    bool desktopRunning() const { return m_server.running() && m_manager && m_manager->running(); }

    // Every call below talks to this side's X server.
    void use() const { setenv("DISPLAY", m_server.display().c_str(), 1); }

    // Starts the program and waits for its main window; the desktop then sizes it to the common client
    // area. What the program chose by itself is kept in defaultClient.
    ::testing::AssertionResult start(std::chrono::milliseconds limit)
    {
        use();
        xdo("keyup shift ctrl alt super");
        m_program = std::make_unique<Process>(m_command, std::vector<std::string> {}, m_log);
        if (!waitUntil([&] { return !(m_main = windowTitled("Brantor")).empty(); }, limit))
            return ::testing::AssertionFailure() << m_name << ": no main window came";
        waitUntil([&] { return (m_window = geometry(m_main)).width > 0; });
        if (!waitUntil([&] { return (m_client = whiteClientArea(windowPicture())).width() > 100; }, limit))
            return ::testing::AssertionFailure() << m_name << ": the main window was never painted";
        defaultClient = m_client;
        // The size is asked for from the client area as it shows, and asked for again from what shows
        // once the window has that size and the picture has settled: the first look may come while the
        // desktop is still framing or sizing the window.
        std::pair<int, int> asked;
        auto ask = [&] {
            asked = {m_window.width + kClientWidth - m_client.width(),
                m_window.height + kClientHeight - m_client.height()};
            xdo("windowsize " + m_main + " " + std::to_string(asked.first) + " "
                + std::to_string(asked.second));
        };
        ask();
        Box last;
        bool sized = waitUntil(
            [&] {
                m_window = geometry(m_main);
                Box now = whiteClientArea(windowPicture());
                bool settled = now == last;
                last = m_client = now;
                if (m_client.width() == kClientWidth && m_client.height() == kClientHeight)
                    return true;
                if (settled && m_client.width() > 100 && std::pair {m_window.width, m_window.height} == asked)
                    ask();
                return false;
            },
            limit);
        if (!sized)
            return ::testing::AssertionFailure()
                << m_name << ": the client area stayed " << m_client.width() << " by " << m_client.height();
        activate(m_main);
        return ::testing::AssertionSuccess();
    }

    // The exit code, once the program has ended within the time.
    std::optional<int> exitCode(std::chrono::milliseconds limit) { return m_program->wait(limit); }
    void kill()
    {
        if (m_program)
            m_program->kill();
    }

    // The windows the desktop manages, by id.
    std::vector<std::string> windows() const
    {
        use();
        std::string list = outputOf("xprop -root _NET_CLIENT_LIST 2>/dev/null");
        std::vector<std::string> ids;
        auto hash = list.find('#');
        if (hash == std::string::npos)
            return ids;
        std::istringstream in(list.substr(hash + 1));
        std::string id;
        while (in >> id) {
            if (id.back() == ',')
                id.pop_back();
            ids.push_back(id);
        }
        return ids;
    }

    std::string windowTitled(const std::string& wanted) const
    {
        for (const std::string& id : windows())
            if (title(id) == wanted)
                return id;
        return {};
    }

    // The desktop's windows of the program, in words: their titles in order, the others marked as kept
    // above the main window.
    std::string windowList() const
    {
        std::vector<std::string> names;
        for (const std::string& id : windows()) {
            std::string name = title(id);
            if (id != m_main) {
                std::string owner = property(id, "WM_TRANSIENT_FOR");
                name += owner.find(outputOf("printf '0x%x' " + m_main)) != std::string::npos
                    ? " (over Brantor)"
                    : " (on its own)";
            }
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : " | ") + n;
        return out;
    }

    // The desktop gives a window the focus, as a click on its title would.
    void activate(const std::string& window) const
    {
        use();
        xdo("windowactivate " + window);
        waitUntil([&] {
            return outputOf("xdotool getwindowfocus 2>/dev/null") == outputOf("printf %d " + window);
        });
    }

    display::Image screenshot() const
    {
        use();
        return screen();
    }
    // The screen once it has stopped changing: two looks a moment apart agree.
    display::Image steadyScreenshot() const
    {
        display::Image last = screenshot();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(150ms);
            display::Image now = screenshot();
            if (now.pixels == last.pixels)
                break;
            last = std::move(now);
        }
        return last;
    }
    display::Image windowPicture() const { return crop(screenshot(), m_window); }
    // Where a window of the program is, by its title, and the desktop's frame around it; all zero for
    // no such window. Looked up once for all that is read off the window.
    struct Placement {
        Geometry window;
        Geometry frame;
    };
    Placement placementOf(const std::string& title) const
    {
        use();
        std::string id = windowTitled(title);
        return id.empty() ? Placement {} : Placement {geometry(id), geometry(frameOf(id))};
    }
    // The window alone (a box's client area), on a screenshot of this side.
    static display::Image windowArea(const display::Image& screen, const Placement& at)
    {
        return crop(screen, at.window);
    }
    // The title bar the desktop draws above the window, from the frame's edge to the window.
    static display::Image titleBar(const display::Image& screen, const Placement& at)
    {
        return crop(screen, {at.frame.x, at.frame.y, at.frame.width, at.window.y - at.frame.y});
    }
    // The main window's menu bar, above the client edge.
    display::Image menuBar(const display::Image& screen) const
    {
        return crop(screen, {m_window.x, m_window.y, m_window.width, m_client.top - 2});
    }
    // A part of the client area.
    display::Image inClient(const display::Image& screen, const Box& part) const
    {
        return crop(screen,
            {m_window.x + m_client.left + part.left, m_window.y + m_client.top + part.top, part.width(),
                part.height()});
    }
    // The client area alone.
    display::Image field() const
    {
        Geometry g = m_window;
        return crop(
            screenshot(), {g.x + m_client.left, g.y + m_client.top, m_client.width(), m_client.height()});
    }

    // A click, or quick clicks in one go: a double click for two.
    void clickClient(int x, int y, int clicks = 1) const
    {
        use();
        xdo("mousemove " + std::to_string(m_window.x + m_client.left + x) + " "
            + std::to_string(m_window.y + m_client.top + y) + " click --repeat " + std::to_string(clicks)
            + " --delay 100 1");
    }
    void key(const std::string& keys) const
    {
        use();
        xdo("key " + keys);
    }
    void mouseAway() const
    {
        use();
        xdo("mousemove " + std::to_string(m_window.x + m_window.width + 100) + " 5");
    }

    // Clicks a title of the menu bar (0 Файл, 1 Справка) and reads the popup that opens, if one does.
    std::optional<Popup> openMenu(int title, std::chrono::milliseconds limit = kLimit)
    {
        mouseAway();
        std::this_thread::sleep_for(100ms);
        display::Image before = screenshot();
        Box under {
            m_window.x, m_window.y + m_client.top - 2, m_window.x + 400, m_window.y + m_client.top + 300};
        use();
        xdo("mousemove " + std::to_string(m_window.x + menuTitleX(title)) + " "
            + std::to_string(m_window.y + m_client.top / 2) + " click 1");
        std::optional<Popup> popup;
        std::optional<Popup> last;
        // Read until two looks agree: the popup is drawn whole.
        waitUntil(
            [&] {
                popup = popupBetween(before, screenshot(), under);
                bool settled = popup && last && popup->frame == last->frame && popup->enabled == last->enabled
                    && !popup->items.empty();
                last = popup;
                return settled;
            },
            limit);
        m_beforeMenu = before;
        return popup && !popup->items.empty() ? popup : std::nullopt;
    }

    void closeMenu()
    {
        key("Escape");
        key("Escape");
        waitUntil([&] { return screenshot().pixels == m_beforeMenu.pixels; });
    }

    // Chooses an item as a player does: the title, then the item read off the popup.
    bool choose(int title, int item)
    {
        std::optional<Popup> popup = openMenu(title);
        if (!popup || item >= static_cast<int>(popup->items.size()))
            return false;
        const Box& row = popup->items[static_cast<std::size_t>(item)];
        use();
        xdo("mousemove " + std::to_string((row.left + row.right) / 2) + " "
            + std::to_string((row.top + row.bottom) / 2) + " click 1");
        return true;
    }

    // What a popup did when an item was tried: after a click on it, after the keys moved the highlight
    // onto it, after Enter there.
    struct Tried {
        std::string click;
        std::string keys = "not tried";
        std::string enter = "not tried";
    };

    // Tries an item of an open popup as a player would, first by a click, then by Enter once the keys
    // have moved the highlight onto it. After each, the highlight is moved to a neighbouring item: that
    // it shows there tells that the menu took the click or the key and is still open.
    Tried tryItem(const Popup& popup, int item, const std::vector<std::string>& names)
    {
        int neighbour = item + 1 < static_cast<int>(popup.items.size()) ? item + 1 : item - 1;
        std::string towards = neighbour > item ? "Up" : "Down";
        std::string away = neighbour > item ? "Down" : "Up";
        auto centre = [&](int i) {
            const Box& row = popup.items[static_cast<std::size_t>(i)];
            return std::to_string((row.left + row.right) / 2) + " "
                + std::to_string((row.top + row.bottom) / 2);
        };
        auto highlighted = [&](int i) {
            return i == -2 ? std::string("the menu closes")
                : i < 0    ? std::string("nothing shows highlighted")
                           : names.at(static_cast<std::size_t>(i)) + " shows highlighted";
        };
        // The screen that showed another highlight than the one wanted is kept, for a failure to show
        // the moment (the screens kept when it is judged come after the menu has closed).
        auto highlightOn = [&](int wanted) {
            int now = -1;
            display::Image seen;
            waitUntil(
                [&] { return (now = highlightedItem(popup, seen = screenshot())) == wanted || now == -2; });
            if (now != wanted)
                std::printf("%s: %s, the screen in %s\n", m_name.c_str(), highlighted(now).c_str(),
                    saveForLater(seen, pictureName(m_name + "-highlight")).c_str());
            return now;
        };
        Tried tried;
        use();
        xdo("mousemove " + centre(item) + " click 1");
        xdo("mousemove " + centre(neighbour));
        int afterClick = highlightOn(neighbour);
        tried.click = afterClick == neighbour ? "the menu stays open" : highlighted(afterClick);
        if (afterClick == -2)
            return tried;
        key(towards);
        int onIt = highlightOn(item);
        tried.keys = towards + ": " + highlighted(onIt);
        if (onIt != item)
            return tried;
        key("Return");
        key(away);
        int afterEnter = highlightOn(neighbour);
        tried.enter = afterEnter == neighbour ? "the menu stays open" : highlighted(afterEnter);
        return tried;
    }

    // What a box says: as Ctrl+C in it puts it on the clipboard, or where there is a probe, as the probe
    // reads it with the platform's calls.
    BoxWords wordsOf(const std::string& box)
    {
        use();
        if (!m_probe.empty())
            return probedWords(title(box));
        std::system("printf '' | xclip -selection clipboard -i >/dev/null 2>&1");
        activate(box);
        key("ctrl+c");
        std::string text;
        waitUntil([&] { return !(text = outputOf("xclip -selection clipboard -o 2>/dev/null")).empty(); });
        return wordsOfCopy(text);
    }

    // Closes a window with the desktop's close box, in its frame's title bar.
    void closeBox(const std::string& window) const
    {
        use();
        Geometry frame = geometry(frameOf(window));
        Geometry client = geometry(window);
        int titleHeight = client.y - frame.y;
        xdo("mousemove " + std::to_string(frame.x + frame.width - titleHeight / 2 - 2) + " "
            + std::to_string(frame.y + titleHeight / 2) + " click 1");
    }

    // The probe's lines about the windows of the program.
    std::string probe(const std::string& command) const
    {
        use();
        std::string line;
        for (const std::string& part : m_probe)
            line += "'" + part + "' ";
        return outputOf(line + command + " 2>/dev/null");
    }

    // The program's windows as the probe reads them; none where there is no probe.
    std::vector<ProbedWindow> probedWindows() const
    {
        return m_probe.empty() ? std::vector<ProbedWindow> {} : parseProbe(probe("windows"));
    }
    bool probes() const { return !m_probe.empty(); }

    // Each key letter as this side's own text calls draw it: the project's drawing services, or the
    // platform's through the probe.
    const std::vector<Glyph>& glyphs()
    {
        if (m_glyphs.empty())
            m_glyphs = m_probe.empty() ? standInGlyphs()
                                       : probedGlyphs(probe("glyphs " + std::string(kKeyLetters)));
        return m_glyphs;
    }

    const std::string& mainWindow() const { return m_main; }
    std::string log() const { return outputOf("tail -20 " + m_log); }

    Box defaultClient;

private:
    // A box's words from the probe: the text of its window, of its static with text, of its buttons.
    BoxWords probedWords(const std::string& caption) const
    {
        BoxWords words;
        bool inBox = false;
        for (const ProbedWindow& w : probedWindows()) {
            if (w.topLevel)
                inBox = w.text == caption;
            if (!inBox)
                continue;
            if (w.topLevel)
                words.caption = w.text;
            else if (w.className == "Static" && !w.text.empty())
                words.text = w.text;
            else if (w.className == "Button")
                words.buttons += (words.buttons.empty() ? "" : " ") + w.text;
        }
        return words;
    }

    std::string m_name;
    std::vector<std::string> m_command;
    std::vector<std::string> m_probe;
    XServer m_server;
    std::unique_ptr<WindowManager> m_manager;
    std::unique_ptr<Process> m_program;
    // The program's errors, in a file of this test program's own: other test runs on the machine use
    // the same temporary folder.
    std::string m_log = (std::filesystem::temp_directory_path()
        / ("brantor-sidebyside-" + m_name + "-" + std::to_string(getpid()) + ".log"))
                            .string();
    std::string m_main;
    Geometry m_window;
    Box m_client;
    display::Image m_beforeMenu;
    std::vector<Glyph> m_glyphs;
};

} // namespace sidebyside
