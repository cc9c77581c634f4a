/*
 * Every change to the text goes through replaceRange. It trims the insertion to the limits, keeps
 * the earlier text and selection as the single undo state, and leaves the caret collapsed after
 * the inserted part. type joins typing into runs through m_runEnd: that field is set only after
 * typing and is cleared by every selection change, edit or undo. snap keeps positions out of the
 * middle of surrogate pairs. Word movement groups single units into space, word and punctuation
 * runs by kindOf.
 */
#include "EditText.h"

#include <algorithm>

namespace controls {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// Units of the character starting at i: 2 for a surrogate pair.
std::size_t unitsAt(std::u16string_view text, std::size_t i)
{
    // A high surrogate at the very end of the text, or one without a low surrogate after it,
    // counts as one unit.
    return i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]) ? 2 : 1;
}

enum Kind { Space, Word, Punctuation };

Kind kindOf(char16_t c)
{
    // Control characters up to U+0020, the no-break space, U+2000 to U+200A and the ideographic
    // space all count as spaces.
    if (c <= 0x20 || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A))
        return Space;
    bool asciiPunctuation = (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
        || (c >= u'{' && c <= u'~');
    // '_' falls in the range from '[' to '`', so it is tested first; this keeps names like a_b a
    // single word.
    if (c == u'_')
        return Word;
    if (asciiPunctuation || c == 0xAB || c == 0xBB || (c >= 0x2010 && c <= 0x2027))
        return Punctuation;
    return Word;
}

} // namespace

std::u16string_view EditText::selectedText() const
{
    return std::u16string_view(m_text).substr(selectionStart(), selectionEnd() - selectionStart());
}

std::size_t EditText::snap(std::size_t position) const
{
    position = std::min(position, m_text.size());
    // A position between the two halves of a pair moves back to the pair's start. For "a" followed
    // by a pair, position 2 becomes 1.
    if (position > 0 && position < m_text.size() && isHighSurrogate(m_text[position - 1])
        && isLowSurrogate(m_text[position]))
        --position;
    return position;
}

void EditText::setText(std::u16string_view text)
{
    m_text = std::u16string(text);
    m_anchor = m_caret = 0;
    emptyUndo();
}

void EditText::select(std::size_t anchor, std::size_t caret)
{
    m_anchor = snap(anchor);
    m_caret = snap(caret);
    m_runEnd.reset();
}

void EditText::moveCaret(std::size_t position, bool extend)
{
    m_caret = snap(position);
    if (!extend)
        m_anchor = m_caret;
    m_runEnd.reset();
}

bool EditText::replaceSelection(std::u16string_view insertion, const Limits& limits, bool undoable)
{
    return replaceRange(selectionStart(), selectionEnd(), insertion, limits, undoable);
}

bool EditText::type(std::u16string_view insertion, const Limits& limits)
{
    // Typed where the run ended, it joins the run: the undo keeps the state from before the run.
    std::optional<State> runStart;
    // The undo saved before the run's first character is kept here, because replaceSelection
    // overwrites m_undo with the state just before this character.
    if (m_runEnd == m_caret && !hasSelection())
        runStart = m_undo;
    if (!replaceSelection(insertion, limits))
        return false;
    if (runStart)
        m_undo = std::move(runStart);
    m_runEnd = m_caret;
    return true;
}

void EditText::emptyUndo()
{
    m_undo.reset();
    m_runEnd.reset();
}

bool EditText::replaceRange(
    std::size_t start, std::size_t end, std::u16string_view insertion, const Limits& limits, bool undoable)
{
    std::u16string_view before = std::u16string_view(m_text).substr(0, start);
    std::u16string_view after = std::u16string_view(m_text).substr(end);
    std::size_t kept = before.size() + after.size();
    // Room is the number of units the insertion may add. If the kept text is already over
    // maxLength, room is 0 and the call can only delete.
    std::size_t room = limits.maxLength > kept ? limits.maxLength - kept : 0;
    std::optional<long long> widthRoom;
    if (limits.maxWidth && limits.width)
        widthRoom = *limits.maxWidth - limits.width(before) - limits.width(after);

    std::size_t taken = 0;
    while (taken < insertion.size()) {
        std::size_t units = unitsAt(insertion, taken);
        // taken never passes room, so the subtraction cannot wrap. A pair that needs 2 units when
        // only 1 is left stops the loop, so a pair is never split.
        if (units > room - taken)
            break;
        if (widthRoom) {
            long long w = limits.width(insertion.substr(taken, units));
            if (w > *widthRoom)
                break;
            *widthRoom -= w;
        }
        taken += units;
    }
    // The call fails only when nothing is inserted and nothing is removed. A non-empty range is
    // still deleted even when none of the insertion fits.
    if (taken == 0 && start == end)
        return false;

    m_runEnd.reset();
    State previous {m_text, m_anchor, m_caret};
    std::u16string text;
    text.reserve(kept + taken);
    text.append(before).append(insertion.substr(0, taken)).append(after);
    m_text = std::move(text);
    // Replacing 2..5 of "abcdefg" with "XY" gives "abXYfg" with the caret at 4.
    m_anchor = m_caret = start + taken;
    if (undoable)
        m_undo = std::move(previous);
    else
        m_undo.reset();
    return true;
}

bool EditText::deleteSelection()
{
    return hasSelection() && replaceSelection({}, Limits {});
}

bool EditText::deleteBackward()
{
    if (hasSelection())
        return deleteSelection();
    return m_caret > 0 && replaceRange(previous(m_caret), m_caret, {}, Limits {}, true);
}

bool EditText::deleteForward()
{
    if (hasSelection())
        return deleteSelection();
    return m_caret < m_text.size() && replaceRange(m_caret, next(m_caret), {}, Limits {}, true);
}

bool EditText::undo()
{
    m_runEnd.reset();
    if (!m_undo)
        return false;
    State current {m_text, m_anchor, m_caret};
    m_text = std::move(m_undo->text);
    m_anchor = m_undo->anchor;
    m_caret = m_undo->caret;
    // The current state takes the undo's place, so a second undo redoes the change.
    m_undo = std::move(current);
    return true;
}

std::size_t EditText::previous(std::size_t position) const
{
    position = snap(position);
    // One unit back can land on a low surrogate; snap then moves it to the pair's start.
    return position == 0 ? 0 : snap(position - 1);
}

std::size_t EditText::next(std::size_t position) const
{
    position = snap(position);
    return position >= m_text.size() ? m_text.size() : position + unitsAt(m_text, position);
}

int EditText::kindAt(std::size_t position) const
{
    // Only one unit is classified, and surrogate units count as Word.
    return kindOf(m_text[position]);
}

std::size_t EditText::previousWord(std::size_t position) const
{
    position = snap(position);
    // In "ab, cd", starting from 4 skips the space to 3, then the ',' run stops at 2.
    while (position > 0 && kindAt(position - 1) == Space)
        --position;
    if (position == 0)
        return 0;
    int kind = kindAt(position - 1);
    while (position > 0 && kindAt(position - 1) == kind)
        --position;
    return snap(position);
}

std::size_t EditText::nextWord(std::size_t position) const
{
    position = snap(position);
    if (position < m_text.size()) {
        int kind = kindAt(position);
        if (kind != Space) {
            // In "ab, cd", starting from 0 passes "ab" and stops at the ',' at 2, because no space
            // follows "ab".
            while (position < m_text.size() && kindAt(position) == kind)
                ++position;
        }
    }
    while (position < m_text.size() && kindAt(position) == Space)
        ++position;
    return snap(position);
}

std::pair<std::size_t, std::size_t> EditText::wordAt(std::size_t position) const
{
    if (m_text.empty())
        return {0, 0};
    position = snap(position);
    // At the end, the word that ends there.
    std::size_t at = position == m_text.size() ? previous(position) : position;
    int kind = kindAt(at);
    std::size_t start = at;
    while (start > 0 && kindAt(start - 1) == kind)
        --start;
    std::size_t end = at;
    while (end < m_text.size() && kindAt(end) == kind)
        ++end;
    return {snap(start), snap(end)};
}

std::u16string EditText::singleLine(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text) {
        // "ab\tc\nd" becomes "abc": the tab is dropped and the text stops at the line break.
        if (c == u'\r' || c == u'\n')
            break;
        if (c < 0x20 || c == 0x7F)
            continue;
        out.push_back(c);
    }
    return out;
}

} // namespace controls
