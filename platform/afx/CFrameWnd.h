#pragma once

#include "CWnd.h"

class CMenu;

// A frame window: the application's main window, with a menu bar and no view.
class CFrameWnd : public CWnd {
public:
    static const CRect rectDefault; // the system chooses position and size

    CFrameWnd() = default;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
        DWORD dwExStyle = 0, void* pContext = nullptr);

    BOOL OnCmdMsg(UINT nID, UINT nCode, CCmdUI* cmdUI) override;

    // Runs the update rule of every item of a popup as it opens.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnClose();

    BOOL m_bAutoMenuEnable = TRUE;

protected:
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};

namespace afx {

template <typename T, auto F>
LRESULT initMenuPopupHandler(CCmdTarget& target, WPARAM wParam, LPARAM lParam, CCmdUI*);

} // namespace afx

#define ON_WM_INITMENUPOPUP()                                                                                \
    {WM_INITMENUPOPUP, 0, 0, &afx::initMenuPopupHandler<ThisClass, &ThisClass::OnInitMenuPopup>},
