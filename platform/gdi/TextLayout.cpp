#include "TextLayout.h"

#include "GdiInternal.h"

#include <algorithm>

namespace gdi {

namespace {

struct MarkedText {
    std::u16string text;
    std::vector<std::size_t> underlined;
};

// "&x" underlines x, "&&" is a literal '&', and a '&' at the very end shows nothing.
MarkedText stripPrefixes(std::u16string_view text)
{
    MarkedText out;
    out.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out.text += text[i];
            continue;
        }
        if (++i == text.size())
            break;
        if (text[i] != u'&')
            out.underlined.push_back(out.text.size());
        out.text += text[i];
    }
    return out;
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

class LineBuilder {
public:
    LineBuilder(const Font& font, const MarkedText& source, std::vector<TextLine>& lines)
        : m_font(font)
        , m_source(source)
        , m_lines(lines)
    { }

    // Emits source[begin, end) as a line, without the spaces it ends with when it was wrapped.
    void emit(std::size_t begin, std::size_t end, bool trimSpaces)
    {
        if (trimSpaces) {
            while (end > begin && m_source.text[end - 1] == u' ')
                --end;
        }
        TextLine line;
        line.text = m_source.text.substr(begin, end - begin);
        line.width = m_font.measure(line.text);
        for (std::size_t mark : m_source.underlined) {
            if (mark >= begin && mark < end)
                line.underlined.push_back(mark - begin);
        }
        m_lines.push_back(std::move(line));
    }

    // Wraps the paragraph source[begin, end) at spaces into lines no wider than maxWidth where possible.
    void wrap(std::size_t begin, std::size_t end, long long maxWidth)
    {
        std::u16string_view text(m_source.text);
        auto wordEnd = [&](std::size_t from) {
            while (from < end && text[from] == u' ')
                ++from;
            while (from < end && text[from] != u' ')
                ++from;
            return from;
        };
        std::size_t start = begin;
        do {
            // The first word always goes on the line, however wide it is.
            std::size_t stop = wordEnd(start);
            long long width = m_font.measure(text.substr(start, stop - start));
            while (stop < end) {
                std::size_t next = wordEnd(stop);
                // Widths add up, so the candidate line is measured one word at a time.
                long long candidate = width + m_font.measure(text.substr(stop, next - stop));
                if (candidate > maxWidth)
                    break;
                width = candidate;
                stop = next;
            }
            emit(start, stop, true);
            start = stop;
            while (start < end && text[start] == u' ')
                ++start;
        } while (start < end);
    }

private:
    const Font& m_font;
    const MarkedText& m_source;
    std::vector<TextLine>& m_lines;
};

} // namespace

std::vector<TextLine> layoutText(const Font& font, std::u16string_view text, UINT format, long long maxWidth)
{
    MarkedText source;
    if (format & DT_NOPREFIX)
        source.text = text;
    else
        source = stripPrefixes(text);

    std::vector<TextLine> lines;
    const std::size_t size = source.text.size();
    if (size == 0)
        return lines;
    LineBuilder builder(font, source, lines);
    if (format & DT_SINGLELINE) {
        builder.emit(0, size, false);
        return lines;
    }
    std::size_t begin = 0;
    while (begin < size) {
        std::size_t end = begin;
        while (end < size && !isLineBreak(source.text[end]))
            ++end;
        if ((format & DT_WORDBREAK) && end > begin)
            builder.wrap(begin, end, maxWidth);
        else
            builder.emit(begin, end, false);
        // A break ends the line before it; only a break with text after it starts another line.
        begin = end;
        if (begin < size)
            begin += source.text.compare(begin, 2, u"\r\n") == 0 ? 2 : 1;
    }
    return lines;
}

} // namespace gdi
