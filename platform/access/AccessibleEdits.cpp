// Edits of an edit box's text from a screen reader or an automation tool: checked against the box as
// the client sees it, carried out at once as the keyboard and the box's context menu make them, and
// answered with what they did, the tree already up to date when the answer goes.

#include "AccessibleIds.h"
#include "Model.h"

#include <algorithm>

namespace a11y {

namespace {

using Kind = AccessibleTextEdit::Kind;

std::u16string textOf(HWND hwnd)
{
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The selection as the box has it, the caret's end last, so that EM_SETSEL puts it back.
std::pair<DWORD, DWORD> selectionOf(HWND hwnd)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    auto caret = static_cast<DWORD>(SendMessageW(hwnd, EM_GETCARETINDEX, 0, 0));
    return caret == start ? std::pair {end, start} : std::pair {start, end};
}

// The box an edit is for, if the client may make it now: an editable entry that takes input, with the
// range inside its text as the client sees it.
HWND boxFor(AccessibleId id, const AccessibleTextEdit& e)
{
    const AccessibleNode* node = usable(id);
    if (!node || node->role != AccessibleRole::Entry || !node->states.has(AccessibleState::Editable))
        return nullptr;
    HWND hwnd = windowOfAccessible(id);
    if (!isClass(hwnd, u"EDIT") || e.start > e.end || e.end > node->text.size())
        return nullptr;
    return hwnd;
}

// What the text becomes when the range is replaced.
std::u16string replaced(
    std::u16string_view text, std::size_t start, std::size_t end, std::u16string_view with)
{
    return std::u16string(text.substr(0, start)) + std::u16string(with) + std::u16string(text.substr(end));
}

// Carries an edit out on the box; true when the text became what the edit asked for. The tree is read
// again before the answer, so that a read that follows it finds the new text.
bool carryOut(HWND hwnd, const AccessibleTextEdit& e, bool wholeText)
{
    std::u16string before = textOf(hwnd);
    auto limit = static_cast<std::size_t>(SendMessageW(hwnd, EM_GETLIMITTEXT, 0, 0));
    bool done = false;
    if (wholeText) {
        // As WM_SETTEXT sets it: refused past the box's limit, or with a null the box would cut it at.
        if (e.text.size() > limit || e.text.find(u'\0') != std::u16string::npos)
            return false;
        SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
        done = textOf(hwnd) == e.text;
    } else if (e.kind == Kind::Copy) {
        // Copied as the box copies a selection, and the selection put back as it was.
        auto [anchor, caret] = selectionOf(hwnd);
        SendMessageW(hwnd, EM_SETSEL, e.start, static_cast<LPARAM>(e.end));
        SendMessageW(hwnd, WM_COPY, 0, 0);
        SendMessageW(hwnd, EM_SETSEL, anchor, static_cast<LPARAM>(caret));
        done = e.end > e.start;
    } else {
        if (e.kind == Kind::Replace
            && (e.text.find(u'\0') != std::u16string::npos
                || before.size() - (e.end - e.start) + e.text.size() > limit))
            return false;
        SendMessageW(hwnd, EM_SETSEL, e.start, static_cast<LPARAM>(e.end));
        switch (e.kind) {
        case Kind::Replace:
            SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(e.text.c_str()));
            done = textOf(hwnd) == replaced(before, e.start, e.end, e.text);
            // What the box's width did not let in whole is not made at all: the box takes back the part
            // it took, as its undo does.
            if (!done && textOf(hwnd) != before)
                SendMessageW(hwnd, EM_UNDO, 0, 0);
            break;
        case Kind::Cut:
        case Kind::Delete:
            SendMessageW(hwnd, e.kind == Kind::Cut ? WM_CUT : WM_CLEAR, 0, 0);
            done = e.end > e.start && textOf(hwnd) == replaced(before, e.start, e.end, u"");
            break;
        case Kind::Paste: {
            // Whatever the clipboard held went in whole, where the range was.
            SendMessageW(hwnd, WM_PASTE, 0, 0);
            std::u16string after = textOf(hwnd);
            std::size_t kept = before.size() - (e.end - e.start);
            done = after.size() > kept && after.compare(0, e.start, before, 0, e.start) == 0
                && after.compare(after.size() - (before.size() - e.end), std::u16string::npos, before, e.end)
                    == 0;
            break;
        }
        case Kind::Select:
            done = true;
            break;
        default:
            break;
        }
    }
    noteChanged(hwnd);
    publishAccessibleChanges();
    return done;
}

} // namespace

bool setAccessibleText(AccessibleId id, std::u16string_view text)
{
    AccessibleTextEdit e;
    e.kind = Kind::Replace;
    e.text = std::u16string(text);
    const AccessibleNode* node = accessibleTree().find(id);
    e.end = node ? node->text.size() : 0;
    HWND hwnd = boxFor(id, e);
    return hwnd && carryOut(hwnd, e, true);
}

bool editAccessibleText(AccessibleId id, const AccessibleTextEdit& edit)
{
    HWND hwnd = boxFor(id, edit);
    return hwnd && carryOut(hwnd, edit, false);
}

} // namespace a11y
