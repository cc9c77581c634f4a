/*
 * Resolves handles to objects through the shared ObjectTable; each lookup gives null for a stale
 * handle or one of another kind. DeviceContext::target falls back to a static 0 x 0 surface, so
 * callers never get null. effectiveClip and brushColor work out what drawing uses when a context
 * has no clip or no valid brush.
 */
#include "GdiObjects.h"

#include "ObjectTable.h"

namespace gdi {

namespace {

Surface& emptySurface()
{
    static Surface empty;
    return empty;
}

} // namespace

Surface* DeviceContext::target()
{
    // A surface context whose surface pointer is null also draws on the empty surface.
    if (kind == Kind::Surface)
        return surface ? surface : &emptySurface();
    Bitmap* b = lookupBitmap(bitmap);
    return b ? &b->surface : &emptySurface();
}

const Surface* DeviceContext::target() const
{
    // The const overload reuses the non-const lookup, which does not change the context.
    return const_cast<DeviceContext*>(this)->target();
}

DeviceContext* lookupDC(HDC hdc)
{
    return ObjectTable::instance().find<DeviceContext>(hdc);
}

Font* lookupFont(HFONT font)
{
    FontObject* f = ObjectTable::instance().find<FontObject>(font);
    return f ? f->font.get() : nullptr;
}

Bitmap* lookupBitmap(HBITMAP bitmap)
{
    return ObjectTable::instance().find<Bitmap>(bitmap);
}

Brush* lookupBrush(HBRUSH brush)
{
    return ObjectTable::instance().find<Brush>(brush);
}

HFONT registerFont(std::unique_ptr<Font> font)
{
    if (!font)
        return nullptr;
    return static_cast<HFONT>(ObjectTable::instance().add(FontObject {std::move(font)}));
}

Region effectiveClip(const DeviceContext& dc)
{
    const Surface* s = dc.target();
    Region bounds(RECT {0, 0, s->width(), s->height()});
    // A memory context's clip field is ignored; it may draw anywhere on its bitmap.
    if (dc.kind == DeviceContext::Kind::Memory)
        return bounds;
    Region clip = dc.clip;
    clip.intersect(bounds);
    return clip;
}

COLORREF brushColor(const DeviceContext& dc)
{
    Brush* b = lookupBrush(dc.brush);
    return b ? b->color : RGB(255, 255, 255);
}

} // namespace gdi
