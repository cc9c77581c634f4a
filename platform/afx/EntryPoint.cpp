#include "Bridge.h"
#include "CWinApp.h"

int main()
{
    // The program's windows are open to screen readers where the desktop has an accessibility bus.
    user::setAccessibilityBridgeFactory(&atspi::makeBridge);
    return AfxWinMain();
}
