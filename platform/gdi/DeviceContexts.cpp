// Contexts, selection and deletion of drawing objects, GetObject and compatible bitmaps.

#include "GdiObjects.h"
#include "ObjectTable.h"
#include "StockObjects.h"

#include <cstring>

namespace gdi {

namespace {

// Larger bitmaps are refused rather than risking an allocation the program cannot survive.
constexpr int kMaxBitmapSide = 16384;
// Both limits apply: 16384 x 4096 is exactly 67,108,864 pixels and is accepted, while 16384 x
// 16384 passes the side check but is refused here.
constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

ObjectTable& table()
{
    return ObjectTable::instance();
}

// Every new context starts with the stock white brush selected. The table's add may give null, and
// each caller checks for it.
HDC newContext(DeviceContext dc)
{
    dc.brush = stockWhiteBrush();
    return static_cast<HDC>(table().add(std::move(dc)));
}

// Does nothing for a null or stale handle, so callers may pass a context's unset brush or font.
void adjustSelections(void* handle, int delta)
{
    if (ObjectTable::Entry* e = table().find(handle))
        e->selections += delta;
}

} // namespace

HBITMAP createBitmap(int width, int height, int bitsPerPixel)
{
    // The product is taken in long long, so 16384 x 16384 = 268,435,456 cannot overflow int before
    // it is compared with the pixel limit.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide
        || static_cast<long long>(width) * height > kMaxBitmapPixels)
        return nullptr;
    Bitmap bitmap;
    bitmap.surface = Surface(width, height);
    bitmap.bitsPerPixel = bitsPerPixel;
    return static_cast<HBITMAP>(table().add(std::move(bitmap)));
}

} // namespace gdi

using gdi::Bitmap;
using gdi::DeviceContext;
using gdi::ObjectTable;

// A null hdc is accepted; a non-null one must name a live context. The new context is a memory
// one, the default Kind.
HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc && !gdi::lookupDC(hdc))
        return nullptr;
    HDC dc = gdi::newContext(DeviceContext {});
    if (!dc)
        return nullptr;
    // The default monochrome bitmap belongs to the context: like a stock object it survives
    // DeleteObject and is not counted, and DeleteDC frees it.
    Bitmap mono;
    mono.surface = gdi::Surface(1, 1, 0);
    mono.bitsPerPixel = 1;
    mono.owner = dc;
    mono.selectedInto = dc;
    auto bitmap = static_cast<HBITMAP>(gdi::table().add(std::move(mono), true));
    // If the bitmap cannot be added, the context just created is released, so no context is left
    // without its default bitmap.
    if (!bitmap) {
        gdi::table().release(dc);
        return nullptr;
    }
    DeviceContext* context = gdi::lookupDC(dc);
    context->bitmap = bitmap;
    // bitmap and defaultBitmap start equal. SelectObject changes only bitmap, so DeleteDC can
    // still find and release the default one.
    context->defaultBitmap = bitmap;
    return dc;
}

namespace gdi {

// The context is of Surface kind, so SelectObject refuses bitmaps for it and its clip is applied
// when drawing.
HDC createSurfaceDC(Surface* surface, POINT origin, const Region& clip)
{
    DeviceContext dc;
    dc.kind = DeviceContext::Kind::Surface;
    dc.surface = surface;
    dc.origin = origin;
    dc.clip = clip;
    return newContext(std::move(dc));
}

// Retargets an existing surface context in place, keeping its handle, brush, font and colours. A
// memory context or a bad handle gives FALSE and changes nothing.
BOOL setSurfaceDC(HDC hdc, Surface* surface, POINT origin, const Region& clip)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || dc->kind != DeviceContext::Kind::Surface)
        return FALSE;
    dc->surface = surface;
    dc->origin = origin;
    dc->clip = clip;
    return TRUE;
}

const Surface* bitmapSurface(HBITMAP bitmap)
{
    const Bitmap* b = lookupBitmap(bitmap);
    return b ? &b->surface : nullptr;
}

std::size_t liveObjectCount()
{
    return table().liveCount();
}

} // namespace gdi

int GetClipBox(HDC hdc, RECT* rect)
{
    const DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc || !rect)
        return ERROR;
    const gdi::Surface* target = dc->target();
    // Example: surface 100 x 80, origin (10, 20), clip covering it all gives rect {-10, -20, 90,
    // 60} in logical coordinates. A memory context uses its whole bitmap.
    gdi::Region shown(RECT {0, 0, target->width(), target->height()});
    if (dc->kind == DeviceContext::Kind::Surface)
        shown.intersect(dc->clip);
    *rect = gdi::offset(shown.bounds(), -dc->origin.x, -dc->origin.y);
    // rect has already been written, so it is set even when NULLREGION is returned.
    if (shown.empty())
        return NULLREGION;
    return shown.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc)
        return FALSE;
    // A bitmap the program selected is not freed, only unmarked, so it can be deleted or selected
    // into another context afterwards.
    if (Bitmap* b = gdi::lookupBitmap(dc->bitmap))
        b->selectedInto = nullptr;
    gdi::adjustSelections(dc->brush, -1);
    gdi::adjustSelections(dc->font, -1);
    // Released even while it is the selected bitmap, since it belongs to this context alone.
    gdi::table().release(dc->defaultBitmap);
    gdi::table().release(hdc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    DeviceContext* dc = gdi::lookupDC(hdc);
    ObjectTable::Entry* entry = gdi::table().find(object);
    if (!dc || !entry)
        return nullptr;

    // Only memory contexts take bitmaps. Reselecting the same bitmap returns it unchanged; a
    // bitmap held by another context, or another context's default bitmap, is refused.
    if (auto* bitmap = std::get_if<Bitmap>(&entry->object)) {
        if (dc->kind != DeviceContext::Kind::Memory)
            return nullptr;
        if (bitmap->selectedInto == hdc)
            return object;
        if (bitmap->selectedInto || (bitmap->owner && bitmap->owner != hdc))
            return nullptr;
        HBITMAP previous = dc->bitmap;
        if (Bitmap* old = gdi::lookupBitmap(previous))
            old->selectedInto = nullptr;
        bitmap->selectedInto = hdc;
        dc->bitmap = static_cast<HBITMAP>(object);
        return previous;
    }
    if (std::holds_alternative<gdi::Brush>(entry->object)) {
        // A null brush field is reported as the stock white brush handle, so the caller can select
        // it back.
        HBRUSH previous = dc->brush ? dc->brush : gdi::stockWhiteBrush();
        gdi::adjustSelections(dc->brush, -1);
        ++entry->selections;
        dc->brush = static_cast<HBRUSH>(object);
        return previous;
    }
    if (std::holds_alternative<gdi::FontObject>(entry->object)) {
        HFONT previous = dc->font ? dc->font : gdi::stockSystemFont();
        gdi::adjustSelections(dc->font, -1);
        HFONT font = static_cast<HFONT>(object);
        // The stock system font is stored as null and not counted, which matches the
        // null-means-default rule for font.
        if (font == gdi::stockSystemFont()) {
            dc->font = nullptr;
        } else {
            ++entry->selections;
            dc->font = font;
        }
        return previous;
    }
    return nullptr; // a context cannot be selected
}

// Any object selected into a context, brushes and fonts as well as bitmaps, refuses deletion: the
// platform documents FALSE for a handle "currently selected into a DC".
BOOL DeleteObject(HGDIOBJ object)
{
    ObjectTable::Entry* entry = gdi::table().find(object);
    // Contexts are freed only through DeleteDC.
    if (!entry || std::holds_alternative<DeviceContext>(entry->object))
        return FALSE;
    if (auto* bitmap = std::get_if<Bitmap>(&entry->object)) {
        if (bitmap->selectedInto)
            return FALSE;
    } else if (entry->selections > 0) {
        return FALSE;
    }
    // Stock entries, including contexts' default bitmaps, report success without being released.
    // The selection checks above still run first, so a selected default bitmap gives FALSE.
    if (entry->stock)
        return TRUE;
    gdi::table().release(object);
    return TRUE;
}

// Only bitmaps are described. A null out returns the size needed; a buffer smaller than BITMAP
// returns 0 and writes nothing.
int GetObjectW(HGDIOBJ object, int size, void* out)
{
    const Bitmap* bitmap = gdi::table().find<Bitmap>(object);
    if (!bitmap)
        return 0;
    constexpr int kSize = static_cast<int>(sizeof(BITMAP));
    if (!out)
        return kSize;
    if (size < kSize)
        return 0;
    long long rowBits = static_cast<long long>(bitmap->surface.width()) * bitmap->bitsPerPixel;
    BITMAP info {};
    info.bmType = OBJ_BITMAP_TYPE;
    info.bmWidth = bitmap->surface.width();
    info.bmHeight = bitmap->surface.height();
    // Rows are rounded up to whole 16-bit words. Width 10 at 1 bpp is 10 bits, giving (10 + 15) /
    // 16 * 2 = 2 bytes. Width 3 at 32 bpp is 96 bits, giving 12 bytes.
    info.bmWidthBytes = static_cast<LONG>((rowBits + 15) / 16 * 2);
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
    info.bmBits = nullptr;
    std::memcpy(out, &info, sizeof info);
    return kSize;
}

// A compatible bitmap has the format of the context's device: a window's colour, or for a memory
// context that of the bitmap it holds, monochrome while that is still its default one, as documented.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    DeviceContext* dc = gdi::lookupDC(hdc);
    if (!dc)
        return nullptr;
    // Surface contexts, and memory contexts whose bitmap handle no longer resolves, get 32 bits
    // per pixel.
    int bitsPerPixel = 32;
    if (dc->kind == DeviceContext::Kind::Memory) {
        if (const Bitmap* selected = gdi::lookupBitmap(dc->bitmap))
            bitsPerPixel = selected->bitsPerPixel;
    }
    return gdi::createBitmap(width, height, bitsPerPixel);
}
