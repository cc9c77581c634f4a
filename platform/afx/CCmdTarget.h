#pragma once

#include "MessageMap.h"

// The root of everything that has a message table.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Routes a command (nCode CN_COMMAND) or an update rule (CN_UPDATE_COMMAND_UI, with the CCmdUI) to
    // this object's handler for nID; FALSE when the table has none.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode, CCmdUI* cmdUI);

    // The first entry, in this class's table and then its bases', for the message.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
