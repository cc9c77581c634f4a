/*
 * Makes the main frame window and routes its commands and menu updates. Create registers the
 * library's frame class on first use. Commands that the frame's own tables do not take go on to
 * the application object. As each popup menu opens, the update rule of each of its items is run.
 * Closing destroys the window, and the object deletes itself after its last message.
 */
#include "CFrameWnd.h"

#include "CCmdUI.h"
#include "CMenu.h"
#include "CWinApp.h"

namespace afx {

template <typename T, auto F>
LRESULT initMenuPopupHandler(CCmdTarget& target, WPARAM wParam, LPARAM lParam, CCmdUI*)
{
    // The menu handle comes in wParam; lParam's low word is the popup's position and its high word
    // is nonzero for the window menu, passed on as TRUE.
    checkSignature<T, F, CMenu*, UINT, BOOL>();
    (static_cast<T&>(target).*F)(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
        LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)) ? TRUE : FALSE);
    return 0;
}

} // namespace afx

namespace {

constexpr TCHAR kFrameClass[] = _T("AfxFrameOrView");

// The library's frame class, the program's own: double clicks, redraw on resizing, the arrow cursor,
// the window colour.
bool registerFrameClass()
{
    WNDCLASSW existing;
    // Registered already by an earlier Create, so the class is kept as it is.
    if (::GetClassInfoW(AfxGetInstanceHandle(), kFrameClass, &existing))
        return true;
    WNDCLASSW wc {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The system colour index plus one, as a class background given by colour index requires.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kFrameClass;
    return ::RegisterClassW(&wc) != FALSE;
}

} // namespace

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_INITMENUPOPUP()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, void* pContext)
{
    (void)lpszMenuName;
    (void)pContext;
    if (!lpszClassName) {
        if (!registerFrameClass())
            return FALSE;
        lpszClassName = kFrameClass;
    }
    // The default rectangle leaves position and size to the system (its width would overflow).
    bool byDefault = CRect(rect) == rectDefault;
    int x = rect.left;
    int y = rect.top;
    int width = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
    int height = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    // Every frame gets the sunken client edge.
    return CreateEx(dwExStyle | WS_EX_CLIENTEDGE, lpszClassName, lpszWindowName, dwStyle, x, y, width, height,
        pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, UINT nCode, CCmdUI* cmdUI)
{
    if (CWnd::OnCmdMsg(nID, nCode, cmdUI))
        return TRUE;
    // With no application object, a command the frame does not take stays unhandled.
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(nID, nCode, cmdUI) : FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu)
        return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue; // separators and sub-menus
        // Each update goes through this frame's OnCmdMsg, so the application's rules count too;
        // with m_bAutoMenuEnable, an item with no rule is grayed unless some command handler
        // exists for its ID.
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    // The frame must have been made with new: after its last message it frees itself, so nothing
    // else may delete or use it afterwards.
    delete this;
}
