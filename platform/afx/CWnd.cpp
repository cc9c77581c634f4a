/*
 * Binds window handles to CWnd objects and dispatches their messages. permanentMap records each
 * attached window. AfxWndProc finds the object for a handle, or takes the one g_creating names
 * while CreateEx is making its window, and hands the message to WindowProc. WindowProc tries the
 * class's message tables through OnWndMsg and falls back to the saved window procedure or the
 * system default. A command without a control runs only if its update rule allows it. WM_NCDESTROY
 * detaches the object, and ends the loop when it was the main window.
 */
#include "CWnd.h"

#include "CCmdUI.h"
#include "CMenu.h"
#include "CWinApp.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

// Holds only objects attached through Attach; a window never attached has no object here.
std::unordered_map<HWND, CWnd*>& permanentMap()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The object whose window is being created, until its window procedure sees the first message.
CWnd* g_creating = nullptr;

// Records whether an update rule enabled the command, without touching any menu.
class CTestCmdUI : public CCmdUI {
public:
    // Replaces the menu-touching Enable so OnCommand can read m_bEnabled afterwards; a rule that
    // never calls Enable leaves it TRUE.
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    BOOL m_bEnabled = TRUE;
};

} // namespace

void AfxAssertFailed(const char* file, int line, const char* expression)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, expression);
    std::abort();
}

CWnd::~CWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // Destroy the window as a plain window: this object is already being taken apart.
        HWND hwnd = Detach();
        ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    auto it = permanentMap().find(hwnd);
    return it == permanentMap().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    // Only permanent objects: a window never attached gives null, unlike CMenu::FromHandle, which
    // makes temporaries.
    return FromHandlePermanent(hwnd);
}

BOOL CWnd::Attach(HWND hwnd)
{
    // Refused when this object already has a window or another object owns the handle, so each
    // handle maps to at most one object.
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    permanentMap()[hwnd] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd) {
        permanentMap().erase(hwnd);
        // The saved procedure is put back only while AfxWndProc is still installed, so a procedure
        // installed later by other code is not overwritten.
        if (m_pfnSuper && ::IsWindow(hwnd)
            && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &CWnd::AfxWndProc)
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return FALSE;
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    // A window already running AfxWndProc gets no saved procedure, since passing messages on to it
    // would lead straight back here.
    if (old != &CWnd::AfxWndProc)
        *GetSuperWndProcAddr() = old;
    return TRUE;
}

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = FromHandlePermanent(hwnd);
    // A window's first message arrives before CreateWindowExW returns, so the pending object is
    // attached here and the slot cleared so no other window takes it.
    if (!wnd && g_creating) {
        wnd = g_creating;
        g_creating = nullptr;
        wnd->Attach(hwnd);
    }
    if (!wnd)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return wnd->WindowProc(message, wParam, lParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, void* lpParam)
{
    // The program's own class of the name, else the system's.
    WNDCLASSW wc {};
    if (!::GetClassInfoW(AfxGetInstanceHandle(), lpszClassName, &wc))
        return FALSE;
    // Only a class whose procedure is AfxWndProc attaches this object during creation; other
    // classes are subclassed after the window exists.
    bool ours = wc.lpfnWndProc == &CWnd::AfxWndProc;
    // Restored afterwards, so a window created during another's creation messages puts back the
    // outer object still waiting.
    CWnd* previous = g_creating;
    if (ours)
        g_creating = this;
    HWND hwnd = ::CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
        hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
    g_creating = previous;
    if (!hwnd) {
        // The first messages may have attached this object before creation failed; detaching
        // leaves no stale handle in the map.
        if (ours && m_hWnd)
            Detach();
        return FALSE;
    }
    // Windows of the window system's own classes are subclassed once they exist.
    if (!ours)
        SubclassWindow(hwnd);
    // FALSE when the new window did not end up attached to this object, for example when this
    // object already had a window.
    return m_hWnd == hwnd;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, UINT nID, void*)
{
    // WS_CHILD is always added, and the control ID travels in the menu argument, as child windows
    // take it.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)));
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}
void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // Without an alternate, the window's owner; with neither, the primary screen.
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area;
    if (owner) {
        ::GetWindowRect(owner, &area);
    } else {
        area = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    }
    RECT self;
    ::GetWindowRect(m_hWnd, &self);
    // For a 300-wide window over an owner spanning 100 to 900, x is 100 + (800 - 300) / 2 = 350.
    int width = self.right - self.left;
    int height = self.bottom - self.top;
    ::MoveWindow(m_hWnd, area.left + ((area.right - area.left) - width) / 2,
        area.top + ((area.bottom - area.top) - height) / 2, width, height, FALSE);
}
void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ::SetWindowTextW(m_hWnd, lpszString);
}

void CWnd::GetWindowText(CString& rString) const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    // One extra character for the terminating null the system writes; the string is then cut to
    // what was copied, empty on failure.
    std::basic_string<TCHAR> text(static_cast<std::size_t>(length) + 1, _T('\0'));
    int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    rString = CString(std::move(text));
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthW(m_hWnd);
}
CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}
CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    // CWnd's table links to CCmdTarget's, so a window's lookup ends at the root table.
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hwnd = m_hWnd;
    // Saved and restored around handling, so Default inside a nested message's handler still sees
    // its own message.
    CurrentMessage saved = m_current;
    m_current = {message, wParam, lParam};
    BOOL handled = TRUE;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            handled = FALSE;
        *pResult = 0;
    } else if (message == WM_NCDESTROY) {
        // The last message: this object may be gone afterwards.
        OnNcDestroy();
        *pResult = 0;
        return TRUE;
    } else if (const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0)) {
        *pResult = entry->pfn(*this, wParam, lParam, nullptr);
    } else {
        handled = FALSE;
    }
    // A handler may have destroyed the window and with it this object.
    if (FromHandlePermanent(hwnd) == this)
        m_current = saved;
    return handled;
}

LRESULT CWnd::Default()
{
    // Replays the message OnWndMsg is handling, so a handler gets the behaviour it overrides.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    UINT nCode = HIWORD(wParam);
    if (lParam == 0) {
        // A command from a menu or an accelerator: its update rule decides whether it may run at all.
        CTestCmdUI state;
        state.m_nID = nID;
        // The return is ignored: with no rule, m_bEnabled stays TRUE and the command runs.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    }
    // From a control, the notification code picks the entry: BN_CLICKED is CN_COMMAND, others are not.
    return OnCmdMsg(nID, nCode, nullptr);
}

void CWnd::OnNcDestroy()
{
    // Runs before Detach, which clears m_hWnd and the saved procedure that DefWindowProc uses.
    DefWindowProc(WM_NCDESTROY, 0, 0);
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Only the main window's end stops the message loop, with exit code 0, which Run returns
        // through ExitInstance.
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    Detach();
    // Last, because a derived PostNcDestroy may delete this object.
    PostNcDestroy();
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}
