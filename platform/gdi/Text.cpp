/*
 * Implements the text calls: creating fonts, setting text and background colours and the
 * background mode, drawing with TextOutW and DrawTextW, and measuring text. Each call looks up its
 * context and fails with null, FALSE, 0 or invalidColor when the handle is unknown. Both drawing
 * calls turn their text into TextLine values and hand each one to drawLine, which takes clip
 * rectangles as written, fills the background cell, draws glyphs through the font and then draws
 * underlines. Coordinates stay in long long, with the context origin added, and are clamped back
 * to LONG only where they are stored or returned.
 */
#include "GdiInternal.h"
#include "GdiObjects.h"
#include "StockFont.h"
#include "TextLayout.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Returned by the colour setters when the context handle is unknown.
constexpr COLORREF invalidColor = 0xFFFFFFFF;
constexpr int defaultCharacterHeight = 12;

LONG clampToLong(long long value)
{
    // Example: 3,000,000,000 becomes INT_MAX, so sums of LONG coordinates stored back into a RECT
    // saturate instead of wrapping.
    return static_cast<LONG>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

long long floorHalf(long long value)
{
    // Rounds toward negative infinity, where plain division rounds toward zero: 5 gives 2 and -5
    // gives -3, so centring moves a line the same way whether its slack is positive or negative.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

bool fitsInt(long long value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

// The text a call names: length -1 reads to the terminating null when allowNullTerminated.
bool textView(LPCWSTR text, int length, bool allowNullTerminated, std::u16string_view& out)
{
    // Only DrawTextW passes allowNullTerminated; for TextOutW and GetTextExtentPoint32W a length
    // of -1 fails at the next check.
    if (length == -1 && allowNullTerminated && text) {
        out = std::u16string_view(text);
        return true;
    }
    // A negative length, or a positive length with no text, fails; a zero length with null text
    // gives an empty view.
    if (length < 0 || (length > 0 && !text))
        return false;
    out = std::u16string_view(text ? text : u"", static_cast<std::size_t>(length));
    return true;
}

// Fills the part of a rectangle in surface coordinates, which may lie anywhere, inside rows' rectangle.
void fillInside(const gdi::PixelRows& rows, long long left, long long top, long long right, long long bottom,
    gdi::Pixel color)
{
    const RECT& r = rows.rect();
    // The rectangle is cut to the announced rows, so fillInside never writes outside what
    // Surface::write handed out.
    long long x0 = std::max<long long>(left, r.left);
    long long y0 = std::max<long long>(top, r.top);
    long long x1 = std::min<long long>(right, r.right);
    long long y1 = std::min<long long>(bottom, r.bottom);
    if (x0 >= x1)
        return;
    for (long long y = y0; y < y1; ++y) {
        // row(y) points at column 0 of the surface, so x0 and x1 index it directly.
        gdi::Pixel* row = rows.row(static_cast<int>(y));
        std::fill(row + x0, row + x1, color);
    }
}

// Draws one line with its top-left at (x, y) in surface coordinates: the background cell in OPAQUE
// mode, the glyphs, and the underlines of its marked characters.
void drawLine(gdi::DeviceContext& dc, gdi::Surface& surface, const gdi::Font& font, long long x, long long y,
    const gdi::TextLine& line, const gdi::Region& clip)
{
    // The cell and the underlines lie in this box, which is also the damage reported for the line:
    // glyphs may reach a little beyond their advances, so it allows half a line's height each side.
    // The font announces its glyphs' own pixels as it draws them.
    long long slack = font.height() / 2 + 1;
    // Example: with font height 16 the slack is 9, so x = 10 and width 50 give a box from 1 to 69
    // across and from y to y + 17 down, then clipped to the surface.
    RECT box = gdi::intersect(RECT {clampToLong(x - slack), clampToLong(y),
                                  clampToLong(x + line.width + slack), clampToLong(y + font.height() + 1)},
        RECT {0, 0, surface.width(), surface.height()});
    for (const RECT& c : clip.rects()) {
        RECT part = gdi::intersect(box, c);
        if (gdi::isEmpty(part))
            continue;
        // This write happens in both background modes, so every line's box counts as damage and
        // loses its plain-colour knowledge even when nothing is filled here.
        gdi::PixelRows rows = surface.write(part);
        // The background is filled before the glyphs are drawn, so the glyphs land on top of the
        // cell.
        if (dc.bkMode == OPAQUE)
            fillInside(rows, x, y, x + line.width, y + font.height(), gdi::toPixel(dc.bkColor));
    }
    // A line starting beyond the int range cannot reach the surface: no text is 2^31 pixels wide.
    if (!fitsInt(x) || !fitsInt(y))
        return;
    gdi::Pixel color = gdi::toPixel(dc.textColor);
    std::u16string_view text(line.text);
    // The font clips its glyphs to the whole clip region itself.
    font.draw(surface, static_cast<int>(x), static_cast<int>(y), text, color, clip);
    long long underlineTop = y + font.ascent() + font.underlineOffset();
    for (std::size_t mark : line.underlined) {
        // A high surrogate followed by a low surrogate is one character, so its underline spans
        // both code units.
        bool pair = mark + 1 < text.size() && text[mark] >= 0xD800 && text[mark] < 0xDC00
            && text[mark + 1] >= 0xDC00 && text[mark + 1] < 0xE000;
        // The underline starts at the measured width of the text before the mark.
        long long left = x + font.measure(text.substr(0, mark));
        long long right = left + font.measure(text.substr(mark, pair ? 2 : 1));
        for (const RECT& c : clip.rects()) {
            RECT part = gdi::intersect(box, c);
            if (!gdi::isEmpty(part))
                fillInside(surface.write(part), left, underlineTop, right,
                    underlineTop + font.underlineThickness(), color);
        }
    }
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    // The height is widened first, so negating LONG's minimum cannot overflow; it is then capped
    // at INT_MAX.
    long long height = font->lfHeight;
    std::unique_ptr<gdi::Font> made;
    if (height < 0)
        made = gdi::Font::createForCharacterHeight(
            static_cast<int>(std::min<long long>(-height, INT_MAX)), font->lfWeight);
    else if (height > 0)
        made = gdi::Font::create(static_cast<int>(height), font->lfWeight);
    else
        made = gdi::Font::createForCharacterHeight(defaultCharacterHeight, font->lfWeight);
    // The registry takes ownership of the font.
    return gdi::registerFont(std::move(made));
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc)
        return invalidColor;
    // The previous colour is returned, as the platform's setters do.
    return std::exchange(dc->textColor, color);
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc)
        return invalidColor;
    return std::exchange(dc->bkColor, color);
}

int SetBkMode(HDC hdc, int mode)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    // Any mode other than TRANSPARENT or OPAQUE fails and leaves the context unchanged.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, mode);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    std::u16string_view view;
    if (!dc || !textView(text, length, false, view))
        return FALSE;
    const gdi::Font& font = gdi::fontFor(dc->font);
    gdi::TextLine line {std::u16string(view), font.measure(view), {}};
    // The origin is added in long long, so a coordinate near the int limits cannot overflow.
    drawLine(*dc, *dc->target(), font, static_cast<long long>(x) + dc->origin.x,
        static_cast<long long>(y) + dc->origin.y, line, gdi::effectiveClip(*dc));
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int length, RECT* rect, UINT format)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    std::u16string_view view;
    if (!dc || !rect || !textView(text, length, true, view))
        return 0;
    const gdi::Font& font = gdi::fontFor(dc->font);
    const long long left = rect->left;
    const long long top = rect->top;
    const long long right = rect->right;
    const long long bottom = rect->bottom;
    // The wrap width is the rectangle's width; it may be zero or negative, in which case each word
    // stands on its own line.
    std::vector<gdi::TextLine> lines = gdi::layoutText(font, view, format, right - left);
    const long long lineHeight = font.height();
    const long long textHeight = lineHeight * static_cast<long long>(lines.size());

    // Measures without drawing: only right and bottom change, and the text height is returned.
    if (format & DT_CALCRECT) {
        long long width = 0;
        for (const gdi::TextLine& line : lines)
            width = std::max<long long>(width, line.width);
        rect->right = clampToLong(left + width);
        rect->bottom = clampToLong(top + textHeight);
        return clampToLong(textHeight);
    }

    long long y = top;
    // Vertical placement applies only to a single line. Example: top 0, bottom 30 and text height
    // 16 give y = 7.
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM)
            y = bottom - textHeight;
        else if (format & DT_VCENTER)
            y = top + floorHalf(bottom - top - textHeight);
    }

    gdi::Region clip = gdi::effectiveClip(*dc);
    // Without DT_NOCLIP, drawing is also kept inside the rectangle, shifted by the origin to
    // surface coordinates.
    if (!(format & DT_NOCLIP)) {
        RECT bounds {clampToLong(left + dc->origin.x), clampToLong(top + dc->origin.y),
            clampToLong(right + dc->origin.x), clampToLong(bottom + dc->origin.y)};
        clip.intersect(bounds);
    }
    gdi::Surface& surface = *dc->target();
    // An empty clip skips drawing, but the height is still returned.
    if (!clip.empty()) {
        long long lineTop = y;
        for (const gdi::TextLine& line : lines) {
            long long x = left;
            if (format & DT_CENTER)
                x = left + floorHalf(right - left - line.width);
            else if (format & DT_RIGHT)
                x = right - line.width;
            drawLine(*dc, surface, font, x + dc->origin.x, lineTop + dc->origin.y, line, clip);
            lineTop += lineHeight;
        }
    }
    // For bottom or centred single lines the result is the distance from top to the bottom of the
    // text: 7 + 16 = 23 in the example above.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return clampToLong(y - top + textHeight);
    return clampToLong(textHeight);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, SIZE* size)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    std::u16string_view view;
    if (!dc || !size || !textView(text, length, false, view))
        return FALSE;
    const gdi::Font& font = gdi::fontFor(dc->font);
    size->cx = font.measure(view);
    // The height is the font's line height, not the glyphs' own extent.
    size->cy = font.height();
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics)
{
    gdi::DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc || !metrics)
        return FALSE;
    const gdi::Font& font = gdi::fontFor(dc->font);
    metrics->tmHeight = font.height();
    metrics->tmAscent = font.ascent();
    metrics->tmDescent = font.descent();
    metrics->tmInternalLeading = font.internalLeading();
    // The face's line gap is zero, so lines follow each other with no external leading.
    metrics->tmExternalLeading = 0;
    metrics->tmAveCharWidth = font.averageCharWidth();
    metrics->tmMaxCharWidth = font.maxCharWidth();
    metrics->tmWeight = font.weight();
    return TRUE;
}
