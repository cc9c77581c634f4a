/*
 * Maps menu handles to objects through two registries. attached() points at the CMenu that owns a
 * handle after Attach, and temporaries() holds objects FromHandle makes for handles nobody owns.
 * Detach removes the owner's entry. A temporary is dropped only when a later FromHandle call finds
 * its menu gone.
 */
#include "CMenu.h"

#include <map>
#include <memory>

namespace {

std::map<HMENU, CMenu*>& attached()
{
    static std::map<HMENU, CMenu*> map;
    return map;
}

// Objects made for handles that no CMenu owns, released once their handle is gone.
std::map<HMENU, std::unique_ptr<CMenu>>& temporaries()
{
    static std::map<HMENU, std::unique_ptr<CMenu>> map;
    return map;
}

} // namespace

CMenu::~CMenu()
{
    if (m_hMenu) {
        // Detached first, so the registry drops its pointer to this object before the menu is
        // destroyed.
        HMENU menu = Detach();
        ::DestroyMenu(menu);
    }
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu || !::IsMenu(hMenu))
        return nullptr;
    if (auto it = attached().find(hMenu); it != attached().end())
        return it->second;
    // Pruned on each lookup of an unattached handle, since nothing else releases temporaries.
    std::erase_if(temporaries(), [](const auto& entry) { return !::IsMenu(entry.first); });
    auto& slot = temporaries()[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu; // not attached: the temporary never destroys the menu
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu || m_hMenu)
        return FALSE;
    m_hMenu = hMenu;
    attached()[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu) {
        auto it = attached().find(menu);
        // Attach overwrites an existing entry, so only an entry that still points at this object
        // is removed.
        if (it != attached().end() && it->second == this)
            attached().erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenuW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(nIDResource)));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}
UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
