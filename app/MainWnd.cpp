/*
 * Runs the game's main frame window. The message map sends menu commands, menu-state queries, key
 * presses and paints to their handlers. Two int flags decide whether New Game and End Game are
 * enabled; the handlers change them and then call RefreshMenuItem so the menu shows the change at
 * once. A new game sets the bindings, rebuilds the panel and replaces the tank. A key press that
 * matches a binding marks a move on the tank and repaints.
 */
#include "MainWnd.h"

#include "Button.h"
#include "Edit.h"
#include "KeyText.h"
#include "ResourceIds.h"
#include "Tank.h"

BEGIN_MESSAGE_MAP(CMainWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_HELP_ABOUT, &CMainWnd::OnAbout)
    ON_COMMAND(ID_GAME_NEW, &CMainWnd::OnNewGame)
    ON_COMMAND(ID_GAME_EXIT, &CMainWnd::OnExit)
    ON_COMMAND(ID_GAME_END, &CMainWnd::OnEndGame)
    ON_UPDATE_COMMAND_UI(ID_GAME_NEW, &CMainWnd::OnUpdateNewGame)
    ON_UPDATE_COMMAND_UI(ID_GAME_END, &CMainWnd::OnUpdateEndGame)
    ON_WM_KEYDOWN()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CMainWnd::CMainWnd()
{
    // Create runs OnCreate, which loads and attaches the menu, before the fields below are set.
    Create(nullptr, _T("Brantor"), WS_OVERLAPPEDWINDOW, rectDefault, nullptr, nullptr, 0, nullptr);
    // Nothing that runs while the window is being created reads these.
    m_leftKeyEdit = nullptr;
    m_upKeyEdit = nullptr;
    m_rightKeyEdit = nullptr;
    m_downKeyEdit = nullptr;
    m_leftButton = nullptr;
    m_upButton = nullptr;
    m_rightButton = nullptr;
    m_downButton = nullptr;
    m_startButton = nullptr;
    m_tank = nullptr;
    m_newGameEnabled = 1;
    m_endGameEnabled = 0;
    m_gameRunning = 0;
    UpdateWindow();
}

CMainWnd::~CMainWnd()
{
    DeletePanel();
    delete m_tank;
}

int CMainWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_menu.LoadMenu(IDR_MAINMENU);
    SetMenu(&m_menu);
    return 0;
}

void CMainWnd::OnUpdateNewGame(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_newGameEnabled ? TRUE : FALSE);
}

void CMainWnd::OnUpdateEndGame(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_endGameEnabled ? TRUE : FALSE);
}

// Builds a CCmdUI for the item and lets DoUpdate route it to its ON_UPDATE_COMMAND_UI handler;
// with TRUE, an item that has no handler is disabled.
void CMainWnd::RefreshMenuItem(int position)
{
    CCmdUI cmdUI;
    cmdUI.m_pMenu = m_menu.GetSubMenu(0);
    cmdUI.m_nIndex = static_cast<UINT>(position);
    cmdUI.m_nID = cmdUI.m_pMenu->GetMenuItemID(position);
    cmdUI.m_nIndexMax = static_cast<UINT>(cmdUI.m_pMenu->GetMenuItemCount());
    cmdUI.DoUpdate(this, TRUE);
}

void CMainWnd::OnNewGame()
{
    m_keys[0] = _T("A");
    m_keys[1] = _T("S");
    m_keys[2] = _T("D");
    m_keys[3] = _T("W");
    BuildPanel();
    CRect clientRect;
    GetClientRect(&clientRect);
    CClientDC dc(this);
    delete m_tank;
    // MakeTank gets the client rectangle and a context of this window; the previous tank is
    // deleted first, and deleting null does nothing.
    m_tank = MakeTank(clientRect, dc);
    m_newGameEnabled = 0;
    RefreshMenuItem(0);
    UpdateWindow();
}

void CMainWnd::OnEndGame()
{
    m_gameRunning = 0;
    m_endGameEnabled = 0;
    RefreshMenuItem(1);
    m_newGameEnabled = 1;
    RefreshMenuItem(0);
    Invalidate(TRUE);
    UpdateWindow();
}

void CMainWnd::OnExit()
{
    MessageBox(_T("Всего хорошего!"), _T("Благодарим за игру!"), MB_ICONINFORMATION);
    // Closing the main window deletes this object: nothing of it is touched after the send. The desktop
    // may have closed it already while the box was up.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
}

void CMainWnd::OnAbout()
{
    CDialog about(IDD_ABOUT, this);
    if (about.DoModal() == IDOK)
        MessageBox(_T("Ok"), _T("Пользователь выбрал:"), MB_ICONINFORMATION);
}

void CMainWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    CString str = KeyText(nChar);
    // Every binding is tested, whatever the earlier ones found: a key bound twice moves the tank twice.
    for (int i = 0; i < 4; ++i) {
        if (str == m_keys[i]) {
            m_tank->m_movePending = 1;
            // Directions run from 1 to 4: after a new game, a key whose text is "D" matches
            // m_keys[2] and sets direction 3.
            m_tank->m_direction = i + 1;
            OnPaint();
        }
    }
}
