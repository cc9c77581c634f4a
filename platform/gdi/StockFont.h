#pragma once

#include "Font.h"
#include "Gdi.h"

namespace gdi {

// The default GUI font, which a context without a selected font draws with: character height 12 px,
// normal weight. It is a stock object: never counted, and DeleteObject leaves it alone.
HFONT defaultFont();

// The font a handle stands for; the default font for null, stale or stock handles.
const Font& fontFor(HFONT font);

} // namespace gdi
