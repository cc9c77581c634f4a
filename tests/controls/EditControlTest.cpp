
/*
 * Tests of the EDIT class as a single-line box on the memory display. A 320 × 240 popup holds the
 * boxes each test creates. Helpers queue key, text and mouse events on the display and then pump,
 * so input travels the same queue as a program's would. A memory DC holding the System font
 * measures the widths and line height against which the boxes' layout is checked. The tests cover
 * typing and the width limit, caret keys and selection, runs of undo, the clipboard, the mouse,
 * the context menu, the caret's blink, centring and colours, control characters, and EN_CHANGE
 * with the accessibility events.
 */
#include "Controls.h"
#include "ControlsFixture.h"
#include "Ink.h"
#include "PixelAssert.h"
#include "WinEventLog.h"
#include "WindowInternals.h"
#include "WindowQueries.h"

#include <climits>
#include <vector>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
// A bordered, centred box, the default for createEdit.
constexpr DWORD kKeyBox = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER;

// Heights of the context menu's rows: Undo, a separator, Cut, Copy, Paste, Delete, a separator, Select All.
constexpr int kMenuRows[] = {22, 9, 22, 22, 22, 22, 9, 22};
// Indexes into kMenuRows, separators included, which is why Cut is 2 and Select All 7.
enum MenuRow { Undo = 0, Cut = 2, Copy = 3, Paste = 4, Delete = 5, SelectAll = 7 };

// Aggregate order lets {VK_LEFT, true} mean Shift+Left and {'A', false, true} mean Ctrl+A.
struct Key {
    UINT vk;
    bool shift = false;
    bool ctrl = false;
};

} // namespace

class EditTest : public ControlsTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_top = createTop("top", WS_POPUP, 320, 240);
        ShowWindow(m_top, SW_SHOW);
        user::pumpMessages();
        // The System font is the font that the width and line-height asserts below expect the
        // boxes to use.
        m_measure = CreateCompatibleDC(nullptr);
        SelectObject(m_measure, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    }

    void TearDown() override
    {
        // The DC is deleted before the base tears down the window system.
        DeleteDC(m_measure);
        WindowSystemTest::TearDown();
    }

    HWND createEdit(DWORD style = kKeyBox, RECT r = {20, 20, 80, 50}, const char16_t* text = u"")
    {
        // Pumping right after creation lets the box paint before a test reads its pixels.
        HWND h = CreateWindowExW(0, u"EDIT", text, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
            m_top, nullptr, nullptr, nullptr);
        user::pumpMessages();
        return h;
    }

    long long width(std::u16string_view text)
    {
        SIZE size {0, 0};
        GetTextExtentPoint32W(m_measure, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    int lineHeight()
    {
        TEXTMETRICW tm {};
        GetTextMetricsW(m_measure, &tm);
        return tm.tmHeight;
    }

    // A point of a window's client area on its top-level window.
    POINT onTop(HWND hwnd, int x, int y)
    {
        // Adding the client area's origin on the top-level surface turns client coordinates into
        // the popup's.
        POINT origin = test::clientOriginOnSurface(hwnd);
        return {origin.x + x, origin.y + y};
    }

    display::Event mouse(display::EventType type, POINT at,
        display::MouseButton button = display::MouseButton::Left, std::uint16_t modifiers = 0)
    {
        display::Event e = event(type, m_top);
        e.position = {at.x, at.y};
        e.button = button;
        e.modifiers = modifiers;
        return e;
    }

    // A click in a window's client coordinates, far enough in time from the last to be a single one.
    void clickIn(HWND hwnd, int x, int y, display::MouseButton button = display::MouseButton::Left)
    {
        // The 1000 ms step keeps this click from pairing with the last one into a double click.
        m_time += 1000;
        POINT at = onTop(hwnd, x, y);
        m_display.push(mouse(display::EventType::MouseDown, at, button));
        m_display.push(mouse(display::EventType::MouseUp, at, button));
    }

    void keyEvent(display::EventType type, UINT vk, std::uint16_t modifiers)
    {
        // Key events carry no window: the key goes wherever the focus is when it is handled.
        display::Event e;
        e.type = type;
        e.virtualKey = static_cast<std::uint16_t>(vk);
        e.modifiers = modifiers;
        e.time = m_time;
        m_display.push(e);
    }

    // A key as the backend reports it, with Shift and Ctrl pressed around it.
    void press(Key k)
    {
        // Modifiers go down first and come up last, in reverse order; the key's own events carry
        // the held mask and the modifiers' releases carry 0. Nothing is pumped here, so several
        // presses can wait in the queue for a menu loop.
        std::uint16_t mods = (k.shift ? display::Mod::Shift : 0) | (k.ctrl ? display::Mod::Ctrl : 0);
        if (k.shift)
            keyEvent(display::EventType::KeyDown, VK_SHIFT, mods);
        if (k.ctrl)
            keyEvent(display::EventType::KeyDown, VK_CONTROL, mods);
        keyEvent(display::EventType::KeyDown, k.vk, mods);
        keyEvent(display::EventType::KeyUp, k.vk, mods);
        if (k.ctrl)
            keyEvent(display::EventType::KeyUp, VK_CONTROL, 0);
        if (k.shift)
            keyEvent(display::EventType::KeyUp, VK_SHIFT, 0);
    }

    void pressAndPump(Key k)
    {
        press(k);
        user::pumpMessages();
    }

    // Characters typed one key at a time: the key, the text it types, the key's release.
    void type(std::u16string_view text)
    {
        for (char16_t c : text) {
            // 'a' to 'z' map to the virtual keys 'A' to 'Z', other ASCII stays as it is, and
            // anything else gets 0, so u'q' gives 'Q'. The Text event comes between the key's down
            // and up, as a backend reports typing, and the whole string is pumped at once.
            UINT vk = (c >= u'a' && c <= u'z') ? c - u'a' + 'A' : (c < 0x80 ? c : 0);
            keyEvent(display::EventType::KeyDown, vk, 0);
            display::Event t;
            t.type = display::EventType::Text;
            t.text = std::u16string(1, c);
            t.time = m_time;
            m_display.push(t);
            keyEvent(display::EventType::KeyUp, vk, 0);
        }
        user::pumpMessages();
    }

    std::pair<DWORD, DWORD> selectionOf(HWND hwnd)
    {
        // 99 shows up if EM_GETSEL leaves either output unwritten.
        DWORD start = 99;
        DWORD end = 99;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    void focus(HWND hwnd)
    {
        SetFocus(hwnd);
        user::pumpMessages();
    }

    // A right click at a point of the box; the menu opens there. Then a click on one of its rows.
    void chooseFromMenu(HWND hwnd, POINT at, int row)
    {
        clickIn(hwnd, at.x, at.y, display::MouseButton::Right);
        POINT menu = onTop(hwnd, at.x, at.y);
        // The menu's rows begin 3 pixels below the point where it opens. The click goes 30 pixels
        // in, at the middle of the row, so Cut (row 2) is hit at 3 + 22 + 9 + 11 = 45 pixels
        // below. The right click and the row click are queued before one pump.
        int y = menu.y + 3;
        for (int i = 0; i < row; ++i)
            y += kMenuRows[i];
        m_display.push(mouse(display::EventType::MouseDown, {menu.x + 30, y + kMenuRows[row] / 2}));
        m_display.push(mouse(display::EventType::MouseUp, {menu.x + 30, y + kMenuRows[row] / 2}));
        user::pumpMessages();
    }

    // What is not background in a window's client area, in its client coordinates; empty if nothing.
    RECT inkIn(HWND hwnd, std::uint32_t background = kWhite)
    {
        RECT client;
        GetClientRect(hwnd, &client);
        POINT origin = onTop(hwnd, 0, 0);
        RECT area {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        // The bounds of every pixel unlike background within the client area, read from the
        // popup's screen image.
        RECT ink = test::inkBounds(m_display.screen(test::nativeWindowOf(m_top)), background, area);
        // An empty result is returned untouched rather than moved into client coordinates.
        if (gdi::isEmpty(ink))
            return ink;
        return {ink.left - origin.x, ink.top - origin.y, ink.right - origin.x, ink.bottom - origin.y};
    }

    std::uint32_t clientPixel(HWND hwnd, int x, int y)
    {
        POINT p = onTop(hwnd, x, y);
        return pixel(m_top, p.x, p.y);
    }

    HWND m_top = nullptr;
    HDC m_measure = nullptr;
};

TEST_F(EditTest, TypingInsertsAtTheCaret)
{
    HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50});
    focus(edit);
    // Home then Right put the caret after "a", so "XY" goes there and leaves the caret at 3.
    type(u"abc");
    EXPECT_EQ(test::textOf(edit), u"abc");
    pressAndPump({VK_HOME});
    pressAndPump({VK_RIGHT});
    type(u"XY");
    EXPECT_EQ(test::textOf(edit), u"aXYbc");
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {3}, DWORD {3}));
    // Control characters other than Backspace type nothing.
    for (WPARAM c : {0x09, 0x0D, 0x1B, 0x7F, 0x02})
        SendMessageW(edit, WM_CHAR, c, 1);
    EXPECT_EQ(test::textOf(edit), u"aXYbc");
    // A character outside the first plane arrives in two halves and goes in whole.
    SendMessageW(edit, WM_CHAR, 0xD83D, 1);
    SendMessageW(edit, WM_CHAR, 0xDE00, 1);
    EXPECT_EQ(test::textOf(edit), u"aXY\U0001F600bc");
    // One press of Left moves over both halves, back to 3.
    pressAndPump({VK_LEFT});
    EXPECT_EQ(selectionOf(edit).first, 3u) << "the caret steps over the pair";
}

TEST_F(EditTest, TypingStopsAtTheWidthWithoutAutoScroll)
{
    HWND edit = createEdit(); // a 60 × 30 key box
    RECT client;
    GetClientRect(edit, &client);
    focus(edit);
    // The box's 58-pixel client area keeps a pixel of margin on either side: 56 pixels of text, in which
    // four 13-pixel Ws of the System font fit and a fifth does not.
    ASSERT_EQ(client.right, 58);
    ASSERT_EQ(width(u"W"), 13);
    ASSERT_EQ(width(u"i"), 4);
    type(u"WWWWWWWWWWWWWWWWWWWW");
    EXPECT_EQ(test::textOf(edit), u"WWWW");
    // A narrower character still fits in the 4 pixels left, a wider one no longer does.
    type(u"i");
    EXPECT_EQ(test::textOf(edit), u"WWWWi");
    type(u"W");
    EXPECT_EQ(test::textOf(edit), u"WWWWi");
}

TEST_F(EditTest, AutoScrollTakesAnyLengthAndKeepsTheCaretInView)
{
    HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
    RECT client;
    GetClientRect(edit, &client);
    focus(edit);
    // 40 Ws are 520 pixels, far past the box, and ES_AUTOHSCROLL takes them all and scrolls so the
    // caret stays inside the client area.
    std::u16string typed(40, u'W');
    type(typed);
    EXPECT_EQ(test::textOf(edit), typed);
    POINT caret {};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, client.right);
    pressAndPump({VK_HOME});
    ASSERT_TRUE(GetCaretPos(&caret));
    // At the start the caret stands at the 1-pixel margin.
    EXPECT_EQ(caret.x, 1);
    // The view follows back to the start: the first character shows at the left margin.
    RECT ink = inkIn(edit);
    EXPECT_LE(ink.left, 2);
}

TEST_F(EditTest, KeysMoveTheCaretSelectAndDelete)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<Key> keys;
        std::u16string expected;
        DWORD start, end;
    };
    // Each case gets a new box with its text set, which leaves the caret at 0. Left and Right on a
    // selection collapse it to its start or end. Ctrl+Left from the end of "one two" lands at 4,
    // the start of "two", and Ctrl+Right from 0 lands there too. Undo, pressed once and then
    // again, swaps the text back and forth.
    const Case cases[] = {
        {"the start of the text after set-text", u"hello", {}, u"hello", 0, 0},
        {"end", u"hello", {{VK_END}}, u"hello", 5, 5},
        {"shift+left twice", u"hello", {{VK_END}, {VK_LEFT, true}, {VK_LEFT, true}}, u"hello", 3, 5},
        {"shift+home", u"hello", {{VK_END}, {VK_LEFT}, {VK_HOME, true}}, u"hello", 0, 4},
        {"left collapses to the start", u"hello", {{VK_END}, {VK_HOME, true}, {VK_LEFT}}, u"hello", 0, 0},
        {"right collapses to the end", u"hello", {{VK_RIGHT}, {VK_END, true}, {VK_RIGHT}}, u"hello", 5, 5},
        {"left stops at the start", u"ab", {{VK_LEFT}}, u"ab", 0, 0},
        {"backspace", u"hello", {{VK_END}, {VK_BACK}}, u"hell", 4, 4},
        {"backspace at the start", u"hello", {{VK_BACK}}, u"hello", 0, 0},
        {"delete", u"hello", {{VK_DELETE}}, u"ello", 0, 0},
        {"delete at the end", u"hello", {{VK_END}, {VK_DELETE}}, u"hello", 5, 5},
        {"backspace deletes the selection", u"hello", {{VK_END}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_BACK}},
            u"hel", 3, 3},
        {"delete deletes the selection", u"hello", {{VK_RIGHT, true}, {VK_DELETE}}, u"ello", 0, 0},
        {"ctrl+a", u"hello", {{'A', false, true}}, u"hello", 0, 5},
        {"ctrl+left by words", u"one two", {{VK_END}, {VK_LEFT, false, true}}, u"one two", 4, 4},
        {"ctrl+right by words", u"one two", {{VK_RIGHT, false, true}}, u"one two", 4, 4},
        {"undo swaps", u"abc", {{VK_END}, {VK_BACK}, {'Z', false, true}}, u"abc", 3, 3},
        {"undo twice redoes", u"abc", {{VK_END}, {VK_BACK}, {'Z', false, true}, {'Z', false, true}}, u"ab", 2,
            2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50});
        SetWindowTextW(edit, c.text.c_str());
        focus(edit);
        for (const Key& k : c.keys)
            pressAndPump(k);
        EXPECT_EQ(test::textOf(edit), c.expected);
        EXPECT_EQ(selectionOf(edit), std::make_pair(c.start, c.end));
        DestroyWindow(edit);
        user::pumpMessages();
    }
}

TEST_F(EditTest, SetTextReplacesEverythingAndEmptiesUndo)
{
    // The creation text acts as set-text: the caret is left at 0.
    HWND edit = createEdit(kKeyBox, {20, 20, 80, 50}, u"A");
    EXPECT_EQ(test::textOf(edit), u"A") << "the creation text";
    focus(edit);
    type(u"b");
    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    // Set-text, with text outside ASCII here, empties the undo.
    EXPECT_TRUE(SetWindowTextW(edit, u"Пробел"));
    EXPECT_EQ(test::textOf(edit), u"Пробел");
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {0}, DWORD {0})) << "the caret goes to the start";
    // So what is typed next goes before the text, as in a key box while its key is held.
    SetWindowTextW(edit, u"A");
    type(u"q");
    EXPECT_EQ(test::textOf(edit), u"qA");
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {1}, DWORD {1}));

    // Set-text is not cut to the width: only what the user enters is.
    std::u16string wide(30, u'W');
    // 30 Ws are 390 pixels; set-text keeps them all, but a typed x finds no room and is refused,
    // while Backspace still deletes.
    SetWindowTextW(edit, wide.c_str());
    EXPECT_EQ(test::textOf(edit), wide);
    type(u"x");
    EXPECT_EQ(test::textOf(edit), wide);
    pressAndPump({VK_END});
    pressAndPump({VK_BACK});
    EXPECT_EQ(test::textOf(edit).size(), 29u);

    // A null lParam empties the text.
    SendMessageW(edit, WM_SETTEXT, 0, 0);
    EXPECT_EQ(test::textOf(edit), u"");
    SetWindowTextW(edit, u"hello");
    char16_t small[3] = {u'?', u'?', u'?'};
    // A buffer of 3 takes two characters and the terminator; the return value counts only the
    // characters copied.
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_EQ(std::u16string(small), u"he");
    // A zero size, or a null buffer, copies nothing and returns 0.
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 10, 0), 0);
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 5);
}

// One undo takes back a whole run of typing: characters typed one after another where the last went.
// Anything else done in between (moving the caret, deleting, pasting) ends the run.
TEST_F(EditTest, UndoTakesBackAWholeRunOfTyping)
{
    // Each step types first and then presses its keys, so a run of typing can be broken by a key
    // between two runs.
    struct Step {
        std::u16string typed; // typed first
        std::vector<Key> keys; // then pressed
    };
    const Key undo {'Z', false, true};
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<Step> steps;
        std::u16string expected;
        DWORD start, end;
    };
    // "Away and back" ends the run even though the caret returns to where it was. In the deletion
    // case "abc" loses c, gains d and loses d again. Ctrl+A then typing replaces "hello", and the
    // undo brings back the text and its 0..5 selection. The paste inserts "X" from the clipboard
    // each case sets up. Set-text's caret at 0 puts "qw" before the "A".
    const Case cases[] = {
        {"a run goes at once", u"", {{u"abc", {undo}}}, u"", 0, 0},
        {"undoing again brings the run back", u"", {{u"abc", {undo, undo}}}, u"abc", 3, 3},
        {"EM_UNDO as the key", u"", {{u"abc", {}}}, u"", 0, 0},
        {"a caret moved between starts a new run", u"", {{u"ab", {{VK_LEFT}}}, {u"c", {undo}}}, u"ab", 1, 1},
        {"a caret moved away and back still starts one", u"",
            {{u"ab", {{VK_LEFT}, {VK_RIGHT}}}, {u"c", {undo}}}, u"ab", 2, 2},
        {"a deletion ends the run", u"", {{u"abc", {{VK_BACK}}}, {u"d", {undo}}}, u"ab", 2, 2},
        {"the deletion itself is undone alone", u"", {{u"abc", {{VK_BACK}, undo}}}, u"abc", 3, 3},
        {"typing over a selection is undone with it", u"hello",
            {{u"", {{'A', false, true}}}, {u"xy", {undo}}}, u"hello", 0, 5},
        {"a paste ends the run", u"", {{u"ab", {{'V', false, true}}}, {u"c", {undo}}}, u"abX", 3, 3},
        {"typing before set-text's text", u"A", {{u"qw", {undo}}}, u"A", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50});
        SetWindowTextW(edit, c.text.c_str());
        m_display.setClipboardText(u"X");
        focus(edit);
        for (const Step& step : c.steps) {
            type(step.typed);
            for (const Key& k : step.keys)
                pressAndPump(k);
        }
        // A last step with no keys means undoing through EM_UNDO instead of Ctrl+Z.
        if (c.steps.back().keys.empty()) {
            EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
            EXPECT_TRUE(SendMessageW(edit, EM_UNDO, 0, 0));
        }
        EXPECT_EQ(test::textOf(edit), c.expected);
        EXPECT_EQ(selectionOf(edit), std::make_pair(c.start, c.end));
        DestroyWindow(edit);
        user::pumpMessages();
    }
}

TEST_F(EditTest, SelectionAndReplacementMessages)
{
    HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50}, u"hello");
    SendMessageW(edit, EM_SETSEL, 1, 3);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {1}, DWORD {3}));
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELPARAM(1, 3));
    // A start of 0 with an end of -1 selects everything; a start of -1 collapses the selection to
    // the caret at the end. Positions past the end clamp to 5, and a reversed pair comes back in
    // order.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {0}, DWORD {5}));
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {5}, DWORD {5})) << "-1 deselects";
    SendMessageW(edit, EM_SETSEL, 100, 200);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {5}, DWORD {5}));
    SendMessageW(edit, EM_SETSEL, 4, 1);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {1}, DWORD {4}));

    // Of "hello" with 1..4 ("ell") selected, only the text before the line break replaces the
    // selection, giving "hEYYYo".
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"EYYY\r\nsecond line"));
    EXPECT_EQ(test::textOf(edit), u"hEYYYo") << "a single line takes the first line";
    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(test::textOf(edit), u"hello");
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {1}, DWORD {4})) << "undo brings the selection back";
    // FALSE makes the replacement one that cannot be undone, and it clears what could be undone
    // before.
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"-"));
    EXPECT_EQ(test::textOf(edit), u"h-o");
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));

    // "h-o" is 3 characters under a limit of 5, so only "12" of "123456" fits at the caret, which
    // is after the "-".
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 5);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"123456"));
    EXPECT_EQ(test::textOf(edit), u"h-12o");
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, PasteTakesOneLineWithoutControlCharactersAsFarAsItFits)
{
    HWND edit = createEdit();
    RECT client;
    GetClientRect(edit, &client);
    focus(edit);
    // The tab, 0x01 and 0x7F are dropped, leaving "abc".
    m_display.setClipboardText(u"a\tb\x01"
                               u"c\x7F");
    pressAndPump({'V', false, true});
    EXPECT_EQ(test::textOf(edit), u"abc");

    SetWindowTextW(edit, u"");
    m_display.setClipboardText(u"x\ny");
    // Only the first line of the clipboard is pasted.
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(test::textOf(edit), u"x");

    SetWindowTextW(edit, u"");
    std::u16string wide(40, u'M');
    m_display.setClipboardText(wide);
    // Shift+Insert pastes like Ctrl+V. 40 Ms would need 480 pixels; four take 48 of the 56 and a
    // fifth would need 60.
    pressAndPump({VK_INSERT, true});
    // Of 56 pixels of text, four 12-pixel Ms.
    ASSERT_EQ(client.right, 58);
    ASSERT_EQ(width(u"M"), 12);
    EXPECT_EQ(test::textOf(edit), u"MMMM");

    // Pasting over a selection makes room first.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    m_display.setClipboardText(u"ok");
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(test::textOf(edit), u"ok");
}

TEST_F(EditTest, CopyCutAndPasteGoThroughTheClipboard)
{
    HWND from = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50}, u"hello");
    HWND to = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 60, 220, 90}, u">");
    focus(from);
    pressAndPump({'A', false, true});
    pressAndPump({'C', false, true});
    EXPECT_EQ(m_display.clipboardText(), u"hello");
    EXPECT_EQ(test::textOf(from), u"hello");
    focus(to);
    // Each paste goes in at the caret and leaves the caret after the pasted text; the caret
    // started at 0, before the ">".
    pressAndPump({'V', false, true});
    pressAndPump({'V', false, true});
    EXPECT_EQ(test::textOf(to), u"hellohello>") << "at the caret, which the creation text left at the start";

    focus(from);
    SendMessageW(from, EM_SETSEL, 1, 3);
    // Cutting 1..3 of "hello" takes "el" to the clipboard and leaves "hlo" with nothing selected.
    pressAndPump({'X', false, true});
    EXPECT_EQ(test::textOf(from), u"hlo");
    EXPECT_EQ(m_display.clipboardText(), u"el");
    // With nothing selected, copying and cutting leave the clipboard alone.
    pressAndPump({'X', false, true});
    pressAndPump({'C', false, true});
    EXPECT_EQ(m_display.clipboardText(), u"el");
    EXPECT_EQ(test::textOf(from), u"hlo");
}

TEST_F(EditTest, TheMousePlacesTheCaretAndSelects)
{
    HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50}, u"one two three");
    // The caret's place before each character: a pixel of margin, then the advances of the System font
    // ("o" is 8 pixels, "n" 9, "e" 8, the space 4, ...).
    const int boundaries[] = {1, 9, 18, 26, 30, 36, 47, 55, 59, 65, 74, 80, 88, 96};
    // boundary(i) is the caret's x before character i.
    auto boundary = [&](std::size_t i) { return boundaries[i]; };
    clickIn(edit, boundary(2), 5);
    user::pumpMessages();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {2}, DWORD {2}));
    POINT caret {};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, boundary(2));

    // Nearest boundary: a little left of boundary 5 still gives 5.
    clickIn(edit, boundary(5) - 1, 5);
    user::pumpMessages();
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {5}, DWORD {5}));
    // Past the text it goes to the end, before the text to the start; only the second click's
    // result is checked.
    clickIn(edit, 1000, 5);
    clickIn(edit, 0, 5);
    user::pumpMessages();
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {0}, DWORD {0}));

    // Dragging with the button held selects, even outside the box, while the box has the capture.
    m_time += 1000;
    m_display.push(mouse(display::EventType::MouseDown, onTop(edit, boundary(1), 5)));
    // y = 40 is below the 30-pixel box, and only the capture brings the move to the box; the
    // selection runs from the press at 1 to the drag's nearest boundary, 4.
    m_display.push(mouse(display::EventType::MouseMove, onTop(edit, boundary(4), 40)));
    m_display.push(mouse(display::EventType::MouseUp, onTop(edit, boundary(4), 40)));
    user::pumpMessages();
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {1}, DWORD {4}));
    EXPECT_EQ(GetCapture(), nullptr);

    // A double click selects the word under the pointer.
    m_time += 1000;
    // 37 lies within "two" (characters 4 to 6), so the double click selects 4..7.
    POINT inTwo = onTop(edit, boundary(5) + 1, 5);
    m_display.push(mouse(display::EventType::MouseDown, inTwo));
    m_display.push(mouse(display::EventType::MouseUp, inTwo));
    m_display.push(mouse(display::EventType::MouseDown, inTwo));
    m_display.push(mouse(display::EventType::MouseUp, inTwo));
    user::pumpMessages();
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {4}, DWORD {7}));
}

TEST_F(EditTest, ContextMenuCommands)
{
    HWND edit = createEdit(kKeyBox, {20, 20, 80, 50}, u"abc");
    // With everything selected, Delete empties the box; opening the menu gives it the focus.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    chooseFromMenu(edit, {10, 10}, Delete);
    EXPECT_EQ(GetFocus(), edit) << "the menu takes the focus";
    EXPECT_EQ(test::textOf(edit), u"");

    SetWindowTextW(edit, u"abc");
    chooseFromMenu(edit, {10, 10}, SelectAll);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD {0}, DWORD {3}));
    chooseFromMenu(edit, {10, 10}, Cut);
    EXPECT_EQ(test::textOf(edit), u"");
    EXPECT_EQ(m_display.clipboardText(), u"abc");
    chooseFromMenu(edit, {10, 10}, Paste);
    EXPECT_EQ(test::textOf(edit), u"abc");
    // Undo takes back the paste and leaves the box empty.
    chooseFromMenu(edit, {10, 10}, Undo);
    EXPECT_EQ(test::textOf(edit), u"");

    // From the keyboard: Shift+F10, then down to the first row and Enter.
    press({VK_F10, true});
    press({VK_DOWN});
    press({VK_RETURN});
    user::pumpMessages();
    EXPECT_EQ(test::textOf(edit), u"abc") << "undo again redoes the paste";
}

TEST_F(EditTest, ContextMenuGraysWhatCannotApply)
{
    HWND edit = createEdit(kKeyBox, {20, 20, 80, 50}, u"abc");
    // Read the menu as it opens, then leave it with Escape.
    struct Seen {
        std::vector<std::u16string> texts;
        std::vector<bool> grayed;
    };
    // Static, because a lambda with no captures converts to a WNDPROC (through the unary plus
    // below) and can only reach statics.
    static Seen seen;
    static WNDPROC original = nullptr;
    seen = {};
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
    auto spy = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_INITMENUPOPUP) {
            // The menu is read in WM_INITMENUPOPUP, as it opens, before any row is chosen;
            // separators are recorded as "-".
            auto menu = reinterpret_cast<HMENU>(w);
            seen = {};
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                char16_t text[64] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                seen.texts.push_back((state & MF_SEPARATOR) ? u"-" : std::u16string(text));
                seen.grayed.push_back((state & MF_GRAYED) != 0);
            }
        }
        return CallWindowProcW(original, h, m, w, l);
    };
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+spy));

    clickIn(edit, 10, 10, display::MouseButton::Right);
    press({VK_ESCAPE});
    user::pumpMessages();
    // The rows' texts as the box gives them: Undo, Cut, Copy, Paste, Delete and Select All, with
    // the two separators.
    const std::vector<std::u16string> texts
        = {u"Отменить", u"-", u"Вырезать", u"Копировать", u"Вставить", u"Удалить", u"-", u"Выделить все"};
    EXPECT_EQ(seen.texts, texts);
    // Nothing to undo, nothing selected, nothing on the clipboard; select-all can apply.
    EXPECT_EQ(seen.grayed, (std::vector<bool> {true, false, true, true, true, true, false, false}));

    // Typing x over the selected "abc" gives something to undo. Selecting all then enables Cut,
    // Copy and Delete, the "z" on the clipboard enables Paste, and only Select All, with all
    // already selected, is grayed.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    m_display.setClipboardText(u"z");
    type(u"x");
    SendMessageW(edit, EM_SETSEL, 0, -1);
    clickIn(edit, 10, 10, display::MouseButton::Right);
    press({VK_ESCAPE});
    user::pumpMessages();
    EXPECT_EQ(seen.grayed, (std::vector<bool> {false, false, false, false, false, false, false, true}));

    // A grayed row does nothing when clicked: the menu stays open, waiting, until it is left.
    SetWindowTextW(edit, u"abc");
    m_display.setClipboardText(u"");
    bool waitedInMenu = false;
    // The starvation handler records that the menu loop is still running after the click on the
    // grayed row, then queues Escape so the loop can end.
    m_display.setStarvationHandler([&] {
        waitedInMenu = test::menuLoopRunning();
        press({VK_ESCAPE});
    });
    chooseFromMenu(edit, {10, 10}, Cut);
    EXPECT_TRUE(waitedInMenu);
    EXPECT_FALSE(test::menuLoopRunning());
    EXPECT_EQ(test::textOf(edit), u"abc");
    EXPECT_EQ(m_display.clipboardText(), u"");
}

TEST_F(EditTest, TheCaretShowsWithTheFocusBlinksAndGoes)
{
    HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 80, 50});
    // -1 means no timer is set: the caret's blink timer starts only with the focus.
    EXPECT_EQ(test::msUntilNextTimer(), -1);
    focus(edit);
    POINT caret {};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 1);
    EXPECT_EQ(caret.y, 1);
    // The caret stands at (1, 1), one pixel wide, covering rows 1 to lineHeight(); middle is a row
    // within it.
    int middle = 1 + lineHeight() / 2;
    EXPECT_EQ(clientPixel(edit, 1, middle), kBlack);
    EXPECT_EQ(clientPixel(edit, 2, middle), kWhite) << "one pixel wide";
    EXPECT_EQ(clientPixel(edit, 1, lineHeight()), kBlack) << "as tall as a line";
    EXPECT_EQ(clientPixel(edit, 1, lineHeight() + 1), kWhite);

    // 530 ms takes the caret off, and 530 ms more brings it back.
    m_display.advance(530);
    user::pumpMessages();
    EXPECT_EQ(clientPixel(edit, 1, middle), kWhite);
    m_display.advance(530);
    user::pumpMessages();
    EXPECT_EQ(clientPixel(edit, 1, middle), kBlack);

    // Losing the focus hides the caret, destroys it (GetCaretPos fails) and stops its timer.
    focus(m_top);
    EXPECT_EQ(clientPixel(edit, 1, middle), kWhite);
    EXPECT_FALSE(GetCaretPos(&caret));
    EXPECT_EQ(test::msUntilNextTimer(), -1);
}

TEST_F(EditTest, AKeyBoxReplacedOnKeyReleaseShowsOneCaret)
{
    // Like a key box that shows the released key's name instead of what was typed.
    HWND edit = createEdit();
    // Static, so that the lambda, which captures nothing, can be passed as a WNDPROC.
    static WNDPROC original = nullptr;
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
    auto keyBox = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Every key up is replaced by set-text and an immediate repaint, and is not passed on to
        // the box.
        if (m == WM_KEYUP) {
            SetWindowTextW(h, u"Q");
            UpdateWindow(h);
            return 0;
        }
        return CallWindowProcW(original, h, m, w, l);
    };
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+keyBox));
    clickIn(edit, 5, 5);
    type(u"q");
    EXPECT_EQ(test::textOf(edit), u"Q");
    POINT caret {};
    ASSERT_TRUE(GetCaretPos(&caret));
    RECT client;
    GetClientRect(edit, &client);
    std::vector<std::uint32_t> withCaret;
    // A snapshot of the client area with the caret shown, row by row, indexed as y * width + x
    // below.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            withCaret.push_back(clientPixel(edit, x, y));
    focus(m_top);
    // What remains is the text alone: the one caret, before the key text that set-text put there, was
    // the only difference.
    int changed = 0;
    // Once the focus has left, only the caret's column may differ, over exactly one line's height;
    // a second caret left behind would show as more changed pixels.
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            if (clientPixel(edit, x, y) == withCaret[static_cast<std::size_t>(y * client.right + x)])
                continue;
            ++changed;
            EXPECT_EQ(x, caret.x) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(changed, lineHeight()) << "a caret as high as the line";
    // Set-text put the caret at 0, which in centred text is the text's left edge: the margin plus
    // half of what the Q leaves of the 56 pixels.
    EXPECT_EQ(caret.x, 1 + (56 - width(u"Q")) / 2) << "before the centred Q";
}

TEST_F(EditTest, CentredTextAndColours)
{
    HWND edit = createEdit(kKeyBox, {20, 20, 80, 50}, u"Num");
    RECT client;
    GetClientRect(edit, &client);
    RECT ink = inkIn(edit);
    ASSERT_LT(ink.left, ink.right);
    double centre = (ink.left + ink.right) / 2.0;
    // The ink's centre may lie within 1.5 pixels of the client area's middle.
    EXPECT_NEAR(centre, client.right / 2.0, 1.5);
    EXPECT_EQ(clientPixel(edit, 0, 0), kWhite);
    EXPECT_EQ(clientPixel(edit, client.right - 1, client.bottom - 1), kWhite);

    // The selection shows in the highlight colours only while the box has the focus.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    user::pumpMessages();
    // "Num" is 32 pixels wide, centred in the 56 between the margins.
    ASSERT_EQ(width(u"Num"), 32);
    // 1 + (56 - 32) / 2 = 13, the first pixel of "Num"; its top row is white while the box has no
    // focus.
    int left = 1 + (56 - 32) / 2;
    EXPECT_EQ(clientPixel(edit, left, 1), kWhite);
    focus(edit);
    // With the focus the selection turns the highlight colour, and column 12, just before the
    // text, stays white.
    EXPECT_EQ(clientPixel(edit, left, 1), gdi::toPixel(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(clientPixel(edit, left - 1, 1), kWhite);

    focus(m_top);
    EnableWindow(edit, FALSE);
    user::pumpMessages();
    // Disabled, the box's background is 0xF0F0F0, and the text, measured against it, is still
    // centred.
    std::uint32_t face = 0xF0F0F0;
    EXPECT_EQ(clientPixel(edit, 0, 0), face);
    ink = inkIn(edit, face);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, client.right / 2.0, 1.5);
}

// The text output draws a character the font lacks as its missing-glyph box, control characters too;
// an edit box shows some of them as nothing, taking no room, as Wine's edit box does (the documentation
// says nothing of it): the tab, line breaks, the separators U+001C to U+001F, the delete and the C1
// controls, the soft hyphen and the directional isolates.
TEST_F(EditTest, SomeControlCharactersShowAsNothingAndTheOthersAsTheMissingGlyphBox)
{
    struct Case {
        char16_t c;
        bool nothing;
    } cases[] = {
        {0x09, true},
        {0x0A, true},
        {0x0D, true},
        {0x1C, true},
        {0x1F, true},
        {0x7F, true},
        {0x85, true},
        {0x9F, true},
        {0xAD, true},
        {0x2066, true},
        {0x2069, true},
        {0x01, false},
        {0x08, false},
        {0x0B, false},
        {0x0C, false},
        {0x1B, false},
        {0x2065, false},
        {0xFFFF, false},
    };
    // The ink of "NN" with nothing between, against which each character that shows as nothing is
    // compared.
    HWND twice = createEdit(kKeyBox, {20, 60, 80, 90}, u"NN");
    RECT bare = inkIn(twice);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.c));
        std::u16string one(1, c.c);
        // Each character is first drawn straight onto the popup, in a spare patch filled with the
        // window colour, to show that the text output gives it some ink.
        HDC hdc = GetDC(m_top);
        SelectObject(hdc, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
        RECT spare {200, 150, 240, 180};
        FillRect(hdc, &spare, GetSysColorBrush(COLOR_WINDOW));
        TextOutW(hdc, 205, 155, one.c_str(), 1);
        ReleaseDC(m_top, hdc);
        POINT at = onTop(m_top, 0, 0);
        display::Image drawn = test::toImage(*test::surfaceOf(m_top));
        EXPECT_FALSE(gdi::isEmpty(test::inkBounds(drawn, kWhite, gdi::offset(spare, at.x, at.y))))
            << "the text output draws the box";
        HWND alone = createEdit(kKeyBox, {20, 20, 80, 50}, one.c_str());
        EXPECT_EQ(test::textOf(alone), one);
        // In a box alone, the character must show no ink exactly when it is one of those that show
        // as nothing.
        EXPECT_EQ(gdi::isEmpty(inkIn(alone)), c.nothing) << "the box shows it alone";
        if (c.nothing) {
            // Between two Ns such a character takes no room: the ink is the same as that of "NN".
            HWND between = createEdit(kKeyBox, {20, 60, 80, 90}, (u"N" + one + u"N").c_str());
            EXPECT_TRUE(gdi::operator==(inkIn(between), bare)) << "between two letters it takes no room";
            DestroyWindow(between);
        }
        DestroyWindow(alone);
        user::pumpMessages();
    }
}

TEST_F(EditTest, OddInputIsHarmless)
{
    HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT);
    focus(edit);
    // A lone low half, a high half followed by 0x10000, all bits set, and a high half followed by
    // 'a' are all dropped; only the 'a' goes in.
    for (WPARAM c :
        {WPARAM {0xDC00}, WPARAM {0xD800}, WPARAM {0x10000}, WPARAM {~0ull}, WPARAM {0xD800}, WPARAM {u'a'}})
        SendMessageW(edit, WM_CHAR, c, 0);
    EXPECT_EQ(test::textOf(edit), u"a") << "lone halves of pairs are dropped";
    // A reversed selection of extreme values, a replacement with a null string, and a font handle
    // that names no font.
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(INT_MAX), static_cast<LPARAM>(INT_MIN));
    SendMessageW(edit, EM_REPLACESEL, TRUE, 0);
    SendMessageW(edit, EM_GETSEL, 0, 0);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(reinterpret_cast<HFONT>(0x1234)), TRUE);
    // 100,000 characters far wider than the box; Home, then Shift+End and Backspace, select and
    // delete all of them.
    std::u16string big(100000, u'ж');
    SetWindowTextW(edit, big.c_str());
    pressAndPump({VK_HOME});
    pressAndPump({VK_END, true});
    pressAndPump({VK_BACK});
    EXPECT_EQ(test::textOf(edit), u"");
    SetWindowTextW(edit, big.c_str());
    user::pumpMessages();
    EXPECT_EQ(GetWindowTextLengthW(edit), 100000);

    // A box too small for any text takes none, and one of no size at all still works.
    for (RECT r : {RECT {0, 0, 3, 3}, RECT {0, 0, 0, 0}, RECT {-50, -50, -40, -40}}) {
        HWND tiny = createEdit(kKeyBox, r);
        focus(tiny);
        type(u"abc");
        EXPECT_EQ(test::textOf(tiny), u"");
        m_display.setClipboardText(u"xyz");
        SendMessageW(tiny, WM_PASTE, 0, 0);
        EXPECT_EQ(test::textOf(tiny), u"");
        // Escape is queued but not pumped, so it waits for the menu that WM_CONTEXTMENU with
        // lParam -1 opens and closes it.
        press({VK_ESCAPE}); // for the menu that opens next
        SendMessageW(tiny, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tiny), -1);
        user::pumpMessages();
    }
}

// EM_GETCARETINDEX says where the caret is, which EM_GETSEL does not: at either end of the selection. The box
// tells its parent of a change of its text with EN_CHANGE at once, and accessibility tools of a change of
// its value and of its selection or caret with events they hear at the next message retrieval.
TEST_F(EditTest, TheCaretIndexAndWhatTheBoxTellsAsTheCaretMoves)
{
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::u16string typed;
        LRESULT caret;
        DWORD start, end;
        std::vector<std::string> told;
    };
    const std::string changed = "EN_CHANGE";
    const std::string value = "VALUECHANGE";
    const std::string selection = "TEXTSELECTIONCHANGED";
    // Every move of the caret or of either end of the selection brings one TEXTSELECTIONCHANGED,
    // and a key that moves nothing brings none. A change of the text brings EN_CHANGE, VALUECHANGE
    // and then TEXTSELECTIONCHANGED. With Shift+Right the caret sits at the selection's end (3 of
    // 1..3), and with Shift+Left at its start (3 of 3..5).
    const Case cases[] = {
        {"right", {{VK_RIGHT}}, u"", 1, 1, 1, {selection}},
        {"right and left", {{VK_RIGHT}, {VK_LEFT}}, u"", 0, 0, 0, {selection, selection}},
        {"left at the start: it stays", {{VK_LEFT}}, u"", 0, 0, 0, {}},
        {"right at the end: it stays", {{VK_END}, {VK_RIGHT}}, u"", 5, 5, 5, {selection}},
        {"shift+right twice: at the selection's end", {{VK_RIGHT}, {VK_RIGHT, true}, {VK_RIGHT, true}}, u"",
            3, 1, 3, {selection, selection, selection}},
        {"shift+left twice: at the selection's start", {{VK_END}, {VK_LEFT, true}, {VK_LEFT, true}}, u"", 3,
            3, 5, {selection, selection, selection}},
        {"left with a selection: to its start", {{VK_END}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_LEFT}}, u"",
            3, 3, 3, {selection, selection, selection, selection}},
        {"right with a selection made leftwards: to its end",
            {{VK_END}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_RIGHT}}, u"", 5, 5, 5,
            {selection, selection, selection, selection}},
        {"left with a selection made rightwards: to its start",
            {{VK_RIGHT, true}, {VK_RIGHT, true}, {VK_LEFT}}, u"", 0, 0, 0, {selection, selection, selection}},
        {"typing moves it after the character", {{VK_RIGHT}}, u"x", 2, 2, 2,
            {selection, changed, value, selection}},
        {"backspace at the start: nothing", {{VK_BACK}}, u"", 0, 0, 0, {}},
        {"backspace: the text changes, the caret goes back", {{VK_END}, {VK_BACK}}, u"", 4, 4, 4,
            {selection, changed, value, selection}},
    };
    std::vector<std::string> told;
    // The handler is set once for all the cases and adds the parent's EN_CHANGE to the same list
    // as the events, so their order can be compared.
    m_handler = [&](HWND h, UINT m, WPARAM wParam, LPARAM, LRESULT&) {
        if (h == m_top && m == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
            told.push_back(changed);
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50});
        SetWindowTextW(edit, u"hello");
        focus(edit);
        // The log hears only events in the range from VALUECHANGE to TEXTSELECTIONCHANGED, and
        // only those for this box's client object are kept.
        test::WinEventLog log(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_TEXTSELECTIONCHANGED);
        log.onEvent = [&](const test::HeardEvent& e) {
            if (e.hwnd == edit && e.idObject == OBJID_CLIENT)
                told.push_back(test::eventName(e.event));
        };
        // Clearing after focus() leaves out whatever the focus change itself told.
        told.clear();
        for (const Key& k : c.keys)
            pressAndPump(k);
        if (!c.typed.empty())
            type(c.typed);
        EXPECT_EQ(SendMessageW(edit, EM_GETCARETINDEX, 0, 0), c.caret);
        EXPECT_EQ(selectionOf(edit), std::make_pair(c.start, c.end));
        EXPECT_EQ(told, c.told);
        DestroyWindow(edit);
        user::pumpMessages();
    }
}

// Set-text replaces the text and puts the caret at its start: the parent and the tools are told of both.
TEST_F(EditTest, SetTextTellsOfTheChangeAndMovesTheCaretToTheStart)
{
    HWND edit = createEdit(WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 20, 220, 50});
    SetWindowTextW(edit, u"hello");
    focus(edit);
    pressAndPump({VK_END});
    std::vector<std::string> told;
    m_handler = [&](HWND h, UINT m, WPARAM wParam, LPARAM, LRESULT&) {
        if (h == m_top && m == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
            told.push_back("EN_CHANGE");
        return false;
    };
    test::WinEventLog log(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_TEXTSELECTIONCHANGED);
    log.onEvent = [&](const test::HeardEvent& e) {
        if (e.hwnd == edit && e.idObject == OBJID_CLIENT)
            told.push_back(test::eventName(e.event));
    };
    SetWindowTextW(edit, u"ab");
    // EN_CHANGE is sent within SetWindowTextW. The events come only with the pump, the selection
    // event because the caret moves from 5 to 0.
    EXPECT_EQ(told, std::vector<std::string> {"EN_CHANGE"}) << "the parent at once, the tools not yet";
    user::pumpMessages();
    EXPECT_EQ(told, (std::vector<std::string> {"EN_CHANGE", "VALUECHANGE", "TEXTSELECTIONCHANGED"}));
    EXPECT_EQ(SendMessageW(edit, EM_GETCARETINDEX, 0, 0), 0);
}
