#pragma once

#include "Font.h"
#include "GdiInternal.h"

namespace gdi {

// The System font, which every new context holds until another font is selected: a bold face in a
// 16-pixel cell whose letters average 8 pixels, so that dialog base units from it are 8 × 16, as the
// platform's at 96 DPI. It is a stock object: never counted, and DeleteObject leaves it alone.
HFONT defaultFont();

// The desktop's font for menus and message boxes: 9 points (character height 12), regular weight. A
// stock object too.
HFONT messageFont();

// The font a handle stands for; the System font for null, stale or stock handles that have none.
const Font& fontFor(HFONT font);

} // namespace gdi
