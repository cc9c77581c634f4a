#include "CWinApp.h"

#ifndef _WIN32
#include "Controls.h"

#include <cerrno>
#include <cstdio>
#include <string>
#endif

namespace {

CWinApp* g_app = nullptr;
std::function<std::shared_ptr<void>()> g_startCompanion;

// The window system the program runs on: the platform's is there before the program starts; the
// project's opens the display first, and says how to get one when there is none.
bool openWindowSystem()
{
#ifdef _WIN32
    return true;
#else
    std::string error;
    if (user::startDisplay(&error)) {
        controls::registerSystemClasses();
        return true;
    }
    // The example names the program as it was started, whether from the build folder or installed.
    std::fprintf(stderr,
        "%s: cannot open a display (%s).\n"
        "Run it on a graphical desktop, or under a virtual X server, for example:\n"
        "    xvfb-run -a %s\n",
        program_invocation_short_name, error.c_str(), program_invocation_name);
    return false;
#endif
}

void closeWindowSystem()
{
#ifndef _WIN32
    user::shutdown();
#endif
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(lpszAppName)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    while (::GetMessageW(&m_msgCur, nullptr, 0, 0)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    // The program's exit code is what its clean-up says.
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    // The code the quit message carried; 0 when the loop never ran.
    return static_cast<int>(m_msgCur.wParam);
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetInstanceHandle()
{
    return ::GetModuleHandleW(nullptr);
}

void AfxSetWindowSystemCompanion(std::function<std::shared_ptr<void>()> start)
{
    g_startCompanion = std::move(start);
}

int AfxWinMain()
{
    if (!openWindowSystem())
        return 1;
    std::shared_ptr<void> companion = g_startCompanion ? g_startCompanion() : nullptr;
    CWinApp* app = AfxGetApp();
    int code = 1;
    if (app) {
        if (app->InitInstance())
            code = app->Run();
        else
            code = app->ExitInstance();
    }
    companion.reset();
    closeWindowSystem();
    return code;
}
