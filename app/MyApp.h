/*
 * Declares the application object whose InitInstance makes the main window.
 */
#pragma once

#include "Afx.h"

class CMyApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

extern CMyApp theApp;
