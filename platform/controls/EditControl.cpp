// The single-line edit box: typing at the caret, selecting by keyboard and mouse, the clipboard, one
// level of undo (a run of typing is one change) and the standard context menu.

#include "ControlSupport.h"
#include "EditText.h"
#include "EditView.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

namespace controls {

namespace {

// Each edit window owns an EditBox, attached at WM_NCCREATE and freed at WM_NCDESTROY. editProc
// hands each message to a small handler that changes the EditText model and then calls changed,
// which rescrolls, moves the caret, repaints, raises accessibility events and, for a child window,
// sends EN_CHANGE to the parent. Layout is never stored: a fresh EditView is built from the
// window's current style, client size and font each time one is needed. After a call that can run
// other code, such as SetFocus, SetCapture, ReleaseCapture or a popup menu, handlers look the box
// up again, because the window may have been destroyed meanwhile.
constexpr std::size_t kDefaultLimit = 32767;
constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

// Ids of the context menu's items: the messages that carry them out.
constexpr UINT kMenuUndo = WM_UNDO;
constexpr UINT kMenuCut = WM_CUT;
constexpr UINT kMenuCopy = WM_COPY;
constexpr UINT kMenuPaste = WM_PASTE;
constexpr UINT kMenuDelete = WM_CLEAR;
// EM_SETSEL needs 0 and -1 as its arguments, so contextMenu sends it apart from the other ids,
// which all take none.
constexpr UINT kMenuSelectAll = EM_SETSEL;

// Per-window state, reached only through boxOf.
struct EditBox {
    EditText model;
    HFONT font = nullptr; // none: the system font
    std::size_t limit = kDefaultLimit;
    long long scroll = 0; // pixels of text scrolled out on the left; only with ES_AUTOHSCROLL
    // True only while a left-button drag holds the mouse capture; button up, capture loss and
    // focus loss all clear it.
    bool dragging = false;
    char16_t pendingHigh = 0; // the first half of a character typed as a surrogate pair
    // changed compares against this pair so that a selection-change event fires only when the
    // anchor or caret really moved.
    std::pair<std::size_t, std::size_t> toldSelection {0, 0}; // the anchor and caret events last told of
};

// May return null; every caller here checks before using it.
EditBox* boxOf(HWND hwnd)
{
    return stateOf<EditBox>(hwnd);
}

// High surrogates are D800–DBFF and low ones DC00–DFFF; a pair of them makes one character.
bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// The view holds a reference to box.model, so it must not outlive the box.
EditView viewOf(HWND hwnd, const EditBox& box)
{
    return EditView(hwnd, box.model, box.font, box.scroll);
}

// After any change of the text or the selection: scroll, caret and picture follow.
void changed(HWND hwnd, EditBox& box, bool textChanged)
{
    // The new scroll is stored before the caret is measured, so the second view below is built
    // with it; a view built earlier would place the caret by the old scroll.
    box.scroll = viewOf(hwnd, box).scrollToShow(box.model.caret(), box.scroll);
    if (GetFocus() == hwnd) {
        long long x = viewOf(hwnd, box).xOf(box.model.caret());
        // Only the focused box has a caret, made in focusGained; x can exceed an int on very long
        // text, hence the clamp.
        SetCaretPos(static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)), EditView::kMargin);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    std::pair selection {box.model.anchor(), box.model.caret()};
    if (textChanged)
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    // When the text is unchanged, exchange records the new pair and returns the old one, so the
    // event fires only on a real move.
    if (textChanged || std::exchange(box.toldSelection, selection) != selection)
        NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, hwnd, OBJID_CLIENT, CHILDID_SELF);
    // A top-level box has no parent to tell, and selection-only changes never send EN_CHANGE.
    if (!textChanged || !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
        return;
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), EN_CHANGE),
        reinterpret_cast<LPARAM>(hwnd));
}

// Typed goes through EditText::type; the other two go through replaceSelection, with the flag
// saying whether the change can be undone.
enum class Insertion { Undoable, NotUndoable, Typed };

void insert(HWND hwnd, EditBox& box, std::u16string_view text, Insertion kind = Insertion::Undoable)
{
    EditView view = viewOf(hwnd, box);
    EditText::Limits limits;
    limits.maxLength = box.limit;
    // Without ES_AUTOHSCROLL the text may not grow wider than the view's available width, so the
    // limits also carry a measuring function in the box's font; with it, only the length limit
    // applies.
    if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_AUTOHSCROLL)) {
        limits.maxWidth = view.available();
        limits.width = [&view](std::u16string_view part) { return view.measurer().width(part); };
    }
    bool done = kind == Insertion::Typed
        ? box.model.type(text, limits)
        : box.model.replaceSelection(text, limits, kind == Insertion::Undoable);
    // The model reports whether it changed anything; when it did not, no events or repaint follow.
    if (done)
        changed(hwnd, box, true);
}

void copy(HWND hwnd, const EditBox& box)
{
    // With no selection the clipboard keeps what it had.
    if (box.model.hasSelection())
        setClipboardText(hwnd, box.model.selectedText());
}

void cut(HWND hwnd, EditBox& box)
{
    // Returning early avoids change events when nothing is selected; the copy goes first, while
    // the selection still exists.
    if (!box.model.hasSelection())
        return;
    copy(hwnd, box);
    box.model.deleteSelection();
    changed(hwnd, box, true);
}

void paste(HWND hwnd, EditBox& box)
{
    // The clipboard text goes through EditText::singleLine and then the same length and width
    // limits as any insertion.
    insert(hwnd, box, EditText::singleLine(clipboardText(hwnd)));
}

void clear(HWND hwnd, EditBox& box)
{
    if (box.model.deleteSelection())
        changed(hwnd, box, true);
}

void undo(HWND hwnd, EditBox& box)
{
    if (box.model.undo())
        changed(hwnd, box, true);
}

// nearest gives the closest boundary between characters, as for a click or drag; otherwise the
// index of the character under x, as for a double click.
std::size_t positionAt(HWND hwnd, const EditBox& box, int x, bool nearest)
{
    return viewOf(hwnd, box).positionAt(x, nearest);
}

void takeFocus(HWND hwnd)
{
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
}

void mouseDown(HWND hwnd, WPARAM keys, LPARAM lParam)
{
    // Taking the focus runs WM_SETFOCUS here and WM_KILLFOCUS elsewhere, which is why the box is
    // fetched only afterwards.
    takeFocus(hwnd);
    EditBox* box = boxOf(hwnd);
    if (!box)
        return;
    std::size_t at = positionAt(hwnd, *box, GET_X_LPARAM(lParam), true);
    // With Shift the anchor stays put, so the click extends the selection.
    box->model.moveCaret(at, (keys & MK_SHIFT) != 0);
    SetCapture(hwnd);
    // SetCapture can run the previous capture holder's code, so the box is fetched again; dragging
    // starts only if the capture was really taken.
    if ((box = boxOf(hwnd))) {
        box->dragging = GetCapture() == hwnd;
        changed(hwnd, *box, false);
    }
}

void mouseMove(HWND hwnd, EditBox& box, LPARAM lParam)
{
    if (!box.dragging)
        return;
    std::size_t at = positionAt(hwnd, box, GET_X_LPARAM(lParam), true);
    // Moves within the same character boundary cause no repaint or events.
    if (at == box.model.caret())
        return;
    box.model.moveCaret(at, true);
    changed(hwnd, box, false);
}

void doubleClick(HWND hwnd, LPARAM lParam)
{
    takeFocus(hwnd);
    EditBox* box = boxOf(hwnd);
    if (!box)
        return;
    // The character under the point, not the nearest boundary, so a click on a letter's right half
    // still picks that letter's word.
    auto [start, end] = box->model.wordAt(positionAt(hwnd, *box, GET_X_LPARAM(lParam), false));
    box->model.select(start, end);
    changed(hwnd, *box, false);
}

// In one line Up and Down act as Left and Right. Without Ctrl or Shift, an existing selection
// collapses to its near edge instead of the caret stepping. Ctrl+Insert copies, Shift+Insert
// pastes and Shift+Delete cuts; editProc still passes the key on to DefWindowProcW afterwards.
void keyDown(HWND hwnd, EditBox& box, UINT vk)
{
    bool shift = GetKeyState(static_cast<int>(VK_SHIFT)) < 0;
    bool ctrl = GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
    EditText& t = box.model;
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        if (ctrl)
            t.moveCaret(t.previousWord(t.caret()), shift);
        else if (t.hasSelection() && !shift)
            t.moveCaret(t.selectionStart(), false);
        else
            t.moveCaret(t.previous(t.caret()), shift);
        changed(hwnd, box, false);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (ctrl)
            t.moveCaret(t.nextWord(t.caret()), shift);
        else if (t.hasSelection() && !shift)
            t.moveCaret(t.selectionEnd(), false);
        else
            t.moveCaret(t.next(t.caret()), shift);
        changed(hwnd, box, false);
        break;
    case VK_HOME:
        t.moveCaret(0, shift);
        changed(hwnd, box, false);
        break;
    case VK_END:
        // The text's size is the position after its last unit.
        t.moveCaret(t.text().size(), shift);
        changed(hwnd, box, false);
        break;
    case VK_DELETE:
        if (shift)
            cut(hwnd, box);
        else if (t.deleteForward())
            changed(hwnd, box, true);
        break;
    case VK_INSERT:
        if (ctrl)
            copy(hwnd, box);
        else if (shift)
            paste(hwnd, box);
        break;
    default:
        break;
    }
}

void character(HWND hwnd, EditBox& box, WPARAM wParam)
{
    // Values above 0xFFFF cannot be one UTF-16 unit and are ignored.
    if (wParam > 0xFFFF)
        return;
    auto c = static_cast<char16_t>(wParam);
    // The pending half is cleared on every character, so a high surrogate followed by anything but
    // a low one is dropped.
    char16_t high = std::exchange(box.pendingHigh, char16_t {0});
    // U+1F600, for example, arrives as D83D then DE00: the first is held, and the second inserts
    // both as one typed change.
    if (high && isLowSurrogate(c)) {
        char16_t pair[] = {high, c};
        insert(hwnd, box, std::u16string_view(pair, 2), Insertion::Typed);
        return;
    }
    switch (c) {
    case 0x08: // Backspace
        if (box.model.deleteBackward())
            changed(hwnd, box, true);
        return;
    case 0x01: // Ctrl+A
        box.model.selectAll();
        changed(hwnd, box, false);
        return;
    case 0x03: // Ctrl+C
        copy(hwnd, box);
        return;
    case 0x18: // Ctrl+X
        cut(hwnd, box);
        return;
    case 0x16: // Ctrl+V
        paste(hwnd, box);
        return;
    case 0x1A: // Ctrl+Z
        undo(hwnd, box);
        return;
    default:
        break;
    }
    // Other control codes, DEL and a low surrogate without its high half are not inserted.
    if (c < 0x20 || c == 0x7F || isLowSurrogate(c))
        return;
    if (isHighSurrogate(c)) {
        box.pendingHigh = c;
        return;
    }
    insert(hwnd, box, std::u16string_view(&c, 1), Insertion::Typed);
}

// The pointers get the full positions, capped at 0xFFFFFFFF; the result packs both into 16-bit
// halves, so -1 is returned when either does not fit. For 3 to 70000 the pointers get 3 and 70000
// and the result is -1.
LRESULT getSelection(const EditBox& box, WPARAM wParam, LPARAM lParam)
{
    auto start = static_cast<DWORD>(std::min<std::size_t>(box.model.selectionStart(), 0xFFFFFFFF));
    auto end = static_cast<DWORD>(std::min<std::size_t>(box.model.selectionEnd(), 0xFFFFFFFF));
    if (auto* out = reinterpret_cast<DWORD*>(wParam))
        *out = start;
    if (auto* out = reinterpret_cast<DWORD*>(lParam))
        *out = end;
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
}

// A negative start removes the selection and leaves the caret where it is; a negative end means
// the end of the text, so 0 and -1 select everything.
void setSelection(HWND hwnd, EditBox& box, WPARAM wParam, LPARAM lParam)
{
    // Both are ints on the platform: -1 arrives in whatever width the parameter has.
    auto start = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    auto end = static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam));
    if (start < 0)
        box.model.moveCaret(box.model.caret(), false);
    else
        box.model.select(static_cast<std::size_t>(start),
            end < 0 ? box.model.text().size() : static_cast<std::size_t>(end));
    changed(hwnd, box, false);
}

// size counts the terminating zero, so at most size - 1 units are copied and the result excludes
// the zero: "hello" into 4 gives "hel" and 3. A null buffer or zero size writes nothing.
LRESULT copyText(const EditBox& box, WPARAM size, LPARAM buffer)
{
    auto* out = reinterpret_cast<char16_t*>(buffer);
    if (!out || size == 0)
        return 0;
    const std::u16string& text = box.model.text();
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

void setFont(HWND hwnd, EditBox& box, HFONT font)
{
    // Only the handle is stored; this file never deletes it.
    box.font = font;
    // Without the focus there is no caret to resize, as focusLost destroyed it.
    if (GetFocus() == hwnd) {
        // The caret takes the new font's height.
        CreateCaret(hwnd, nullptr, 1, TextMeasurer(font).lineHeight());
        ShowCaret(hwnd);
    }
    changed(hwnd, box, false);
}

void focusGained(HWND hwnd, EditBox& box)
{
    // The caret is made before changed, which places it, and shown only once it is in place.
    CreateCaret(hwnd, nullptr, 1, TextMeasurer(box.font).lineHeight());
    changed(hwnd, box, false);
    ShowCaret(hwnd);
}

void focusLost(HWND hwnd, EditBox& box)
{
    box.pendingHigh = 0;
    // ReleaseCapture sends WM_CAPTURECHANGED, which can run code, hence the box is looked up again
    // before clearing dragging.
    if (box.dragging && GetCapture() == hwnd)
        ReleaseCapture();
    if (EditBox* still = boxOf(hwnd))
        still->dragging = false;
    DestroyCaret();
    // Repainting hides the selection, which shows only while focused.
    InvalidateRect(hwnd, nullptr, FALSE);
}

void paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // Erasing may have run anyone's handler, even one that destroyed the box.
    const EditBox* box = boxOf(hwnd);
    if (hdc && box) {
        // The view measures text in its own device context, so painting must select the same font
        // for drawn text to match the measured positions.
        SelectObject(hdc, box->font ? box->font : systemFont());
        // The selection shows only while the box has the focus.
        viewOf(hwnd, *box).paint(hdc, IsWindowEnabled(hwnd) != FALSE, GetFocus() == hwnd);
    }
    EndPaint(hwnd, &ps);
}

void contextMenu(HWND hwnd, LPARAM lParam)
{
    takeFocus(hwnd);
    EditBox* box = boxOf(hwnd);
    if (!box)
        return;
    POINT at {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A menu opened from the keyboard arrives with -1, -1 rather than a point.
    if (at.x == -1 && at.y == -1) {
        // From the keyboard: under the caret, kept inside the box.
        EditView view = viewOf(hwnd, *box);
        long long x = std::clamp<long long>(
            view.xOf(box->model.caret()), 0, std::max<long long>(view.clientWidth(), 0));
        at = {static_cast<LONG>(x), EditView::kMargin + view.lineHeight()};
        ClientToScreen(hwnd, &at);
    }
    const EditText& t = box->model;
    bool selection = t.hasSelection();
    struct Item {
        UINT id;
        const char16_t* text;
        bool enabled;
    };
    const Item items[] = {
        {kMenuUndo, u"Отменить", t.canUndo()},
        {0, nullptr, false},
        {kMenuCut, u"Вырезать", selection},
        {kMenuCopy, u"Копировать", selection},
        {kMenuPaste, u"Вставить", IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE},
        {kMenuDelete, u"Удалить", selection},
        {0, nullptr, false},
        {kMenuSelectAll, u"Выделить все", !t.text().empty() && !t.allSelected()},
    };
    HMENU menu = CreatePopupMenu();
    // Items with no text become separators.
    for (const Item& item : items) {
        if (!item.text)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), item.id, item.text);
    }
    // TPM_RETURNCMD makes the choice come back as the result instead of a WM_COMMAND; 0 means
    // nothing was chosen.
    auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    // The box may have gone while the menu was open.
    if (!chosen || !boxOf(hwnd))
        return;
    // The choice is sent to the box as a message, so it takes the same path as any other sender's.
    if (chosen == kMenuSelectAll)
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
    else
        SendMessageW(hwnd, chosen, 0, 0);
}

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window's initial name becomes the initial text; messages before this one or after
    // WM_NCDESTROY find no box and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto box = std::make_unique<EditBox>();
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName)
            box->model.setText(cs->lpszName);
        attachState(hwnd, std::move(box));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        freeState<EditBox>(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    EditBox* box = boxOf(hwnd);
    if (!box)
        return DefWindowProcW(hwnd, message, wParam, lParam);

    switch (message) {
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<const char16_t*>(lParam);
        box->model.setText(text ? text : u"");
        // A half-typed pair must not join with text typed into the new contents.
        box->pendingHigh = 0;
        changed(hwnd, *box, true);
        return TRUE;
    }
    case WM_GETTEXT:
        return copyText(*box, wParam, lParam);
    case WM_GETTEXTLENGTH:
        // Counted in UTF-16 units, without a terminating zero.
        return static_cast<LRESULT>(box->model.text().size());
    case WM_SETFONT:
        setFont(hwnd, *box, reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(box->font);
    case WM_GETDLGCODE:
        // DLGC_HASSETSEL lets a dialog select the whole text when tabbing into the box.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_GETSEL:
        return getSelection(*box, wParam, lParam);
    case EM_GETCARETINDEX:
        return static_cast<LRESULT>(box->model.caret());
    case EM_SETSEL:
        setSelection(hwnd, *box, wParam, lParam);
        return 0;
    case EM_REPLACESEL: {
        auto* text = reinterpret_cast<const char16_t*>(lParam);
        // A nonzero wParam makes the replacement undoable.
        insert(hwnd, *box, EditText::singleLine(text ? text : u""),
            wParam ? Insertion::Undoable : Insertion::NotUndoable);
        return 0;
    }
    case EM_UNDO:
    case WM_UNDO:
        undo(hwnd, *box);
        return TRUE;
    case EM_CANUNDO:
        return box->model.canUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        box->model.emptyUndo();
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, 0x7FFFFFFE; larger requests are capped at it.
        box->limit = wParam == 0 ? kLargestLimit : std::min<std::size_t>(wParam, kLargestLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(box->limit);
    case WM_CUT:
        cut(hwnd, *box);
        return 0;
    case WM_COPY:
        copy(hwnd, *box);
        return 0;
    case WM_PASTE:
        paste(hwnd, *box);
        return 0;
    case WM_CLEAR:
        clear(hwnd, *box);
        return 0;
    case WM_SETFOCUS:
        focusGained(hwnd, *box);
        return 0;
    case WM_KILLFOCUS:
        focusLost(hwnd, *box);
        return 0;
    case WM_ENABLE:
    case WM_SIZE:
        // The colours depend on being enabled and the available width on the size, so both need a
        // fresh layout.
        changed(hwnd, *box, false);
        return 0;
    case WM_LBUTTONDOWN:
        mouseDown(hwnd, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        mouseMove(hwnd, *box, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (box->dragging && GetCapture() == hwnd)
            ReleaseCapture();
        // ReleaseCapture may have run other code, so the box is fetched again.
        if ((box = boxOf(hwnd)))
            box->dragging = false;
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture ends the drag.
        box->dragging = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        doubleClick(hwnd, lParam);
        return 0;
    case WM_KEYDOWN:
        keyDown(hwnd, *box, static_cast<UINT>(wParam));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
        character(hwnd, *box, wParam);
        return 0;
    case WM_CONTEXTMENU:
        contextMenu(hwnd, lParam);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting fills the background itself
    case WM_PAINT:
        paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerEditClass()
{
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive, and word selection by double click
    // would not happen.
    registerSystemClass(u"EDIT", CS_DBLCLKS, &editProc);
}

} // namespace controls
