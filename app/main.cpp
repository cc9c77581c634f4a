/*
 * Defines the application object; starting it creates and shows the main window.
 */
#include "MainWnd.h"
#include "MyApp.h"

CMyApp theApp;

BOOL CMyApp::InitInstance()
{
    m_pMainWnd = new CMainWnd;
    ASSERT(m_pMainWnd != nullptr);
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}
