// The accessible model's life: the window system's events, hooked while a listener watches, say which
// windows changed; soon after, from the message loop, those are read again, compared with what the
// listener was last told, and the differences told to it.

#include "AccessibleIds.h"
#include "Model.h"

namespace a11y {

namespace {

struct Model {
    AccessibilityListener* listener = nullptr;
    HWINEVENTHOOK hook = nullptr;
    HWND window = nullptr; // where requests and publishing are posted
    AccessibleTree tree;
    Changes changes;
    std::set<HWND> alerts;
    bool publishPosted = false;
};

constexpr UINT kRequestMessage = WM_USER + 1;
constexpr UINT kPublishMessage = WM_USER + 2;

// Those of the requests: they outlive a listener, since what waits may have to be forgotten.
RequestHandlers g_handlers;

void forgetRequests()
{
    if (g_handlers.forget)
        g_handlers.forget();
}

Model& model()
{
    static Model m;
    return m;
}

constexpr char16_t kWindowClass[] = u"BrantorAccessibleModel";

LRESULT modelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kRequestMessage:
        if (g_handlers.run)
            g_handlers.run(wParam, lParam);
        return 0;
    case kPublishMessage:
        model().publishPosted = false;
        publishAccessibleChanges();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The top-level window an object belongs to, as the tree has it: for one that has gone already.
HWND topLevelInTree(HWND hwnd)
{
    const AccessibleTree& tree = model().tree;
    const AccessibleNode* node = tree.find(accessibleIdOfWindow(hwnd));
    while (node && node->parent != kAccessibleApplication)
        node = tree.find(node->parent);
    return node ? windowOfAccessible(node->id) : nullptr;
}

void noteChange(HWND hwnd, DWORD event)
{
    Changes& c = model().changes;
    HWND top = IsWindow(hwnd) ? GetAncestor(hwnd, GA_ROOT) : topLevelInTree(hwnd);
    if (top && isClass(top, u"#32768")) {
        // A popup menu's items are its owner's, or, for a popup of its own, the application's.
        top = GetWindow(top, GW_OWNER);
        c.application = true;
    }
    if (top)
        c.windows.insert(top);
    switch (event) {
    case EVENT_SYSTEM_FOREGROUND:
    case EVENT_SYSTEM_MINIMIZESTART:
    case EVENT_SYSTEM_MINIMIZEEND:
        // The activation moves between windows, and a box is modal by its owner's state.
        c.everything = true;
        break;
    case EVENT_OBJECT_STATECHANGE:
        if (top == hwnd)
            c.everything = true;
        break;
    case EVENT_SYSTEM_MENUSTART:
    case EVENT_SYSTEM_MENUEND:
    case EVENT_OBJECT_CREATE:
    case EVENT_OBJECT_DESTROY:
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
        c.application = true;
        break;
    default:
        break;
    }
}

void onWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD)
{
    Model& m = model();
    if (!m.listener || hwnd == m.window)
        return;
    if (event == EVENT_SYSTEM_ALERT)
        m.alerts.insert(hwnd);
    if (idObject == OBJID_WINDOW || idObject == OBJID_CLIENT || idObject == OBJID_MENU
        || idObject == OBJID_CARET)
        noteChange(hwnd, event);
    if (m.changes.any() && !m.publishPosted && IsWindow(m.window))
        m.publishPosted = PostMessageW(m.window, kPublishMessage, 0, 0) != FALSE;
}

void detach()
{
    Model& m = model();
    if (m.hook)
        UnhookWinEvent(m.hook);
    if (m.window)
        DestroyWindow(m.window);
    m = Model {};
}

} // namespace

bool postRequest(WPARAM request, LPARAM id, RequestHandlers handlers)
{
    g_handlers = handlers;
    return PostMessageW(model().window, kRequestMessage, request, id) != FALSE;
}

HWND ownerWindow(const AccessibleNode& node)
{
    const AccessibleTree& tree = accessibleTree();
    const AccessibleNode* n = &node;
    while (n && !windowOfAccessible(n->id))
        n = tree.find(n->parent);
    return n ? windowOfAccessible(n->id) : nullptr;
}

bool reachable(HWND hwnd)
{
    return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && IsWindowEnabled(GetAncestor(hwnd, GA_ROOT));
}

const AccessibleNode* usable(AccessibleId id)
{
    if (!user::initialized())
        return nullptr;
    const AccessibleNode* node = accessibleTree().find(id);
    if (!node || !node->states.has(AccessibleState::Sensitive))
        return nullptr;
    HWND hwnd = ownerWindow(*node);
    return hwnd && reachable(hwnd) ? node : nullptr;
}

void noteChanged(HWND hwnd)
{
    if (model().listener)
        noteChange(hwnd, EVENT_OBJECT_VALUECHANGE);
}

AccessibleId accessibleIdOf(HWND hwnd)
{
    return accessibleIdOfWindow(hwnd);
}

void setAccessibilityListener(AccessibilityListener* listener)
{
    detach();
    forgetRequests();
    if (!listener || !user::initialized())
        return;
    Model& m = model();
    WNDCLASSW wc {};
    wc.lpfnWndProc = &modelWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc); // the window system keeps it until it shuts down
    m.window = CreateWindowExW(
        0, kWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    m.hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &onWinEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    m.listener = listener;
    // A new listener starts from the tree as it is; it hears of changes from now on.
    Changes all;
    all.everything = true;
    m.tree = buildTree(AccessibleTree(), all, m.alerts);
}

const AccessibleTree& accessibleTree()
{
    return model().tree;
}

void publishAccessibleChanges()
{
    Model& m = model();
    if (!m.listener || !m.changes.any())
        return;
    AccessibleTree next = buildTree(m.tree, m.changes, m.alerts);
    m.changes = Changes {};
    std::erase_if(m.alerts, [](HWND h) { return !IsWindow(h); });
    std::vector<AccessibleEvent> events = compareTrees(m.tree, next);
    m.tree = std::move(next);
    if (!events.empty())
        m.listener->accessibleEvents(events);
}

} // namespace a11y
