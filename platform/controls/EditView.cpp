/*
 * Lays out and draws an edit box's single line. TextMeasurer measures strings in one font through
 * its own memory device context; EditView, built afresh for each use, fixes where the text starts
 * from the client width, style and scroll, and from that origin maps positions to x and x to
 * positions, picks the scroll that shows a position, and paints the text in three runs.
 */
#include "EditView.h"

#include "ControlSupport.h"

#include <algorithm>
#include <climits>

namespace controls {

namespace {

// RECT fields are LONG, while text widths here are long long.
LONG clampToLong(long long v)
{
    return static_cast<LONG>(std::clamp<long long>(v, LONG_MIN, LONG_MAX));
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

} // namespace

// The measurer owns this device context and deletes it in the destructor.
TextMeasurer::TextMeasurer(HFONT font)
    : m_hdc(CreateCompatibleDC(nullptr))
{
    SelectObject(m_hdc, font ? font : systemFont());
}

TextMeasurer::~TextMeasurer()
{
    DeleteDC(m_hdc);
}

// GetTextExtentPoint32W takes an int count, so text is measured in pieces of 2^24 units; a piece
// ending on a high surrogate is shortened by one so that pairs stay whole. Without a device
// context the width is 0.
long long TextMeasurer::width(std::u16string_view text) const
{
    // Measured in pieces that an int length can hold; widths add up, so the pieces may be anything.
    constexpr std::size_t kPiece = 1 << 24;
    long long total = 0;
    while (!text.empty() && m_hdc) {
        std::size_t n = std::min(text.size(), kPiece);
        if (n < text.size() && isHighSurrogate(text[n - 1]))
            --n;
        SIZE size {0, 0};
        GetTextExtentPoint32W(m_hdc, text.data(), static_cast<int>(n), &size);
        total += size.cx;
        text.remove_prefix(n);
    }
    return total;
}

int TextMeasurer::lineHeight() const
{
    TEXTMETRICW tm {};
    GetTextMetricsW(m_hdc, &tm);
    // At least 1, so the caret and the selection band never have zero height.
    return std::max<int>(tm.tmHeight, 1);
}

EditView::EditView(HWND hwnd, const EditText& text, HFONT font, long long scroll)
    : m_text(text)
    , m_measurer(font)
    , m_style(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)))
{
    GetClientRect(hwnd, &m_client);
    m_clientWidth = m_client.right;
    m_available = m_clientWidth - 2 * kMargin;
    m_textWidth = m_measurer.width(text.text());
    // With client width 102, available is 100; 60 pixels of centred text start at 1 + 20 = 21.
    if (m_textWidth > m_available)
        m_origin = kMargin - scroll;
    else if (m_style & ES_CENTER)
        m_origin = kMargin + (m_available - m_textWidth) / 2;
    else if (m_style & ES_RIGHT)
        m_origin = kMargin + m_available - m_textWidth;
    else
        m_origin = kMargin;
}

long long EditView::xOf(std::size_t position) const
{
    position = std::min(position, m_text.text().size());
    return m_origin + m_measurer.width(std::u16string_view(m_text.text()).substr(0, position));
}

std::size_t EditView::positionAt(int x, bool nearest) const
{
    long long rel = static_cast<long long>(x) - m_origin;
    const std::u16string& text = m_text.text();
    long long left = 0;
    // A surrogate pair is measured and stepped over as one character.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t units
            = i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]) ? 2 : 1;
        long long w = m_measurer.width(std::u16string_view(text).substr(i, units));
        // Doubling avoids halving the width: with a character at 10 that is 7 wide, x 13 gives 26
        // < 27 and returns it, while x 14 moves on.
        if (nearest ? 2 * rel < 2 * left + w : rel < left + w)
            return i;
        left += w;
        i += units;
    }
    return text.size();
}

long long EditView::scrollToShow(std::size_t position, long long scroll) const
{
    if (!(m_style & ES_AUTOHSCROLL) || m_textWidth <= m_available)
        return 0;
    // at is relative to the text's start, so it is comparable with scroll.
    long long at = xOf(position) - m_origin;
    long long room = std::max<long long>(m_available, 0);
    if (at < scroll)
        scroll = at;
    else if (at > scroll + room)
        scroll = at - room;
    // With 100 available and 300 of text, a caret at 250 and scroll 0 give scroll 150; the clamp
    // keeps the text's end from leaving blank space on the right.
    return std::clamp<long long>(scroll, 0, m_textWidth - room);
}

void EditView::drawRun(HDC hdc, long long x, std::u16string_view run) const
{
    // Runs lying wholly outside the client area are not drawn.
    if (run.empty() || x >= m_clientWidth || x + m_measurer.width(run) <= 0)
        return;
    TextOutW(hdc, static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)), kMargin, run.data(),
        static_cast<int>(std::min<std::size_t>(run.size(), INT_MAX)));
}

void EditView::paint(HDC hdc, bool enabled, bool showSelection) const
{
    FillRect(hdc, &m_client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    SetBkMode(hdc, TRANSPARENT);
    std::u16string_view text(m_text.text());
    std::size_t start = text.size();
    std::size_t end = text.size();
    // Disabled or unfocused, both ends are the text's end: the whole text is the first run and the
    // other two are empty.
    if (enabled && showSelection) {
        start = m_text.selectionStart();
        end = m_text.selectionEnd();
    }
    long long selectionLeft = xOf(start);
    long long selectionRight = xOf(end);
    if (start != end) {
        RECT band {clampToLong(selectionLeft), kMargin, clampToLong(selectionRight),
            kMargin + m_measurer.lineHeight()};
        FillRect(hdc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    COLORREF color = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(hdc, color);
    drawRun(hdc, m_origin, text.substr(0, start));
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    drawRun(hdc, selectionLeft, text.substr(start, end - start));
    SetTextColor(hdc, color);
    drawRun(hdc, selectionRight, text.substr(end));
}

} // namespace controls
