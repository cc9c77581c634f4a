#pragma once

#include "CWnd.h"

#include <functional>
#include <memory>

// The application: started by the library's entry point, it creates the main window and runs the
// message loop until the main window is gone.
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // The message loop; returns ExitInstance's value, the program's exit code.
    virtual int Run();
    virtual int ExitInstance();

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;

protected:
    MSG m_msgCur {}; // the message being handled, the quit message once the loop has ended
};

CWinApp* AfxGetApp();

// The library's entry routine: opens the display, runs the application, returns the exit code.
int AfxWinMain();

// What the program keeps running beside the window system: started once the display is open, and
// stopped, by letting go of what the start returned, before it closes. The program's entry point gives
// its accessibility bridge here.
void AfxSetWindowSystemCompanion(std::function<std::shared_ptr<void>()> start);
