// Menu bars and popup menus: layout, drawing, the menu windows, and the menu loop that runs while one
// is open.

#include "MenuTracker.h"

#include "Desktop.h"
#include "Input.h"
#include "Menu.h"
#include "MessageLoop.h"
#include "Messages.h"
#include "WindowClass.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

namespace user {

namespace {

// Popup geometry in pixels. A 3-pixel frame surrounds the items, each item is 22 high and each
// separator 9, and 28 is added on each side of the widest text. For example, three items and one
// separator give a height of 6 + 3 * 22 + 9 = 81.
constexpr int kPopupFrame = 3;
constexpr int kPopupItemHeight = 22;
constexpr int kPopupSeparatorHeight = 9;
constexpr int kPopupTextLeft = 28;
constexpr int kPopupTextRight = 28;
constexpr int kPopupMinWidth = 120;

// An item can end the loop with its id only if it is not grayed, disabled or a separator. choose
// also turns away items that open a popup.
bool chooseable(const MenuItem& item)
{
    return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

} // namespace

MenuTracker::MenuTracker(HWND owner, HMENU bar)
    : m_owner(owner)
    , m_bar(bar)
{ }

MenuTracker::~MenuTracker()
{
    // Destroys any popup window still open when the tracker goes out of scope.
    closePopup();
}

// Popups are owned by, and may be placed over, the owner's top-level window. This holds even when
// a TrackPopupMenu owner is a child window.
Window* MenuTracker::ownerTopLevel() const
{
    Window* w = desktop().find(m_owner);
    return w ? desktop().topLevelOf(*w) : nullptr;
}

void MenuTracker::setBarIndex(int index)
{
    // Setting the same index again repaints nothing and sends no notification.
    if (index == m_barIndex)
        return;
    m_barIndex = index;
    // The bar is the owner's non-client area; its client area is not touched.
    if (Window* w = desktop().find(m_owner))
        invalidateNonClient(*w);
    notifySelection();
}

// As the platform reports it: a command item by its id, an item that opens a popup by its position, with
// the item's state, MF_HILITE, and MF_MOUSESELECT when the mouse moved the selection; the menu that holds
// the item in lParam.
void MenuTracker::notifySelection()
{
    // The highlight flags are updated first, so a WM_MENUSELECT handler that calls GetMenuState
    // already sees the new selection.
    markSelection();
    // A popup item counts only while one is selected. Otherwise the bar title is reported, for
    // example after Escape closes the popup and leaves its title selected.
    HMENU menu = m_popup && m_item >= 0 ? m_popup : m_bar;
    int position = m_popup && m_item >= 0 ? m_item : m_barIndex;
    Menu* m = findMenu(menu);
    // Nothing is sent when nothing is selected (position -1), or when the selection is the one
    // last reported. This way, repeated mouse moves over one item send a single WM_MENUSELECT.
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()
        || m_notified == std::pair {menu, position})
        return;
    m_notified = {menu, position};
    const MenuItem& item = m->items[static_cast<std::size_t>(position)];
    UINT flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_HILITE;
    if (item.popup)
        flags |= MF_POPUP;
    if (m_byMouse)
        flags |= MF_MOUSESELECT;
    WORD which = item.popup ? static_cast<WORD>(position) : static_cast<WORD>(item.id);
    // Accessibility child ids count from 1, so the first item is child 1.
    if (menu == m_bar)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, m_owner, OBJID_MENU, position + 1);
    else
        NotifyWinEvent(EVENT_OBJECT_FOCUS, m_popupWindow, OBJID_CLIENT, position + 1);
    SendMessageW(
        m_owner, WM_MENUSELECT, MAKEWPARAM(which, static_cast<WORD>(flags)), reinterpret_cast<LPARAM>(menu));
}

void MenuTracker::markSelection()
{
    // Clears MF_HILITE on the previously marked item, sets it on the new one, then remembers the
    // new one. A missing menu or an index of -1 is simply skipped, so clearing needs no new item.
    auto mark = [](std::pair<HMENU, int>& marked, HMENU menu, int index) {
        if (marked == std::pair {menu, index})
            return;
        for (auto [m, i, on] :
            {std::tuple {marked.first, marked.second, false}, std::tuple {menu, index, true}}) {
            Menu* found = findMenu(m);
            if (found && i >= 0 && static_cast<std::size_t>(i) < found->items.size()) {
                UINT& flags = found->items[static_cast<std::size_t>(i)].flags;
                flags = on ? (flags | MF_HILITE) : (flags & ~MF_HILITE);
            }
        }
        marked = {menu, index};
    };
    mark(m_markedTitle, m_bar, m_barIndex);
    // With no popup the pair becomes {nullptr, -1}, which only clears the last highlighted popup
    // item.
    mark(m_markedItem, m_popup, m_popup ? m_item : -1);
}

// Where a popup of that size goes: at the point, moved left or up where it would run off the screen,
// or, on a display that cannot place windows, off its owner's window, over which it is then drawn.
RECT MenuTracker::placePopup(POINT at, SIZE size) const
{
    RECT area {0, 0, 0, 0};
    if (desktop().display().placesWindows()) {
        display::Rect work = desktop().display().workArea();
        area = {work.x, work.y, work.x + work.width, work.y + work.height};
    } else if (Window* top = ownerTopLevel()) {
        GetWindowRect(top->handle, &area);
    }
    // 64-bit arithmetic keeps right - cx from overflowing. Example: with an area 1024 wide and a
    // popup 200 wide at x = 900, x becomes min(900, 824) = 824. A popup wider than the area ends
    // up at area.left because of the max.
    long long x = at.x;
    long long y = at.y;
    // An empty area, with no work area and no owner window, leaves the point as given.
    if (!gdi::isEmpty(area)) {
        x = std::max<long long>(
            area.left, std::min<long long>(x, static_cast<long long>(area.right) - size.cx));
        y = std::max<long long>(
            area.top, std::min<long long>(y, static_cast<long long>(area.bottom) - size.cy));
    }
    // Pinned to half the int range, so any difference between two of the returned coordinates
    // still fits in an int.
    auto pin
        = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
    return {pin(x), pin(y), pin(x + size.cx), pin(y + size.cy)};
}

void MenuTracker::openPopup(HMENU popup, int barIndex, POINT at, int select)
{
    // Only one popup is open at a time: the old one closes and the bar title updates before the
    // new one is announced.
    closePopup();
    setBarIndex(barIndex);
    if (!findMenu(popup))
        return;
    // The owner may change, or even destroy, the menu while handling WM_INITMENUPOPUP, so the menu
    // is looked up again afterwards. The low word of lParam is the bar index, or 0 for a popup
    // that is not on the bar.
    SendMessageW(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
        MAKELPARAM(static_cast<WORD>(std::max(barIndex, 0)), FALSE));
    Menu* menu = findMenu(popup);
    Window* top = ownerTopLevel();
    if (!menu || !top)
        return;
    HDC hdc = menuMeasuringContext();
    int width = kPopupMinWidth;
    int height = 2 * kPopupFrame;
    for (const MenuItem& item : menu->items) {
        // The width is the widest text plus 56, but never less than 120. A widest text of 80 gives
        // 136.
        width = std::max(width, menuTextWidth(hdc, item.text) + kPopupTextLeft + kPopupTextRight);
        height += (item.flags & MF_SEPARATOR) ? kPopupSeparatorHeight : kPopupItemHeight;
    }
    DeleteDC(hdc);
    m_popupRect = placePopup(at, {width, height});
    // Items are laid out in the popup window's client coordinates.
    int itemTop = kPopupFrame;
    for (MenuItem& item : menu->items) {
        int h = (item.flags & MF_SEPARATOR) ? kPopupSeparatorHeight : kPopupItemHeight;
        // Each item spans the popup's width minus the frame on both sides.
        item.rect = {kPopupFrame, itemTop, width - kPopupFrame, itemTop + h};
        itemTop += h;
    }
    m_popup = popup;
    // An out-of-range select leaves no item selected. kSelectLast picks the last item even if it
    // is a separator, and on an empty menu it gives -1.
    m_item = select >= 0 && static_cast<std::size_t>(select) < menu->items.size() ? select : -1;
    if (select == kSelectLast)
        m_item = static_cast<int>(menu->items.size()) - 1;
    m_popupWindow = CreateWindowExW(WS_EX_TOPMOST, kMenuClassName, u"", WS_POPUP, m_popupRect.left,
        m_popupRect.top, width, height, top->handle, nullptr, nullptr, nullptr);
    // Shown without activation: the owner stays active and keeps the focus. The item selected as it opens
    // is told of once the popup is there, its window the one the selection is in.
    if (m_popupWindow) {
        ShowWindow(m_popupWindow, SW_SHOWNA);
        NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, m_popupWindow, OBJID_CLIENT, CHILDID_SELF);
    }
    // Sent after the window exists, so the focus event can name the popup window.
    notifySelection();
}

void MenuTracker::closePopup()
{
    // With nothing open there is nothing to undo, so calling this again, as the destructor does
    // after run, is harmless.
    if (!m_popup && !m_popupWindow)
        return;
    m_popup = nullptr;
    m_item = -1;
    // Clears the popup item's highlight before the menu stops being tracked.
    markSelection();
    // Whatever lay under the popup shows again as it was: its windows do not paint because of it.
    HWND window = std::exchange(m_popupWindow, nullptr);
    if (window) {
        NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, window, OBJID_CLIENT, CHILDID_SELF);
        DestroyWindow(window);
    }
}

void MenuTracker::openBarPopup(int index, int select)
{
    Window* w = desktop().find(m_owner);
    Menu* bar = findMenu(m_bar);
    if (!w || !bar || index < 0 || static_cast<std::size_t>(index) >= bar->items.size())
        return;
    // Laid out first so title.rect is current. The popup opens at the title's bottom-left corner
    // in screen coordinates: a title {48,0,96,20} in a window at (100,50) opens a popup at
    // (148,70).
    layoutMenuBar(*w);
    const MenuItem& title = bar->items[static_cast<std::size_t>(index)];
    // A title with no popup is selected on its own, and any open popup is closed.
    if (!title.popup) {
        closePopup();
        setBarIndex(index);
        return;
    }
    RECT windowRect;
    GetWindowRect(w->handle, &windowRect);
    openPopup(
        title.popup, index, {windowRect.left + title.rect.left, windowRect.top + title.rect.bottom}, select);
}

void MenuTracker::drawPopup(HWND popupWindow, HDC hdc)
{
    Menu* menu = findMenu(m_popup);
    // Paints only the currently open popup window; any other window of the class is left blank.
    if (!menu || popupWindow != m_popupWindow)
        return;
    // The popup is filled and edged with a one-pixel frame in the shadow colour, sized from
    // m_popupRect.
    RECT r {0, 0, m_popupRect.right - m_popupRect.left, m_popupRect.bottom - m_popupRect.top};
    FillRect(hdc, &r, GetSysColorBrush(COLOR_MENU));
    HBRUSH frame = GetSysColorBrush(COLOR_BTNSHADOW);
    RECT edges[] = {{r.left, r.top, r.right, r.top + 1}, {r.left, r.bottom - 1, r.right, r.bottom},
        {r.left, r.top, r.left + 1, r.bottom}, {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges)
        FillRect(hdc, &e, frame);
    SelectObject(hdc, messageFont());
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.flags & MF_SEPARATOR) {
            // A separator is drawn as a one-pixel line across the middle of its slot, with no
            // text.
            int mid = (item.rect.top + item.rect.bottom) / 2;
            RECT line {item.rect.left + 1, mid, item.rect.right - 1, mid + 1};
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            continue;
        }
        bool selected = static_cast<int>(i) == m_item;
        if (selected)
            FillRect(hdc, &item.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Because item.rect.left is kPopupFrame, the text starts kPopupTextLeft pixels from the
        // popup's left edge.
        RECT text {
            item.rect.left + kPopupTextLeft - kPopupFrame, item.rect.top, item.rect.right, item.rect.bottom};
        drawMenuItemText(hdc, item, text, selected, DT_LEFT);
    }
}

void MenuTracker::selectItem(int index)
{
    // Reselecting the current item neither repaints nor notifies.
    if (index == m_item)
        return;
    m_item = index;
    if (m_popupWindow)
        InvalidateRect(m_popupWindow, nullptr, FALSE);
    notifySelection();
}

// Moves the selection one step and wraps around. With nothing selected, it starts at the first
// item going down or the last going up. Separators are skipped, but grayed items are not. Example:
// with 4 items, down from 3 gives 0 and up from 0 gives (0 - 1 + 4) % 4 = 3. After count tries
// with no success, as in a menu of only separators, the selection stays as it was.
void MenuTracker::moveItem(int step)
{
    Menu* menu = findMenu(m_popup);
    if (!menu || menu->items.empty())
        return;
    int count = static_cast<int>(menu->items.size());
    int index = m_item;
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (!(menu->items[static_cast<std::size_t>(index)].flags & MF_SEPARATOR)) {
            selectItem(index);
            return;
        }
    }
}

// Records the item's id and marks the loop done; run returns once the current dispatch ends.
// Out-of-range, disabled, separator or popup items are ignored, and the menu stays open.
void MenuTracker::choose(int index)
{
    Menu* menu = findMenu(m_popup);
    if (!menu || index < 0 || static_cast<std::size_t>(index) >= menu->items.size())
        return;
    const MenuItem& item = menu->items[static_cast<std::size_t>(index)];
    if (!chooseable(item) || item.popup)
        return;
    m_chosen = item.id;
    m_done = true;
}

void MenuTracker::pressTitle(int index)
{
    // Pressing the title whose popup is open closes the menu. Any other title opens its own popup
    // with nothing selected.
    if (m_popup && index == m_barIndex)
        m_done = true;
    else
        openBarPopup(index, -1);
}

void MenuTracker::releaseOnPopup(POINT client)
{
    // Client coordinates are turned into screen coordinates by adding the popup's origin, which is
    // what popupItemAt expects.
    if (m_popupWindow)
        choose(popupItemAt({client.x + m_popupRect.left, client.y + m_popupRect.top}));
}

// A mouse event's point on the screen; none when it came to no window of this program.
std::optional<POINT> MenuTracker::screenPoint(const display::Event& e) const
{
    // The event's position is relative to its window and is added to that window's screen origin.
    // The sum is clamped to the int range.
    Window* w = desktop().byNative(e.window);
    if (!w)
        return std::nullopt;
    RECT windowRect;
    GetWindowRect(w->handle, &windowRect);
    auto pin = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return POINT {pin(static_cast<long long>(windowRect.left) + e.position.x),
        pin(static_cast<long long>(windowRect.top) + e.position.y)};
}

bool MenuTracker::onPopup(POINT screen) const
{
    return m_popupWindow && gdi::contains(m_popupRect, screen);
}

int MenuTracker::popupItemAt(POINT screen) const
{
    Menu* menu = findMenu(m_popup);
    if (!menu || !onPopup(screen))
        return -1;
    POINT p {screen.x - m_popupRect.left, screen.y - m_popupRect.top};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (gdi::contains(menu->items[i].rect, p) && !(menu->items[i].flags & MF_SEPARATOR))
            return static_cast<int>(i);
    }
    return -1;
}

int MenuTracker::barTitleAt(POINT screen) const
{
    Window* top = ownerTopLevel();
    // A point over the popup never counts as a title, even where the popup covers the bar. A loop
    // with no bar (TrackPopupMenu) finds no titles.
    if (!m_bar || !top || onPopup(screen))
        return -1;
    RECT windowRect;
    GetWindowRect(top->handle, &windowRect);
    if (!gdi::contains(windowRect, screen))
        return -1;
    // Converted to window coordinates, in which the bar's rects are laid out.
    return menuBarItemAt(*top, {screen.x - windowRect.left, screen.y - windowRect.top});
}

bool MenuTracker::handleEvent(const display::Event& e)
{
    using display::EventType;
    // Set for every event, so the WM_MENUSELECT it leads to carries MF_MOUSESELECT only for mouse
    // input.
    m_byMouse
        = e.type == EventType::MouseDown || e.type == EventType::MouseUp || e.type == EventType::MouseMove;
    switch (e.type) {
    case EventType::KeyDown:
        handleKey(e.virtualKey);
        return true;
    // Key releases, text and wheel events get true with no action while the menu is open.
    case EventType::KeyUp:
    case EventType::Text:
    case EventType::MouseWheel:
        return true;
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseMove:
        handleMouse(e);
        return true;
    // Losing the focus ends the loop, but this answers false, unlike the events the menu handles.
    case EventType::FocusLost:
        m_done = true;
        return false;
    default:
        return false;
    }
}

void MenuTracker::handleKey(UINT vk)
{
    Menu* bar = findMenu(m_bar);
    int titles = bar ? static_cast<int>(bar->items.size()) : 0;
    switch (vk) {
    case VK_ESCAPE:
        // With a popup open from the bar, Escape only returns to its title, which notifySelection
        // then reports because m_item is -1. With no popup, or with no bar, it leaves the loop.
        if (m_popup && bar) {
            closePopup(); // back to the title on the bar
            notifySelection();
        } else {
            m_done = true;
        }
        break;
    case VK_MENU:
    case VK_F10:
        m_done = true;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (titles > 0) {
            // Wraps around: with 5 titles, Left from 0 gives (0 - 1 + 5) % 5 = 4, and Right from
            // -1 gives 0. While a popup is open, the next title's popup opens with its first item
            // selected.
            int next = (m_barIndex + (vk == VK_RIGHT ? 1 : -1) + titles) % titles;
            if (m_popup)
                openBarPopup(next, 0);
            else
                setBarIndex(next);
        }
        break;
    case VK_DOWN:
    case VK_UP:
        // With no popup open, Down opens the current title's popup on its first item and Up on its
        // last. max treats "no title selected" as the first title.
        if (!m_popup && bar)
            openBarPopup(std::max(m_barIndex, 0), vk == VK_DOWN ? 0 : kSelectLast);
        else
            moveItem(vk == VK_DOWN ? 1 : -1);
        break;
    case VK_RETURN:
        if (!m_popup && bar)
            openBarPopup(std::max(m_barIndex, 0), 0);
        else
            choose(m_item);
        break;
    default:
        break;
    }
}

void MenuTracker::handleMouse(const display::Event& e)
{
    std::optional<POINT> at = screenPoint(e);
    bool inPopup = at && onPopup(*at);
    int title = at ? barTitleAt(*at) : -1;
    int item = at ? popupItemAt(*at) : -1;
    switch (e.type) {
    case display::EventType::MouseMove:
        // Moving onto another title while a popup is open switches to that title's popup. Inside
        // the popup, an item under the point is selected, while a separator keeps the current
        // selection. Outside both the popup and the bar, the selection is cleared.
        if (title >= 0 && m_popup && title != m_barIndex)
            openBarPopup(title, -1);
        else if (m_popup && (item >= 0 || !inPopup))
            selectItem(item);
        break;
    case display::EventType::MouseDown:
        // A press in the menu is a press like any other, and the next one on the menu bar no double
        // click with the press that opened the menu.
        if (at) {
            if (Window* under = desktop().byNative(e.window))
                notePress(inPopup ? m_popupWindow : under->handle, e.button, e.time, *at);
        }
        // A press on a title opens its popup or closes the menu. A press inside the popup does
        // nothing, because choosing happens on release. A press anywhere else ends the loop.
        if (title >= 0) {
            pressTitle(title);
        } else if (!inPopup) {
            m_done = true; // a click outside closes the menu and goes no further
        }
        break;
    case display::EventType::MouseUp:
        // Releasing over no item keeps the menu open, so a click on a title leaves its popup
        // showing.
        if (item >= 0)
            choose(item);
        break;
    default:
        break;
    }
}

UINT MenuTracker::run(int openIndex, POINT popupAt, HMENU popup)
{
    // Makes this tracker the desktop's tracker and input filter for the whole loop. The previous
    // ones are restored on every way out of run.
    struct Install {
        MenuTracker* previous;
        InputFilter* previousFilter;
        explicit Install(MenuTracker* t)
            : previous(desktop().tracker)
            , previousFilter(desktop().inputFilter)
        {
            desktop().tracker = t;
            desktop().inputFilter = t;
        }
        ~Install()
        {
            desktop().tracker = previous;
            desktop().inputFilter = previousFilter;
        }
    } install(this);

    desktop().menuKeyPending = 0;
    // On the window whose menu bar it is, or on the window itself for a popup of its own.
    NotifyWinEvent(EVENT_SYSTEM_MENUSTART, m_owner, m_bar ? OBJID_MENU : OBJID_WINDOW, CHILDID_SELF);
    // wParam is TRUE for a TrackPopupMenu popup and FALSE for a menu bar.
    SendMessageW(m_owner, WM_ENTERMENULOOP, m_bar ? FALSE : TRUE, 0);
    SendMessageW(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(m_bar ? m_bar : popup), 0);
    // A bar's popup opened straight away was opened by a click on its title.
    m_byMouse = !popup && openIndex >= 0;
    // Three ways to start: a popup at the given point, a clicked title's popup opened, or, from
    // the keyboard, the first title selected with nothing open.
    if (popup)
        openPopup(popup, -1, popupAt, -1);
    else if (openIndex >= 0)
        openBarPopup(openIndex, -1);
    else
        setBarIndex(0);

    // The loop ends when an item is chosen, the menu is left, the owner is destroyed, or WM_QUIT
    // arrives; WM_QUIT's code is kept for the desktop.
    while (!m_done && desktop().find(m_owner)) {
        MSG msg;
        nextMessage(msg, nullptr, 0, 0, true, true);
        if (msg.message == WM_QUIT) {
            desktop().quitCode = static_cast<int>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // A loop with no bar ends as soon as its popup is gone, including when the popup never
        // opened.
        if (!m_bar && !m_popup)
            m_done = true;
    }
    // The popup closes first, then the title is cleared, which repaints the bar. markSelection
    // then drops any remaining highlight.
    closePopup();
    setBarIndex(-1);
    markSelection();
    NotifyWinEvent(EVENT_SYSTEM_MENUEND, m_owner, m_bar ? OBJID_MENU : OBJID_WINDOW, CHILDID_SELF);
    // The owner is checked again after each message, since a handler may destroy it.
    if (desktop().find(m_owner)) {
        // The menu has closed.
        SendMessageW(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        if (desktop().find(m_owner))
            SendMessageW(m_owner, WM_EXITMENULOOP, m_bar ? FALSE : TRUE, 0);
    }
    // Returns 0 when the loop ended without a choice.
    return m_chosen;
}

void trackMenuBar(HWND hwnd, bool byKeyboard, int openIndex)
{
    // When a loop is already running, this does nothing. With byKeyboard set, openIndex is ignored
    // and the first title is selected instead.
    Window* w = desktop().find(hwnd);
    // A minimised window shows no menu bar to enter.
    if (!w || !w->menu || w->minimized || desktop().tracker)
        return;
    MenuTracker tracker(hwnd, w->menu);
    UINT chosen = tracker.run(byKeyboard ? -1 : openIndex, {0, 0}, nullptr);
    // The command is posted, not sent, so it is handled after the loop has ended and the tracker
    // is gone. Its id is in the low word with a high word of 0.
    if (chosen && desktop().find(hwnd))
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

} // namespace user

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    using user::desktop;
    if (!user::initialized() || !user::findMenu(menu) || !desktop().find(owner) || desktop().tracker)
        return FALSE;
    user::MenuTracker tracker(owner, nullptr);
    UINT chosen = tracker.run(-1, {x, y}, menu);
    // With TPM_RETURNCMD the chosen id, or 0, is returned and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && !(flags & TPM_NONOTIFY) && desktop().find(owner))
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    // Without TPM_RETURNCMD it tells of success, whether or not an item was chosen.
    return TRUE;
}
