#pragma once

#include "Afx.h"

class Button;
class Edit;
class Tank;

// The main window: owns the menu, the key bindings, the setup panel, the tank and the game's flags.
class CMainWnd : public CFrameWnd {
public:
    CMainWnd();
    ~CMainWnd() override;

    int m_newGameEnabled;
    int m_endGameEnabled;
    Edit* m_leftKeyEdit;
    Edit* m_upKeyEdit;
    Edit* m_rightKeyEdit;
    Edit* m_downKeyEdit;
    Button* m_leftButton;
    Button* m_upButton;
    Button* m_rightButton;
    Button* m_downButton;
    Button* m_startButton;
    CString m_keys[4]; // left, down, right, up: binding i belongs to direction i + 1
    CMenu m_menu;
    Tank* m_tank;
    int m_gameRunning;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnAbout();
    void OnNewGame();
    void OnExit();
    void OnEndGame();
    void OnUpdateNewGame(CCmdUI* pCmdUI);
    void OnUpdateEndGame(CCmdUI* pCmdUI);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnPaint();

    // The setup panel: built anew by each new game, deleted with the window.
    void BuildPanel();
    void DeletePanel();

    // Sets the state of item p of the first popup ("Новая игра" is 0, "Закончить игру" 1) from its rule.
    void RefreshMenuItem(int position);

protected:
    DECLARE_MESSAGE_MAP()
};
