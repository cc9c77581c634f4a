#include "Button.h"

#include "Direction.h"
#include "Edit.h"
#include "MainWnd.h"

BEGIN_MESSAGE_MAP(Button, CButton)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

Button::Button(int role)
    : CButton()
    , m_role(role)
{ }

// The press is handled as the mouse button goes down and goes no further: the button itself neither
// takes the focus nor shows a pressed state.
void Button::OnLButtonDown(UINT, CPoint)
{
    CMainWnd* main = static_cast<CMainWnd*>(GetParent());
    switch (m_role) {
    case DirLeft:
        main->m_leftKeyEdit->GetWindowText(main->m_keys[0]);
        break;
    case DirDown:
        main->m_downKeyEdit->GetWindowText(main->m_keys[1]);
        break;
    case DirRight:
        main->m_rightKeyEdit->GetWindowText(main->m_keys[2]);
        break;
    case DirUp:
        main->m_upKeyEdit->GetWindowText(main->m_keys[3]);
        break;
    case RoleStart:
        main->m_leftButton->ShowWindow(SW_HIDE);
        main->m_downButton->ShowWindow(SW_HIDE);
        main->m_rightButton->ShowWindow(SW_HIDE);
        main->m_upButton->ShowWindow(SW_HIDE);
        main->m_leftKeyEdit->ShowWindow(SW_HIDE);
        main->m_downKeyEdit->ShowWindow(SW_HIDE);
        main->m_rightKeyEdit->ShowWindow(SW_HIDE);
        main->m_upKeyEdit->ShowWindow(SW_HIDE);
        main->m_startButton->ShowWindow(SW_HIDE);
        main->m_gameRunning = 1;
        main->m_endGameEnabled = 1;
        main->RefreshMenuItem(1);
        // The area under the panel is invalid: the playfield is painted now, with the tank's first step.
        main->UpdateWindow();
        break;
    default:
        break;
    }
}
