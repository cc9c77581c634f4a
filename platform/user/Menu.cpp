// Menus: objects behind checked handles, templates from the resources, and the menu calls.

#include "Menu.h"

#include "Desktop.h"
#include "HandleTable.h"
#include "MenuTracker.h"
#include "Resources.h"

#include <cstring>
#include <span>

namespace user {

namespace {

// One table for all menus, made on first use; handles from it are checked by slot and generation.
HandleTable<Menu, HMENU>& menus()
{
    static HandleTable<Menu, HMENU> table;
    return table;
}

HMENU newMenu(bool popup)
{
    auto [menu, handle] = menus().create();
    menu->handle = handle;
    menu->popup = popup;
    return handle;
}

// Reads a menu template's little-endian words, refusing to read past its end.
class MenuTemplateReader {
public:
    // The size bounds every read, so a short or cut-off template fails instead of reading past its
    // end.
    MenuTemplateReader(const void* start, std::size_t size)
        : m_at(static_cast<const std::byte*>(start))
        , m_left(size)
    { }

    // Low byte first: bytes 0x34, 0x12 give 0x1234.
    bool word(WORD& out)
    {
        if (m_left < 2)
            return false;
        out = static_cast<WORD>(
            std::to_integer<unsigned>(m_at[0]) | (std::to_integer<unsigned>(m_at[1]) << 8));
        m_at += 2;
        m_left -= 2;
        return true;
    }

    // A null-terminated UTF-16 string.
    bool text(std::u16string& out)
    {
        out.clear();
        // Running out of bytes before the terminating zero returns false, and the whole load
        // fails.
        for (WORD c; word(c);) {
            if (c == 0)
                return true;
            out.push_back(static_cast<char16_t>(c));
        }
        return false;
    }

    bool skip(std::size_t bytes)
    {
        if (bytes > m_left)
            return false;
        m_at += bytes;
        m_left -= bytes;
        return true;
    }

private:
    const std::byte* m_at;
    std::size_t m_left;
};

// Each item is a flags word, an id word unless it is a popup, then its text; a popup's own items
// follow at once. Nesting deeper than eight levels is refused. MF_END ends the current level.
bool readItems(MenuTemplateReader& reader, HMENU into, int depth)
{
    if (depth > 8)
        return false;
    for (;;) {
        WORD flags;
        if (!reader.word(flags))
            return false;
        MenuItem item;
        // Only these bits are kept; MF_END and any others are dropped from the stored item.
        item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
        if (!(flags & MF_POPUP)) {
            WORD id;
            if (!reader.word(id))
                return false;
            item.id = id;
        }
        if (!reader.text(item.text))
            return false;
        if (flags & MF_POPUP) {
            item.popup = newMenu(true);
            // Popup items carry id -1, the same value GetMenuItemID reports for them.
            item.id = static_cast<UINT>(-1);
            if (!readItems(reader, item.popup, depth + 1)) {
                // The failed submenu is not yet in into, so it is destroyed here; the caller
                // destroys into with the items already added.
                destroyMenuHandle(item.popup);
                return false;
            }
        } else if (item.id == 0 && item.text.empty()) {
            // An item with id 0 and no text is taken as a separator.
            item.flags |= MF_SEPARATOR;
        }
        findMenu(into)->items.push_back(std::move(item));
        if (flags & MF_END)
            return true;
    }
}

// By position, only this menu's own items count. By command, the search goes depth-first into
// submenus and the first item with that id wins; popup items never match by id.
MenuItem* itemOf(HMENU menu, UINT item, UINT flags)
{
    Menu* m = findMenu(menu);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& i : m->items) {
        if (!(i.flags & MF_POPUP) && i.id == item)
            return &i;
        if (i.popup) {
            if (MenuItem* inner = itemOf(i.popup, item, flags))
                return inner;
        }
    }
    return nullptr;
}

// A menu's items changed: every bar is drawn again, and accessibility tools told that the menus of
// their windows changed, since the platform's own readers read the items afresh each time.
void redrawBarsShowing(HMENU menu)
{
    for (HWND h : desktop().topLevels()) {
        if (Window* w = desktop().find(h); w && w->menu) {
            invalidateNonClient(*w);
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, h, OBJID_MENU, CHILDID_SELF);
        }
    }
    // An open menu is also told, so what is on screen follows the change.
    if (desktop().tracker)
        desktop().tracker->menuChanged(menu);
}

} // namespace

Menu* findMenu(HMENU menu)
{
    return menus().find(menu);
}

bool isMenuHandle(HMENU menu)
{
    return findMenu(menu) != nullptr;
}

void destroyMenuHandle(HMENU menu)
{
    Menu* m = findMenu(menu);
    if (!m)
        return;
    // The items are moved out first because release deletes the Menu object; their submenus are
    // destroyed after it.
    std::vector<MenuItem> items = std::move(m->items);
    menus().release(menu);
    for (MenuItem& item : items) {
        if (item.popup)
            destroyMenuHandle(item.popup);
    }
}

} // namespace user

using user::desktop;
using user::findMenu;

HMENU LoadMenuIndirectW(const MENUTEMPLATEW* menuTemplate)
{
    if (!menuTemplate)
        return nullptr;
    user::MenuTemplateReader reader(menuTemplate, user::templateLength(menuTemplate));
    WORD version = 0;
    WORD offset = 0;
    // The header is a version word, which must be 0, and the number of bytes to skip before the
    // items; an offset of 0 means the items start right after the 4-byte header.
    if (!reader.word(version) || !reader.word(offset) || version != 0 || !reader.skip(offset))
        return nullptr;
    HMENU menu = user::newMenu(false);
    // Destroying the top menu also destroys the submenus already attached to it.
    if (!user::readItems(reader, menu, 0)) {
        user::destroyMenuHandle(menu);
        return nullptr;
    }
    return menu;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    // The menu is the module's: the program's instance, never a null one.
    if (!instance)
        return nullptr;
    // Any step of find, load and lock that gives null makes the result null.
    HRSRC resource = FindResourceW(instance, name, RT_MENU);
    HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
    return data ? LoadMenuIndirectW(LockResource(data)) : nullptr;
}

HMENU CreatePopupMenu()
{
    return user::newMenu(true);
}

// For MF_POPUP, idOrPopup is a menu handle and must name a live menu. Text is ignored for
// separators, and a null text leaves it empty. Nothing is redrawn here.
BOOL AppendMenuW(HMENU menu, UINT flags, std::uintptr_t idOrPopup, LPCWSTR text)
{
    user::Menu* m = findMenu(menu);
    if (!m)
        return FALSE;
    user::MenuItem item;
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        if (!findMenu(item.popup))
            return FALSE;
        item.id = static_cast<UINT>(-1);
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    if (!findMenu(menu))
        return FALSE;
    // A window whose menu this is no longer has one.
    if (user::initialized()) {
        // Windows are cleared only while the window system is running; submenus go with the menu.
        for (HWND h : desktop().topLevels()) {
            if (user::Window* w = desktop().find(h); w && w->menu == menu) {
                w->menu = nullptr;
                NotifyWinEvent(EVENT_OBJECT_REORDER, h, OBJID_MENU, CHILDID_SELF);
            }
        }
    }
    user::destroyMenuHandle(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return findMenu(menu) ? TRUE : FALSE;
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    user::Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    // Only top-level windows have menus.
    if (!w || w->isChild() || (menu && !findMenu(menu)))
        return FALSE;
    RECT oldClient = user::clientRectOf(*w);
    w->menu = menu;
    user::invalidateNonClient(*w);
    NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd, OBJID_MENU, CHILDID_SELF);
    RECT newClient = user::clientRectOf(*w);
    // Adding or removing a bar moves the client area's bottom, e.g. from 300 to 280; only then is
    // the whole window repainted and told its new client size.
    if (oldClient.bottom != newClient.bottom) {
        user::invalidateWindow(*w, nullptr, true, true);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(static_cast<WORD>(newClient.right), static_cast<WORD>(newClient.bottom)));
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    user::Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    return w && !w->isChild() ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd)
{
    user::Window* w = user::initialized() ? desktop().find(hwnd) : nullptr;
    if (!w || !w->menu)
        return FALSE;
    user::invalidateNonClient(*w);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    user::Menu* m = findMenu(menu);
    // Null for a plain item or a position out of range.
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<std::size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu)
{
    user::Menu* m = findMenu(menu);
    // -1 for a handle that is no menu.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    user::Menu* m = findMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const user::MenuItem& item = m->items[static_cast<std::size_t>(position)];
    return item.popup ? static_cast<UINT>(-1) : item.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    user::MenuItem* i = user::itemOf(menu, item, flags);
    if (!i)
        return static_cast<UINT>(-1);
    UINT state = i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_HILITE);
    if (i->popup) {
        int count = GetMenuItemCount(i->popup);
        // The submenu's item count goes in bits 8 and up: a popup with 3 items gives MF_POPUP |
        // 0x300.
        state |= MF_POPUP | (static_cast<UINT>(count) << 8);
    }
    return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags)
{
    user::MenuItem* i = user::itemOf(menu, item, flags);
    if (!i)
        return 0;
    int length = static_cast<int>(i->text.size());
    // Without a buffer the full length is returned, not counting the terminator.
    if (!buffer || size <= 0)
        return length;
    // At most size - 1 units are copied and a terminator always follows: text "Open" with size 3
    // gives "Op" and returns 2.
    int n = std::min(length, size - 1);
    std::memcpy(buffer, i->text.data(), static_cast<std::size_t>(n) * sizeof(char16_t));
    buffer[n] = 0;
    return n;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    user::MenuItem* i = user::itemOf(menu, item, flags);
    if (!i)
        return static_cast<UINT>(-1);
    // Returns the old grayed and disabled bits, or -1 if no item matched; flags both picks the
    // item and gives the new state.
    UINT previous = i->flags & (MF_GRAYED | MF_DISABLED);
    UINT next = flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | next;
    // Bars are redrawn only when the state really changed.
    if (previous != next && user::initialized())
        user::redrawBarsShowing(menu);
    return previous;
}
