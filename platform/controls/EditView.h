#pragma once

#include "EditText.h"
#include "User.h"

#include <cstddef>
#include <string_view>

namespace controls {

// Measures text in one font; a font that is no longer valid measures as the system font.
class TextMeasurer {
public:
    explicit TextMeasurer(HFONT font);
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    long long width(std::u16string_view text) const;
    int lineHeight() const;

private:
    HDC m_hdc;
};

// Where an edit box's one line of text lies in its client area: for drawing it, placing the caret and
// finding the character under the mouse. Text that fits is aligned as the style says; text that does
// not starts at the left margin, less what is scrolled out.
class EditView {
public:
    // Between the client area's edge and the text, on the left, the right and at the top.
    static constexpr int kMargin = 1;

    EditView(HWND hwnd, const EditText& text, HFONT font, long long scroll);

    const TextMeasurer& measurer() const { return m_measurer; }
    long long available() const { return m_available; } // the width text may take
    long long clientWidth() const { return m_clientWidth; }
    int lineHeight() const { return m_measurer.lineHeight(); }
    long long xOf(std::size_t position) const;
    // The nearest boundary between characters, or the character under the point.
    std::size_t positionAt(int x, bool nearest) const;
    // How far to scroll so that a position shows; 0 when the box does not scroll or the text fits.
    long long scrollToShow(std::size_t position, long long scroll) const;

    void paint(HDC hdc, bool enabled, bool showSelection) const;

private:
    void drawRun(HDC hdc, long long x, std::u16string_view run) const;

    const EditText& m_text;
    TextMeasurer m_measurer;
    DWORD m_style;
    RECT m_client {0, 0, 0, 0};
    long long m_clientWidth = 0;
    long long m_available = 0;
    long long m_textWidth = 0;
    long long m_origin = 0; // x of the first character
};

} // namespace controls
