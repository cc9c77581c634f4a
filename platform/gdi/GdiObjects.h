#pragma once

// The objects behind the drawing services' handles, for the code inside platform/gdi. Every handle
// (bitmap, brush, font, context) lives in one checked table: a handle names a slot and that slot's
// generation, so a stale, foreign or wrong-kind handle finds nothing.

#include "Font.h"
#include "GdiInternal.h"
#include "Region.h"
#include "Surface.h"

#include <cstddef>
#include <memory>

namespace gdi {

// A bitmap: 32-bit pixels whatever its nominal format; bitsPerPixel is what GetObject reports. A
// monochrome one (1: a memory context's default bitmap, and those made compatible with a context that
// holds one) keeps only black and white pixels: fills and copies into it convert.
struct Bitmap {
    Surface surface;
    int bitsPerPixel = 32;
    HDC selectedInto = nullptr; // the memory context holding it, if any
    HDC owner = nullptr; // for a context's default bitmap: that context
};

struct Brush {
    COLORREF color = RGB(255, 255, 255);
};

// What a HDC refers to.
struct DeviceContext {
    enum class Kind { Memory, Surface };

    // The drawing target: a memory context's selected bitmap, a surface context's window surface.
    // Never null; may be a 0 x 0 surface.
    Surface* target();
    const Surface* target() const;

    Kind kind = Kind::Memory;
    POINT origin {0, 0}; // logical (0, 0) in surface coordinates
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    HFONT font = nullptr; // null = the default (system) font
    HBRUSH brush = nullptr; // null = the stock white brush
    HBITMAP bitmap = nullptr; // memory contexts: the selected bitmap (at first the default one)
    HBITMAP defaultBitmap = nullptr; // memory contexts: their own 1 x 1 monochrome bitmap
    Surface* surface = nullptr; // surface contexts: the window's surface
    Region clip; // surface contexts: the clip in surface coordinates
};

// Null for a stale, foreign or wrong-kind handle.
DeviceContext* lookupDC(HDC hdc);
Font* lookupFont(HFONT font);
Bitmap* lookupBitmap(HBITMAP bitmap);
Brush* lookupBrush(HBRUSH brush);

// A new counted bitmap of that size, black; null for a size that is not positive or too large.
HBITMAP createBitmap(int width, int height, int bitsPerPixel = 32);

// A new counted font object owning the font; null if the font is null or the object limit is reached.
HFONT registerFont(std::unique_ptr<Font> font);

// Where drawing through the context may touch its target: its clip region in surface coordinates
// intersected with the target's bounds (a memory context's clip is its whole bitmap).
Region effectiveClip(const DeviceContext& dc);

// Fills a rectangle in the context's logical coordinates (right and bottom exclusive, nothing when
// empty) with a colour, clipped as every drawing call is.
void fillRect(DeviceContext& dc, const RECT& rect, COLORREF color);

// The colour a context's fills use with PATCOPY: its selected brush, white by default.
COLORREF brushColor(const DeviceContext& dc);

} // namespace gdi
