// The setup panel: four direction buttons laid out like arrow keys, a key box for each, and the start
// button, all children of the main window at fixed places.

#include "Button.h"
#include "Direction.h"
#include "Edit.h"
#include "MainWnd.h"
#include "ResourceIds.h"

namespace {

// All five buttons share this style, the start button included, so each is created as a visible
// child of the main window with the default-push frame.
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON;
constexpr DWORD kKeyBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | 0x0001; // centred text

} // namespace

// Deletes the nine control objects without resetting the pointers; since delete of a null pointer
// does nothing, each member must be null or hold an object from an earlier BuildPanel.
void CMainWnd::DeletePanel()
{
    delete m_leftKeyEdit;
    delete m_upKeyEdit;
    delete m_rightKeyEdit;
    delete m_downKeyEdit;
    delete m_leftButton;
    delete m_upButton;
    delete m_rightButton;
    delete m_downButton;
    delete m_startButton;
}

void CMainWnd::BuildPanel()
{
    // Removes any earlier set first, so a second BuildPanel replaces the controls rather than
    // adding another nine.
    DeletePanel();
    // The 60×60 buttons form an arrow-key cross: left, down and right sit side by side at x 300,
    // 360 and 420 in the row y 450–510, and up sits above down at y 390–450.
    m_leftButton = new Button(DirLeft);
    m_leftButton->Create(_T("Влево"), kButtonStyle, CRect(300, 450, 360, 510), this, IDC_LEFT_BUTTON);
    m_leftKeyEdit = new Edit;
    // Each 30-high key box goes under its button (y 510–540); the up box goes above the up button
    // instead, at y 360–390.
    m_leftKeyEdit->Create(kKeyBoxStyle, CRect(300, 510, 360, 540), this, IDC_LEFT_KEY);
    m_downButton = new Button(DirDown);
    m_downButton->Create(_T("Вниз"), kButtonStyle, CRect(360, 450, 420, 510), this, IDC_DOWN_BUTTON);
    m_downKeyEdit = new Edit;
    m_downKeyEdit->Create(kKeyBoxStyle, CRect(360, 510, 420, 540), this, IDC_DOWN_KEY);
    m_rightButton = new Button(DirRight);
    m_rightButton->Create(_T("Вправо"), kButtonStyle, CRect(420, 450, 480, 510), this, IDC_RIGHT_BUTTON);
    m_rightKeyEdit = new Edit;
    m_rightKeyEdit->Create(kKeyBoxStyle, CRect(420, 510, 480, 540), this, IDC_RIGHT_KEY);
    m_upButton = new Button(DirUp);
    m_upButton->Create(_T("Вверх"), kButtonStyle, CRect(360, 390, 420, 450), this, IDC_UP_BUTTON);
    m_upKeyEdit = new Edit;
    m_upKeyEdit->Create(kKeyBoxStyle, CRect(360, 360, 420, 390), this, IDC_UP_KEY);
    m_startButton = new Button(RoleStart);
    m_startButton->Create(_T("Начать игру"), kButtonStyle, CRect(480, 450, 580, 510), this, IDC_START_BUTTON);

    // m_keys is read in the order left, down, right, up, so index 3 is the up key.
    m_leftKeyEdit->SetWindowText(m_keys[0]);
    m_downKeyEdit->SetWindowText(m_keys[1]);
    m_rightKeyEdit->SetWindowText(m_keys[2]);
    m_upKeyEdit->SetWindowText(m_keys[3]);
}
