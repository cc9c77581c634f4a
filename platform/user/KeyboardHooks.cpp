// The low-level keyboard hooks (SetWindowsHookEx with WH_KEYBOARD_LL): every key from the keyboard is
// offered to them, newest first, before it becomes a message; one that answers nonzero takes it.

#include "KeyboardHooks.h"

#include "Desktop.h"
#include "HandleTable.h"

#include <algorithm>
#include <utility>
#include <vector>

struct HHOOK__ {
    HOOKPROC proc = nullptr;
};

namespace user {

namespace {

struct Hooks {
    HandleTable<HHOOK__, HHOOK> table;
    std::vector<HHOOK> chain; // newest first
    // The chain as it was when the key came, and the hook of it running now: the next one is the one
    // after it, whatever the hooks do to the chain meanwhile.
    std::vector<HHOOK> calling;
    std::size_t running = 0;
};

Hooks& hooks()
{
    static Hooks all;
    return all;
}

// Calls the first hook still there from the position on; 0 when none is.
LRESULT callFrom(std::size_t position, int code, WPARAM wParam, LPARAM lParam)
{
    Hooks& h = hooks();
    for (; position < h.calling.size(); ++position) {
        if (const HHOOK__* hook = h.table.find(h.calling[position])) {
            std::size_t outer = std::exchange(h.running, position);
            LRESULT result = hook->proc(code, wParam, lParam);
            h.running = outer;
            return result;
        }
    }
    return 0;
}

} // namespace

bool keyTakenByHooks(const display::Event& e)
{
    if (hooks().chain.empty())
        return false;
    bool up = e.type == display::EventType::KeyUp;
    bool alt = (e.modifiers & display::Mod::Alt) != 0;
    KBDLLHOOKSTRUCT info {};
    info.vkCode = e.virtualKey & 0xFF;
    info.scanCode = e.scanCode & 0xFF;
    info.flags = (e.extended ? LLKHF_EXTENDED : 0) | (alt ? LLKHF_ALTDOWN : 0) | (up ? LLKHF_UP : 0);
    info.time = e.time;
    // Alt held makes a system key, as the keyboard's messages say.
    WPARAM message = alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    Hooks& h = hooks();
    std::vector<HHOOK> outer = std::exchange(h.calling, h.chain);
    bool taken = callFrom(0, HC_ACTION, message, reinterpret_cast<LPARAM>(&info)) != 0;
    h.calling = std::move(outer);
    return taken;
}

void forgetKeyboardHooks()
{
    Hooks& h = hooks();
    for (HHOOK handle : h.chain)
        h.table.release(handle);
    h.chain.clear();
}

} // namespace user

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (!user::initialized() || idHook != WH_KEYBOARD_LL || !proc || threadId != 0)
        return nullptr;
    auto& h = user::hooks();
    auto [hook, handle] = h.table.create();
    hook->proc = proc;
    h.chain.insert(h.chain.begin(), handle);
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& h = user::hooks();
    if (!h.table.find(hook))
        return FALSE;
    h.table.release(hook);
    std::erase(h.chain, hook);
    return TRUE;
}

// The hook it is given is not looked at, as on the platform: the next is the one after the running one.
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam)
{
    auto& h = user::hooks();
    if (h.calling.empty())
        return 0;
    return user::callFrom(h.running + 1, code, wParam, lParam);
}
