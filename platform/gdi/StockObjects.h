#pragma once

// Objects every context starts with, made on first use and never freed: the white brush a new context
// holds, one brush per system colour, and the handle that stands for the default font.

#include "GdiInternal.h"

namespace gdi {

HBRUSH stockWhiteBrush();
// Null for an index with no system colour.
HBRUSH systemColorBrush(int index);
bool isSystemColor(int index);

// What SelectObject hands back for a context that had the default font; selecting it again restores
// the default. It has no Font object behind it: lookupFont gives null for it.
HFONT stockSystemFont();

} // namespace gdi
