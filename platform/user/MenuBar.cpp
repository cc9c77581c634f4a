// Menu bars: the titles laid out along the top of a window, drawn with the loop's selection, found under a
// point; and the text of menu items as bars and popups draw it.

#include "Desktop.h"
#include "Menu.h"
#include "MenuTracker.h"

namespace user {

namespace {

// Space added on each side of a title's text. A title whose text measures 30 pixels takes 30 + 2 *
// 9 = 48 pixels on the bar.
constexpr int kBarItemPadding = 9;

} // namespace

int menuTextWidth(HDC hdc, const std::u16string& text)
{
    SIZE size {0, 0};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Returns a memory context on the screen with the message font selected, for measuring only. The
// caller deletes it with DeleteDC, as layoutMenuBar and openPopup do.
HDC menuMeasuringContext()
{
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, messageFont());
    return hdc;
}

void drawMenuItemText(HDC hdc, const MenuItem& item, RECT r, bool selected, UINT format)
{
    // Grayed or disabled wins over selection, so a disabled item that is highlighted still draws
    // in the gray text colour.
    COLORREF color = GetSysColor(COLOR_MENUTEXT);
    if (item.flags & (MF_GRAYED | MF_DISABLED))
        color = GetSysColor(COLOR_GRAYTEXT);
    else if (selected)
        color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    SetTextColor(hdc, color);
    SetBkMode(hdc, TRANSPARENT);
    DrawTextW(
        hdc, item.text.c_str(), static_cast<int>(item.text.size()), &r, format | DT_SINGLELINE | DT_VCENTER);
}

// Lays the titles out left to right from x = 0, each the full bar height, and stores each rect in
// its item. Nothing wraps, so titles beyond the window's width lie outside the bar that
// drawMenuBar fills.
void layoutMenuBar(Window& w)
{
    Menu* menu = findMenu(w.menu);
    if (!menu)
        return;
    HDC hdc = menuMeasuringContext();
    int x = 0;
    for (MenuItem& item : menu->items) {
        int width = menuTextWidth(hdc, item.text) + 2 * kBarItemPadding;
        item.rect = {x, 0, x + width, menuBarHeight()};
        x += width;
    }
    DeleteDC(hdc);
}

void drawMenuBar(Window& w, HDC hdc)
{
    Menu* menu = findMenu(w.menu);
    if (!menu)
        return;
    // Laid out again on every paint, so the rects follow any change to the items' text.
    layoutMenuBar(w);
    RECT bar {0, 0, w.rect.right - w.rect.left, menuBarHeight()};
    FillRect(hdc, &bar, GetSysColorBrush(COLOR_MENUBAR));
    SelectObject(hdc, messageFont());
    int selected = -1;
    // Only a running menu loop supplies a highlighted title; with none, every title draws
    // unselected.
    if (desktop().tracker)
        selected = desktop().tracker->barSelection(w.handle);
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        bool isSelected = static_cast<int>(i) == selected;
        if (isSelected)
            FillRect(hdc, &item.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        drawMenuItemText(hdc, item, item.rect, isSelected, DT_CENTER);
    }
}

int menuBarItemAt(Window& w, POINT p)
{
    Menu* menu = findMenu(w.menu);
    if (!menu)
        return -1;
    // Laid out again first, so the point is tested against the same rects drawMenuBar paints.
    layoutMenuBar(w);
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (gdi::contains(menu->items[i].rect, p))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace user

using user::desktop;
using user::findMenu;

// Gives an item's rect in screen coordinates. Bar rects are in window coordinates, so they are
// offset by the window's top-left corner: a title at {0,0,48,20} in a window at (100,50) gives
// {100,50,148,70}. Popup rects are offset by the open popup window's origin instead. A menu that
// is neither the window's bar nor the open popup gives FALSE.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect)
{
    user::Menu* m = findMenu(menu);
    if (!m || !rect || position >= m->items.size() || !user::initialized())
        return FALSE;
    RECT origin {0, 0, 0, 0};
    user::Window* w = desktop().find(hwnd);
    // Only a top-level window's own bar is measured this way; a child's menu handle does not count
    // here.
    if (w && !w->isChild() && w->menu == menu) {
        user::layoutMenuBar(*w);
        GetWindowRect(hwnd, &origin);
    } else if (user::MenuTracker* tracker = desktop().tracker; tracker && tracker->openMenu() == menu) {
        GetWindowRect(tracker->popupWindow(), &origin);
    } else {
        return FALSE;
    }
    *rect = gdi::offset(m->items[position].rect, origin.left, origin.top);
    return TRUE;
}
