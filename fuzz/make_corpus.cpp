// Writes the fuzzer's seed corpus: short sessions a player could have, in the fuzzer's input format,
// so that the search starts from inputs that reach every part of the game.
//
//     brantor_make_corpus fuzz/corpus

#include "FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using fuzz::Action;
using fuzz::Place;
using fuzz::Target;

constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAlt = 4;

constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kAltKey = 0x12;
constexpr std::uint8_t kLeft = 0x25;
constexpr std::uint8_t kRight = 0x27;
constexpr std::uint8_t kDown = 0x28;
constexpr std::uint8_t kF10 = 0x79;
constexpr std::uint8_t kApps = 0x5D;

// Client points of the setup panel.
struct ClientPoint {
    int x;
    int y;
};
constexpr ClientPoint kLeftButton {330, 480};
constexpr ClientPoint kLeftBox {330, 525};
constexpr ClientPoint kUpButton {390, 420};
constexpr ClientPoint kUpBox {390, 375};
constexpr ClientPoint kStartButton {530, 480};

class InputWriter {
public:
    InputWriter& key(Action kind, std::uint8_t vk, std::uint8_t mods = 0, std::uint8_t flags = 0)
    {
        return put(kind).put(vk).put(mods).put(flags).put(0);
    }

    InputWriter& press(std::uint8_t vk, std::uint8_t mods = 0, std::u16string typed = {})
    {
        put(Action::KeyPress).put(vk).put(mods).put(0).put(0);
        put(static_cast<std::uint8_t>(typed.size()));
        for (char16_t c : typed)
            word(c);
        return *this;
    }

    InputWriter& click(ClientPoint p, std::uint8_t button = 0) { return clickAt(Action::Click, p, button); }

    // A press at any 32-bit window coordinates, a quick second one, and a drag between them.
    InputWriter& wildPresses(std::uint32_t x, std::uint32_t y)
    {
        put(Action::DoubleClick).put(Target::Main).put(Place::Wild).dword(x).dword(y).put(0).put(0).put(50);
        put(Action::Drag).put(Target::Main).put(Place::Wild).dword(x).dword(y);
        put(Place::Wild).dword(~x).dword(~y).put(3).put(1);
        return *this;
    }

    InputWriter& doubleClick(ClientPoint p, std::uint8_t gap)
    {
        clickAt(Action::DoubleClick, p, 0);
        return put(gap);
    }

    // Clicks come apart in time, so that none is taken for the second of a double click.
    InputWriter& menu(std::uint8_t popup, std::uint8_t item)
    {
        advance(600);
        return put(Action::Menu).put(popup).put(item);
    }

    InputWriter& resize(std::uint16_t width, std::uint16_t height)
    {
        put(Action::Resize).put(Target::Main);
        return word(static_cast<std::uint16_t>(width | fuzz::kSideExact))
            .word(static_cast<std::uint16_t>(height | fuzz::kSideExact));
    }

    InputWriter& at(Action kind, Target target) { return put(kind).put(target); }

    InputWriter& clipboard(const std::u16string& text)
    {
        put(Action::Clipboard).put(static_cast<std::uint8_t>(text.size()));
        for (char16_t c : text)
            word(c);
        return *this;
    }

    InputWriter& advance(std::uint16_t ms) { return put(Action::Advance).word(ms).put(0); }

    InputWriter& quit() { return put(Action::Quit); }

    // The menu's new game, then the start button.
    InputWriter& startGame() { return menu(0, 0).click(kStartButton); }

    bool save(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(
            reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
        return static_cast<bool>(out);
    }

private:
    template <typename E> InputWriter& put(E value)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }

    InputWriter& word(std::uint16_t value)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }

    InputWriter& dword(std::uint32_t value)
    {
        word(static_cast<std::uint16_t>(value & 0xFFFF));
        return word(static_cast<std::uint16_t>(value >> 16));
    }

    InputWriter& clickAt(Action kind, ClientPoint p, std::uint8_t button)
    {
        advance(600);
        put(kind).put(Target::Main).put(Place::Client);
        word(static_cast<std::uint16_t>(p.x)).word(static_cast<std::uint16_t>(p.y));
        return put(button).put(0);
    }

    std::vector<std::uint8_t> m_bytes;
};

struct Seed {
    const char* name;
    InputWriter input;
};

std::vector<Seed> seeds()
{
    std::vector<Seed> all;
    {
        InputWriter w;
        w.startGame().press('D').press('D').press('S').press('A').press('W').press('D', kShift);
        all.push_back({"game_moves", w});
    }
    {
        InputWriter w;
        w.menu(1, 0).press(kReturn).press(kReturn);
        all.push_back({"about_enter", w});
    }
    {
        InputWriter w;
        w.menu(1, 0).press(kEscape).menu(1, 0).at(Action::Close, Target::Top);
        all.push_back({"about_escape_and_close_box", w});
    }
    {
        // The farewell box, then a fresh program for the rest of the input.
        InputWriter w;
        w.menu(0, 2).press(kReturn).startGame().press('W');
        all.push_back({"exit", w});
    }
    {
        InputWriter w;
        w.at(Action::Close, Target::Main).startGame().press('A');
        all.push_back({"close_box", w});
    }
    {
        InputWriter w;
        w.startGame().press('D').resize(0, 0).press('D').press('S').press('A').press('W');
        w.resize(800, 600).press('D').press('S');
        all.push_back({"resize_to_nothing_in_game", w});
    }
    {
        // Each side at its largest (the fuzzer keeps a window within a million pixels), then small.
        InputWriter w;
        w.startGame().resize(8192, 8192).press('D').press('S').resize(120, 8192).press('D').press('S');
        w.resize(120, 90).press('D').press('S');
        all.push_back({"resize_to_the_widest_and_the_tallest_in_game", w});
    }
    {
        // A long game: along every edge of the playfield, then out of a window made smaller and back in.
        InputWriter w;
        w.startGame();
        struct Run {
            char key;
            int presses;
        };
        for (Run run : {Run {'D', 45}, Run {'S', 16}, Run {'A', 78}, Run {'W', 58}, Run {'D', 76}}) {
            for (int i = 0; i < run.presses; ++i)
                w.press(static_cast<std::uint8_t>(run.key));
        }
        w.resize(300, 200);
        for (Run run : {Run {'S', 20}, Run {'A', 40}, Run {'D', 30}, Run {'W', 20}}) {
            for (int i = 0; i < run.presses; ++i)
                w.press(static_cast<std::uint8_t>(run.key));
        }
        all.push_back({"travel_to_every_edge", w});
    }
    {
        // F10 and Alt open the menu bar; arrows and Enter choose.
        InputWriter w;
        w.press(kF10).press(kDown).press(kReturn);
        w.key(Action::KeyDown, kAltKey, kAlt)
            .key(Action::KeyUp, kAltKey)
            .press(kRight)
            .press(kDown)
            .press(kReturn);
        w.press(kEscape).press(kF10).press(kLeft).press(kEscape);
        all.push_back({"menus_by_keyboard", w});
    }
    {
        // Capture Q in the left key box, bind it, and move with it.
        InputWriter w;
        w.menu(0, 0)
            .click(kLeftBox)
            .press('Q', 0, u"q")
            .click(kLeftButton)
            .click(kStartButton)
            .press('Q')
            .press('A');
        all.push_back({"panel_key_capture", w});
    }
    {
        // Control characters pasted into a key box through its context menu, then bound.
        InputWriter w;
        w.clipboard(std::u16string(u"\x01\x02\t\r\n\x7f\xFFFF\xD800", 8)).menu(0, 0);
        w.click(kUpBox, 1).press(kDown).press(kDown).press(kDown).press(kDown).press(kReturn);
        w.click(kUpButton).click(kStartButton).press('W').press(kApps);
        all.push_back({"context_menu_paste", w});
    }
    {
        InputWriter w;
        w.startGame().at(Action::Minimize, Target::Main).press('D').at(Action::Restore, Target::Main);
        w.at(Action::Focus, Target::Unknown).press('D').at(Action::Focus, Target::Main).press('S');
        all.push_back({"minimize_and_focus_in_game", w});
    }
    {
        // A quick second click is a double click: on the panel's buttons, and on the start button.
        InputWriter w;
        w.menu(0, 0).doubleClick(kLeftButton, 40).doubleClick(kStartButton, 100).press('A');
        all.push_back({"double_clicks", w});
    }
    {
        InputWriter w;
        w.startGame().press('D').menu(0, 1).press('D').startGame().press('A').advance(1000).press('S');
        all.push_back({"end_game_and_second_game", w});
    }
    {
        // A key bound to two directions moves the tank twice per press.
        InputWriter w;
        w.menu(0, 0).click(kUpBox).press('A').click(kUpButton).click(kStartButton).press('A').press('A');
        all.push_back({"one_key_two_directions", w});
    }
    {
        // The desktop's quit while a box or dialog is open closes the main window under it.
        InputWriter w;
        w.menu(0, 2).quit().startGame().menu(1, 0).quit().menu(1, 0).press(kReturn).quit();
        all.push_back({"quit_during_boxes", w});
    }
    {
        // The input ends with menus and dialogs open: they are left with Esc and their close boxes.
        InputWriter w;
        w.menu(1, 0).press(kReturn).advance(10);
        all.push_back({"input_ends_in_a_box", w});
    }
    {
        // The window changes under an open menu and an open dialog.
        InputWriter w;
        w.press(kF10).press(kDown).resize(40, 30).press(kDown).at(Action::Minimize, Target::Main);
        w.at(Action::Restore, Target::Main).press(kEscape).press(kEscape).menu(1, 0).resize(8192, 10);
        w.at(Action::Minimize, Target::Main).at(Action::Restore, Target::Top).at(Action::Close, Target::Main);
        w.press(kReturn).menu(0, 0).at(Action::Close, Target::Main);
        all.push_back({"windows_change_under_menus_and_dialogs", w});
    }
    {
        // A selection dragged across a key box, cut and typed over, and its keyboard context menu.
        InputWriter w;
        w.menu(0, 0).press('E').click(kLeftBox).doubleClick(kLeftBox, 30);
        w.press('X', 2)
            .press('V', 2)
            .press('Z', 2)
            .press('A', 2)
            .press(0x79, kShift)
            .press(kDown)
            .press(kReturn);
        w.press(0x2E).press(0x08).press(0x24, kShift).press(kApps).press(kEscape).click(kLeftButton);
        w.click(kStartButton).press('E');
        all.push_back({"key_box_editing", w});
    }
    {
        // Presses at the ends of the coordinate range, and one at each end in quick succession.
        InputWriter w;
        w.menu(0, 0).wildPresses(0x7FFFFFFF, 0x7FFFFFFF).wildPresses(0x80000000, 0x80000000);
        w.wildPresses(0x88776655, 0x11223344)
            .click(kStartButton)
            .wildPresses(0xFFFFFFFF, 0x7FFFFFF0)
            .press('D');
        all.push_back({"points_at_the_ends_of_the_range", w});
    }
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    for (const Seed& seed : seeds()) {
        if (!seed.input.save(dir + "/" + seed.name)) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), seed.name);
            return 1;
        }
    }
    return 0;
}
