// The message queue's side for senders: sending a message to a window procedure, posting one to the
// queue (from this thread or another) and asking the loop to quit.

#include "Messages.h"

#include "Desktop.h"

#include <mutex>
#include <thread>
#include <unordered_set>

namespace user {

namespace {

// The inbox of messages posted from other threads. While it is open, holding its lock keeps the window
// system, and the display it wakes, from going away.
struct Inbox {
    std::mutex lock;
    display::Display* display = nullptr;
    std::thread::id owner;
    std::vector<MSG> messages;
    std::unordered_set<HWND> windows; // every window that exists, for posts from other threads to check
};

Inbox& inbox()
{
    static Inbox box;
    return box;
}

bool onWindowSystemThread()
{
    Inbox& box = inbox();
    std::lock_guard guard(box.lock);
    return !box.display || box.owner == std::this_thread::get_id();
}

} // namespace

// A message from another thread goes to the end of the queue now; one for a window that has gone since
// is dropped, as it would have been refused when it was posted.
void takeInbox()
{
    std::vector<MSG> arrived;
    {
        Inbox& box = inbox();
        std::lock_guard guard(box.lock);
        arrived.swap(box.messages);
    }
    for (const MSG& m : arrived) {
        if (desktop().find(m.hwnd))
            postMessage(m.hwnd, m.message, m.wParam, m.lParam, desktop().messageTime, {});
    }
}

void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, std::u16string text)
{
    QueuedMessage q;
    q.msg = MSG {hwnd, message, wParam, lParam, time, desktop().messagePos};
    q.text = std::move(text);
    desktop().queue.push_back(std::move(q));
}

void openInbox(display::Display& display)
{
    Inbox& box = inbox();
    std::lock_guard guard(box.lock);
    box.display = &display;
    box.owner = std::this_thread::get_id();
    box.messages.clear();
    box.windows.clear();
}

void closeInbox()
{
    Inbox& box = inbox();
    std::lock_guard guard(box.lock);
    box.display = nullptr;
    box.messages.clear();
    box.windows.clear();
}

void windowCreated(HWND hwnd)
{
    Inbox& box = inbox();
    std::lock_guard guard(box.lock);
    box.windows.insert(hwnd);
}

void windowDestroyed(HWND hwnd)
{
    Inbox& box = inbox();
    std::lock_guard guard(box.lock);
    box.windows.erase(hwnd);
}

} // namespace user

using user::desktop;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!user::initialized())
        return 0;
    user::Window* w = desktop().find(hwnd);
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!user::onWindowSystemThread()) {
        // The window is looked at again when the message is taken: it may be gone by then.
        user::Inbox& box = user::inbox();
        std::lock_guard guard(box.lock);
        if (!box.display || (hwnd && !box.windows.contains(hwnd)))
            return FALSE;
        // With no window the message goes to the posting thread's own queue, which is not read here.
        if (!hwnd)
            return TRUE;
        box.messages.push_back(MSG {hwnd, message, wParam, lParam, 0, {0, 0}});
        box.display->wake();
        return TRUE;
    }
    if (!user::initialized())
        return FALSE;
    if (hwnd && !desktop().find(hwnd))
        return FALSE;
    user::postMessage(hwnd, message, wParam, lParam, desktop().messageTime, {});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    if (user::initialized())
        desktop().quitCode = exitCode;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

DWORD GetMessageTime()
{
    return user::initialized() ? desktop().messageTime : 0;
}
