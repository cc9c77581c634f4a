/*
 * Carries one menu item through its update: DoUpdate asks the target to run the item's rule, and
 * Enable sets the item by its position in m_pMenu.
 */
#include "CCmdUI.h"

#include "CCmdTarget.h"
#include "CMenu.h"
#include "MessageMap.h"

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu && m_pMenu->m_hMenu)
        ::EnableMenuItem(
            m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    m_bEnableChanged = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || !pTarget)
        return TRUE;
    // Reset so that only an Enable call made by this update's rule counts.
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged)
        Enable(pTarget->FindEntry(WM_COMMAND, CN_COMMAND, m_nID) ? TRUE : FALSE);
    return handled;
}
