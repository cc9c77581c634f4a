#include "StockObjects.h"

#include "ObjectTable.h"

#include <array>

namespace gdi {

namespace {

constexpr int kSystemColorCount = COLOR_MENUBAR + 1;
// Index 25 has no colour on current versions of the platform.
constexpr int kUnusedSystemColor = 25;

// The current theme's defaults.
constexpr std::array<COLORREF, kSystemColorCount> kSystemColors {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0), // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0), // COLOR_MENUTEXT
    RGB(0, 0, 0), // COLOR_WINDOWTEXT
    RGB(0, 0, 0), // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 120, 215), // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0), // COLOR_BTNTEXT
    RGB(0, 0, 0), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0), // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0), // unused
    RGB(0, 102, 204), // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215), // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

HBRUSH makeStockBrush(COLORREF color)
{
    return static_cast<HBRUSH>(ObjectTable::instance().add(Brush {color}, true));
}

} // namespace

bool isSystemColor(int index)
{
    return index >= 0 && index < kSystemColorCount && index != kUnusedSystemColor;
}

HBRUSH stockWhiteBrush()
{
    static HBRUSH brush = makeStockBrush(RGB(255, 255, 255));
    return brush;
}

HBRUSH systemColorBrush(int index)
{
    static const std::array<HBRUSH, kSystemColorCount> brushes = [] {
        std::array<HBRUSH, kSystemColorCount> made {};
        for (int i = 0; i < kSystemColorCount; ++i) {
            if (isSystemColor(i))
                made[static_cast<std::size_t>(i)]
                    = makeStockBrush(kSystemColors[static_cast<std::size_t>(i)]);
        }
        return made;
    }();
    return isSystemColor(index) ? brushes[static_cast<std::size_t>(index)] : nullptr;
}

HFONT stockSystemFont()
{
    static HFONT font = static_cast<HFONT>(ObjectTable::instance().add(FontObject {}, true));
    return font;
}

} // namespace gdi

DWORD GetSysColor(int index)
{
    return gdi::isSystemColor(index) ? gdi::kSystemColors[static_cast<std::size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    return gdi::systemColorBrush(index);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    // The top byte of a COLORREF selects palette modes this program does not have; only RGB counts.
    return static_cast<HBRUSH>(gdi::ObjectTable::instance().add(gdi::Brush {color & 0x00FFFFFF}));
}
