#pragma once

#include "Desktop.h"
#include "Display.h"
#include "Window.h"

#include <optional>
#include <utility>

namespace user {

// The menu loop: while it runs, every input event goes to the open menu. An open popup is a window of
// its own (of the menu class), owned by the owner's top-level window, never active; points are
// compared on the screen, whichever window an event came to.
class MenuTracker final : public InputFilter {
public:
    MenuTracker(HWND owner, HMENU bar);
    ~MenuTracker();
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    // Runs until an item is chosen or the menu is left; returns the chosen command, or 0. popupAt is
    // in screen coordinates.
    UINT run(int openIndex, POINT popupAt, HMENU popup);

    bool handleEvent(const display::Event& event) override;
    // The title selected on the bar of hwnd, which the loop is for; -1 for another window's.
    int barSelection(HWND hwnd) const { return hwnd == m_owner && m_bar ? m_barIndex : -1; }
    // Paints the open popup into its window's context.
    void drawPopup(HWND popupWindow, HDC hdc);
    // A menu's items changed: the open popup shows them anew if it is that menu.
    void menuChanged(HMENU menu)
    {
        if (menu == m_popup && m_popupWindow)
            InvalidateRect(m_popupWindow, nullptr, FALSE);
    }

    HWND owner() const { return m_owner; }
    // Null for a popup of its own (TrackPopupMenu), which is then the only menu of the loop.
    HMENU bar() const { return m_bar; }
    HWND popupWindow() const { return m_popupWindow; }
    HMENU openMenu() const { return m_popupWindow ? m_popup : nullptr; }
    RECT popupRect() const { return m_popupRect; }
    // Mouse messages posted to the loop's windows, rather than input from the desktop, as a program or
    // an accessibility tool clicks: a press on a title of the bar, a release on an item of the popup
    // (its client coordinates).
    void pressTitle(int index);
    void releaseOnPopup(POINT client);

private:
    static constexpr int kSelectLast = -2;

    Window* ownerTopLevel() const;
    void setBarIndex(int index);
    void openBarPopup(int index, int select);
    void openPopup(HMENU popup, int barIndex, POINT atScreen, int select);
    RECT placePopup(POINT atScreen, SIZE size) const;
    void closePopup();
    void selectItem(int index);
    // Tells the owner, with WM_MENUSELECT, and accessibility tools, with EVENT_OBJECT_FOCUS, of the
    // selection as it is now, if it moved.
    void notifySelection();
    // The selected title and item carry MF_HILITE, as GetMenuState reports them.
    void markSelection();
    void moveItem(int step);
    void choose(int index);
    std::optional<POINT> screenPoint(const display::Event& event) const;
    bool onPopup(POINT screen) const;
    int popupItemAt(POINT screen) const;
    int barTitleAt(POINT screen) const;
    void handleKey(UINT vk);
    void handleMouse(const display::Event& event);

    HWND m_owner;
    HMENU m_bar;
    int m_barIndex = -1;
    HMENU m_popup = nullptr;
    HWND m_popupWindow = nullptr;
    RECT m_popupRect {0, 0, 0, 0}; // screen coordinates
    int m_item = -1;
    bool m_done = false;
    UINT m_chosen = 0;
    bool m_byMouse = false; // the event being handled is the mouse's
    std::pair<HMENU, int> m_notified {nullptr, -1}; // the selection the owner was last told of
    std::pair<HMENU, int> m_markedTitle {nullptr, -1};
    std::pair<HMENU, int> m_markedItem {nullptr, -1};
};

} // namespace user
