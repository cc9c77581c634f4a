/*
 * Looks up message handlers by walking a chain of static tables: GetMessageMap gives the most
 * derived class's table, each table's pfnGetBaseMap leads to its base's, and each table ends at an
 * entry with no handler. OnCmdMsg uses that lookup for WM_COMMAND entries, both to run a command
 * and to say whether an update rule exists.
 */
#include "CCmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    // The root table has no base, so the walk in FindEntry stops after it.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage == message && e->nCode == code && e->nID == id)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode, CCmdUI* cmdUI)
{
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, nCode, nID);
    if (!entry)
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI && !cmdUI)
        return TRUE; // only asking whether a rule exists
    entry->pfn(*this, 0, 0, cmdUI);
    return TRUE;
}
