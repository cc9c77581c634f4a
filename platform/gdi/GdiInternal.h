#pragma once

// The drawing services' side for the window system and for tests: contexts on a window's surface, the
// damage drawing leaves, bitmaps from resource data and the count of live objects. Programs and the
// window system's controls see only Gdi.h.

#include "Gdi.h"
#include "Region.h"
#include "Surface.h"

#include <cstddef>
#include <span>

namespace gdi {

// Hooks for the window system: a context drawing on a window's surface, with the window's origin on
// that surface and a clip region in surface coordinates. The surface must outlive the context.
HDC createSurfaceDC(Surface* surface, POINT origin, const Region& clip);
BOOL setSurfaceDC(HDC hdc, Surface* surface, POINT origin, const Region& clip);

// What has changed on a surface context's surface since its damage was last taken (surface
// coordinates), by drawing through any context or by any other writer, emptying it. Fills leave out
// pixels that already had their colour. Empty for a memory context.
Region takeDamage(HDC hdc);

// Loads a bitmap from BMP file data or a packed DIB into a bitmap of the display's format.
// Malformed data gives a null handle.
HBITMAP loadBitmap(std::span<const std::byte> data);

// The surface behind a bitmap, for tests and for the window system; null for a bad handle.
const Surface* bitmapSurface(HBITMAP bitmap);

// Drawing objects alive now: bitmaps, brushes, fonts and contexts, stock objects excluded.
std::size_t liveObjectCount();

} // namespace gdi
