#include "CWinApp.h"

#ifndef _WIN32
#include "Bridge.h"
#endif

int main()
{
#ifndef _WIN32
    // The program's windows are open to screen readers where the desktop has an accessibility bus; the
    // platform's own window system does that for its controls by itself.
    user::setAccessibilityBridgeFactory(&atspi::makeBridge);
#endif
    return AfxWinMain();
}
