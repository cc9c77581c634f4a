#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace controls {

// The text of a single-line edit box, its selection and its one level of undo, apart from any window.
// Positions count UTF-16 units and never fall inside a surrogate pair. The undo takes back the last
// change, and a run of typing is one change: characters typed one after another where the last one
// went, with nothing else done between them.
class EditText {
public:
    // What an insertion may take: at most maxLength units in all and, with a maximum width, a text no
    // wider than it as measured by width (the widths of the parts of a text add up to its width).
    struct Limits {
        std::size_t maxLength = SIZE_MAX;
        std::optional<long long> maxWidth;
        std::function<long long(std::u16string_view)> width;
    };

    const std::u16string& text() const { return m_text; }
    std::size_t anchor() const { return m_anchor; }
    std::size_t caret() const { return m_caret; }
    std::size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    std::size_t selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    bool allSelected() const { return selectionStart() == 0 && selectionEnd() == m_text.size(); }
    std::u16string_view selectedText() const;

    // Replaces the whole text, empties the undo and puts the caret at the start.
    void setText(std::u16string_view text);
    // Positions past the end are the end.
    void select(std::size_t anchor, std::size_t caret);
    void selectAll() { select(0, m_text.size()); }
    // Moves the caret; extending keeps the anchor, otherwise the selection collapses there.
    void moveCaret(std::size_t position, bool extend);

    // Replaces the selection with as much of the insertion as the limits allow; false if nothing changed.
    // Without undo the undo is emptied.
    bool replaceSelection(std::u16string_view insertion, const Limits& limits, bool undoable = true);
    // What the user types: as replaceSelection, and joined to the run of typing it continues.
    bool type(std::u16string_view insertion, const Limits& limits);
    bool deleteSelection();
    // The selection, or else the character before (backward) or after (forward) the caret.
    bool deleteBackward();
    bool deleteForward();

    bool canUndo() const { return m_undo.has_value(); }
    // Goes back to the text and selection before the last change; undoing again redoes it.
    bool undo();
    void emptyUndo();

    // Neighbouring positions, one character or one word away.
    std::size_t previous(std::size_t position) const;
    std::size_t next(std::size_t position) const;
    std::size_t previousWord(std::size_t position) const;
    std::size_t nextWord(std::size_t position) const;
    // The word, the run of spaces or of punctuation at a position: its start and end.
    std::pair<std::size_t, std::size_t> wordAt(std::size_t position) const;

    // Text as a single-line box takes it from outside: up to the first line break, without control
    // characters.
    static std::u16string singleLine(std::u16string_view text);

private:
    struct State {
        std::u16string text;
        std::size_t anchor = 0;
        std::size_t caret = 0;
    };

    std::size_t snap(std::size_t position) const;
    bool replaceRange(std::size_t start, std::size_t end, std::u16string_view insertion, const Limits& limits,
        bool undoable);
    int kindAt(std::size_t position) const;

    std::u16string m_text;
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    std::optional<State> m_undo;
    std::optional<std::size_t> m_runEnd; // where the run of typing that undo takes back ends
};

} // namespace controls
