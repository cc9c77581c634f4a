// Dialog boxes: extended templates, dialog units, the default dialog procedure, dialog keys and the
// modal loop.

#include "ControlSupport.h"
#include "DialogManager.h"
#include "TemplateReader.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace controls {

namespace {

constexpr char16_t kDialogClass[] = u"#32770";

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::u16string className;
    std::u16string title;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::u16string title;
    WORD pointSize = 8;
    WORD weight = FW_NORMAL;
    std::vector<DialogItem> items;
};

struct DialogState {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    std::intptr_t result = 0;
    bool ended = false;
    HFONT font = nullptr;
    int baseX = 4;
    int baseY = 8;
    HWND savedFocus = nullptr; // the control that had the focus when the dialog was last deactivated
    ModalKeyFilter keyFilter = nullptr;
};

// The state of the dialog being created, until its window holds its own copy.
const DialogState* g_creating = nullptr;

DialogState* dialogState(HWND hwnd)
{
    return stateOf<DialogState>(hwnd);
}

// hwnd is the window or one inside it.
bool within(HWND window, HWND hwnd)
{
    return hwnd && (hwnd == window || IsChild(window, hwnd));
}

// How many bytes of a template may be read: to the end of the module's dialog resource that holds it;
// a template the program built elsewhere is read as far as its contents say, as on the platform.
std::size_t templateBound(HINSTANCE instance, const void* data)
{
    struct Search {
        const std::byte* at;
        std::size_t bound = std::numeric_limits<std::size_t>::max();
    } search {static_cast<const std::byte*>(data)};
    auto look = [](HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        HRSRC resource = FindResourceW(module, name, type);
        const auto* start = static_cast<const std::byte*>(LockResource(LoadResource(module, resource)));
        std::size_t size = SizeofResource(module, resource);
        if (!start || s.at < start || s.at >= start + size)
            return TRUE;
        s.bound = size - static_cast<std::size_t>(s.at - start);
        return FALSE;
    };
    EnumResourceNamesW(instance, RT_DIALOG, look, reinterpret_cast<LONG_PTR>(&search));
    return search.bound;
}

std::u16string predefinedClass(WORD atom)
{
    switch (atom) {
    case 0x0080:
        return u"BUTTON";
    case 0x0081:
        return u"EDIT";
    case 0x0082:
        return u"STATIC";
    default:
        return {};
    }
}

bool parseTemplate(const void* data, std::size_t size, DialogTemplate& t)
{
    TemplateReader r(data, size);
    WORD version;
    WORD signature;
    DWORD helpId;
    WORD count;
    if (!r.word(version) || !r.word(signature) || version != 1 || signature != 0xFFFF)
        return false;
    if (!r.dword(helpId) || !r.dword(t.exStyle) || !r.dword(t.style) || !r.word(count) || !r.shortValue(t.x)
        || !r.shortValue(t.y) || !r.shortValue(t.cx) || !r.shortValue(t.cy))
        return false;
    std::u16string menu;
    std::u16string cls;
    WORD ordinal;
    if (!r.stringOrOrdinal(menu, ordinal) || !r.stringOrOrdinal(cls, ordinal) || !r.string(t.title))
        return false;
    if (t.style & DS_SETFONT) {
        BYTE italic;
        BYTE charset;
        std::u16string face;
        if (!r.word(t.pointSize) || !r.word(t.weight) || !r.byte(italic) || !r.byte(charset)
            || !r.string(face))
            return false;
    }
    for (WORD i = 0; i < count; ++i) {
        DialogItem item;
        WORD extra;
        if (!r.align(4) || !r.dword(helpId) || !r.dword(item.exStyle) || !r.dword(item.style)
            || !r.shortValue(item.x) || !r.shortValue(item.y) || !r.shortValue(item.cx)
            || !r.shortValue(item.cy) || !r.dword(item.id))
            return false;
        if (!r.stringOrOrdinal(item.className, ordinal))
            return false;
        if (ordinal)
            item.className = predefinedClass(ordinal);
        if (!r.stringOrOrdinal(item.title, ordinal) || !r.word(extra) || !r.skip(extra))
            return false;
        if (item.className.empty())
            return false;
        t.items.push_back(std::move(item));
    }
    return true;
}

int mulDiv(int a, int b, int c)
{
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

// The dialog font's base units (the System font's without one): the average width of the 52 Latin
// letters and the character height.
void measureBaseUnits(DialogState& s)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    if (s.font)
        SelectObject(hdc, s.font);
    TEXTMETRICW tm {};
    GetTextMetricsW(hdc, &tm);
    SIZE size {0, 0};
    const char16_t* letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(hdc, letters, 52, &size);
    DeleteDC(hdc);
    s.baseX = (size.cx / 26 + 1) / 2;
    s.baseY = tm.tmHeight;
}

RECT toPixels(const DialogState& s, int x, int y, int cx, int cy)
{
    int left = mulDiv(x, s.baseX, 4);
    int top = mulDiv(y, s.baseY, 8);
    return {left, top, left + mulDiv(cx, s.baseX, 4), top + mulDiv(cy, s.baseY, 8)};
}

// A control that can hold the focus: visible and enabled.
bool canHoldFocus(HWND h)
{
    return (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(h);
}

bool isTabStop(HWND h)
{
    return (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) && canHoldFocus(h);
}

// The dialog's controls in the template's order: the reverse of the stacking order, topmost first.
std::vector<HWND> controlsOf(HWND dialog)
{
    std::vector<HWND> order;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        order.insert(order.begin(), c);
    return order;
}

HWND firstTabStop(HWND dialog)
{
    for (HWND c : controlsOf(dialog)) {
        if (isTabStop(c))
            return c;
    }
    return nullptr;
}

HWND nextTabStop(HWND dialog, HWND from, bool backwards)
{
    std::vector<HWND> order = controlsOf(dialog);
    if (order.empty())
        return nullptr;
    if (backwards)
        std::reverse(order.begin(), order.end());
    auto at = std::find(order.begin(), order.end(), from);
    std::size_t start = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        HWND h = order[(start + i) % order.size()];
        if (isTabStop(h))
            return h;
    }
    return nullptr;
}

// The control that says it is the default push button.
HWND defaultButton(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return c;
    }
    return nullptr;
}

void pressButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button))
        return;
    SendMessageW(
        dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

} // namespace

void registerDialogClass()
{
    registerSystemClass(kDialogClass, 0, &dialogWindowProc,
        reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
}

HWND createDialogWindow(DWORD style, DWORD exStyle, const std::u16string& title, RECT client, HWND owner,
    DLGPROC proc, LPARAM param, HFONT font, int baseX, int baseY)
{
    DialogState state;
    state.proc = proc;
    state.param = param;
    state.font = font;
    state.baseX = baseX;
    state.baseY = baseY;
    g_creating = &state;
    HWND hwnd = CreateWindowExW(exStyle, kDialogClass, title.c_str(), style & ~WS_VISIBLE & ~WS_CHILD,
        client.left, client.top, client.right - client.left, client.bottom - client.top, owner, nullptr,
        nullptr, nullptr);
    g_creating = nullptr;
    if (!hwnd && font)
        DeleteObject(font);
    return hwnd;
}

// Places a dialog over the middle of its owner, or (with none) of the work area.
void centreOver(HWND dialog, HWND owner)
{
    RECT self;
    GetWindowRect(dialog, &self);
    RECT area;
    if (owner && IsWindow(owner))
        GetWindowRect(owner, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    int width = self.right - self.left;
    int height = self.bottom - self.top;
    MoveWindow(dialog, area.left + ((area.right - area.left) - width) / 2,
        area.top + ((area.bottom - area.top) - height) / 2, width, height, FALSE);
}

void runModalLoop(HWND dialog, const bool& done)
{
    // Closing the owner destroys the dialog and its state with it: the window is tested before the flag.
    while (IsWindow(dialog) && !done) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The quit message belongs to the outer loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DialogState* state = dialogState(dialog);
        if (state && state->keyFilter && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
            && within(dialog, msg.hwnd) && state->keyFilter(dialog, msg))
            continue;
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// Runs a created, hidden dialog modally: its owner disabled meanwhile and active again after. The focus
// starts on the control given, or on the first tab stop; the filter sees the dialog's key presses first.
std::intptr_t runModal(HWND dialog, HWND owner, HWND focus, ModalKeyFilter keyFilter)
{
    DialogState* state = dialogState(dialog);
    if (!state)
        return -1;
    state->savedFocus = focus ? focus : firstTabStop(dialog);
    state->keyFilter = keyFilter;
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOW);
        NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, dialog, OBJID_WINDOW, CHILDID_SELF);
        if (DialogState* shown = dialogState(dialog); shown && shown->savedFocus)
            SetFocus(shown->savedFocus);
        runModalLoop(dialog, state->ended);
    }
    state = dialogState(dialog);
    std::intptr_t result = state ? state->result : IDCANCEL;
    // The owner is enabled again before the dialog goes, so that it is the one activated.
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, dialog, OBJID_WINDOW, CHILDID_SELF);
    DestroyWindow(dialog);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    return result;
}

} // namespace controls

LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // The window keeps its own copy of the state it was created with.
        if (controls::g_creating)
            controls::attachState(hwnd, std::make_unique<controls::DialogState>(*controls::g_creating));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    controls::DialogState* state = controls::dialogState(hwnd);
    if (state && state->proc && message != WM_NCCREATE && message != WM_NCDESTROY) {
        std::intptr_t handled = state->proc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG)
            return handled;
        if (handled)
            return handled;
        state = controls::dialogState(hwnd);
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        controls::pressButton(hwnd, IDCANCEL);
        return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case DM_GETDEFID: {
        HWND button = controls::defaultButton(hwnd);
        int id = button ? GetDlgCtrlID(button) : IDOK;
        return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(id), DC_HASDEFID));
    }
    case WM_ACTIVATE: {
        // Deactivated, the dialog remembers which of its controls had the focus; activated, it gives the
        // focus back to that control, or else to its first one, not to itself.
        HWND focus = GetFocus();
        bool inside = focus && focus != hwnd && controls::within(hwnd, focus);
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (state && inside)
                state->savedFocus = focus;
        } else if (!inside) {
            HWND saved = state ? state->savedFocus : nullptr;
            if (!saved || !controls::within(hwnd, saved) || !controls::canHoldFocus(saved))
                saved = controls::firstTabStop(hwnd);
            SetFocus(saved ? saved : hwnd);
        }
        return 0;
    }
    case WM_NCDESTROY:
        if (state) {
            if (state->font)
                DeleteObject(state->font);
            controls::freeState<controls::DialogState>(hwnd);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

INT_PTR DialogBoxIndirectParamW(
    HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc, LPARAM param)
{
    if (!dialogTemplate)
        return -1;
    controls::DialogTemplate t;
    if (!controls::parseTemplate(dialogTemplate, controls::templateBound(instance, dialogTemplate), t))
        return -1;
    // A dialog is owned by the top-level window of the one it is given.
    owner = GetAncestor(owner, GA_ROOT);

    // Without a font of its own a dialog and its controls use the System font.
    controls::DialogState units;
    if (t.style & DS_SETFONT) {
        LOGFONTW lf {};
        lf.lfHeight = -controls::mulDiv(t.pointSize, 96, 72);
        lf.lfWeight = t.weight;
        units.font = CreateFontIndirectW(&lf);
    }
    controls::measureBaseUnits(units);
    // The template's position is in dialog units from the owner's client area (the screen's without an
    // owner); centring over the owner is for the class library to do.
    RECT client = controls::toPixels(units, t.x, t.y, t.cx, t.cy);
    POINT origin {0, 0};
    if (owner)
        ClientToScreen(owner, &origin);
    OffsetRect(&client, origin.x, origin.y);
    HWND dialog = controls::createDialogWindow(
        t.style, t.exStyle, t.title, client, owner, proc, param, units.font, units.baseX, units.baseY);
    if (!dialog)
        return -1;
    for (const controls::DialogItem& item : t.items) {
        RECT r = controls::toPixels(units, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowExW(item.exStyle, item.className.c_str(), item.title.c_str(),
            item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), nullptr, nullptr);
        if (control && units.font)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(units.font), FALSE);
    }
    if (t.style & DS_CENTER)
        controls::centreOver(dialog, nullptr);
    SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(controls::firstTabStop(dialog)), param);
    return controls::runModal(dialog, owner, nullptr, nullptr);
}

BOOL EndDialog(HWND dialog, std::intptr_t result)
{
    controls::DialogState* state = controls::dialogState(dialog);
    if (!state)
        return FALSE;
    state->result = result;
    state->ended = true;
    return TRUE;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    if (!msg || !controls::dialogState(dialog) || !controls::within(dialog, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        switch (msg->wParam) {
        case VK_TAB:
            if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
                if (HWND next
                    = controls::nextTabStop(dialog, GetFocus(), GetKeyState(static_cast<int>(VK_SHIFT)) < 0))
                    SetFocus(next);
                return TRUE;
            }
            break;
        case VK_RETURN:
            if (!(code & DLGC_WANTALLKEYS)) {
                // The focused push button, or else the default one.
                HWND focus = GetFocus();
                LRESULT focusCode = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
                int id;
                if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                    id = GetDlgCtrlID(focus);
                else
                    id = LOWORD(static_cast<WPARAM>(SendMessageW(dialog, DM_GETDEFID, 0, 0)));
                controls::pressButton(dialog, id);
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            controls::pressButton(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    controls::DialogState system;
    controls::measureBaseUnits(system);
    return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(system.baseX), static_cast<WORD>(system.baseY)));
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    controls::DialogState* state = controls::dialogState(dialog);
    if (!state || !rect)
        return FALSE;
    *rect = controls::toPixels(
        *state, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}
