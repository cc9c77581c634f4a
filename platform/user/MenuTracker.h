#pragma once

#include "Display.h"
#include "Window.h"

namespace user {

// The menu loop: while it runs, every input event goes to the open menu.
class MenuTracker {
public:
    MenuTracker(HWND owner, HMENU bar);

    // Runs until an item is chosen or the menu is left; returns the chosen command, or 0.
    UINT run(int openIndex, POINT popupAt, HMENU popup);

    bool handleEvent(const display::Event& event);
    int barSelection(HWND hwnd) const;
    void drawPopup(Window& topLevel);

private:
    static constexpr int kSelectLast = -2;

    Window* ownerTopLevel() const;
    void setBarIndex(int index);
    void openBarPopup(int index, int select);
    void openPopup(HMENU popup, int barIndex, POINT at, int select);
    void closePopup();
    void selectItem(int index);
    void moveItem(int step);
    void choose(int index);
    int popupItemAt(POINT p) const;
    void handleKey(UINT vk);
    void handleMouse(const display::Event& event);

    HWND m_owner;
    HMENU m_bar;
    int m_barIndex = -1;
    HMENU m_popup = nullptr;
    RECT m_popupRect {0, 0, 0, 0};
    int m_item = -1;
    bool m_done = false;
    UINT m_chosen = 0;
};

} // namespace user
