#include "CWinApp.h"

#ifndef _WIN32
#include "Bridge.h"
#endif

int main()
{
#ifndef _WIN32
    // The program's windows are open to screen readers where the desktop has an accessibility bus; the
    // platform's own window system does that for its controls by itself.
    AfxSetWindowSystemCompanion([]() -> std::shared_ptr<void> {
        std::shared_ptr<a11y::AccessibilityListener> bridge = atspi::makeBridge();
        if (!bridge)
            return nullptr;
        a11y::setAccessibilityListener(bridge.get());
        // Detached from the tree before it goes.
        return std::shared_ptr<void>(nullptr, [bridge](void*) mutable {
            a11y::setAccessibilityListener(nullptr);
            bridge.reset();
        });
    });
#endif
    return AfxWinMain();
}
