// The clipboard, which holds text and keeps it on the desktop's clipboard, and the global memory its
// data comes in.

#include "Clipboard.h"

#include "Desktop.h"
#include "HandleTable.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace user {

namespace {

struct GlobalBlock {
    std::vector<std::byte> bytes;
    bool moveable = false;
    int locks = 0; // of a moveable block; a fixed one is never counted as locked
};

HandleTable<GlobalBlock, HGLOBAL>& blocks()
{
    static HandleTable<GlobalBlock, HGLOBAL> table;
    return table;
}

struct ClipboardState {
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr; // the window that had it open when it was last emptied, if any
    HGLOBAL held = nullptr; // what was set or read last: the system's, freed when it is replaced
};

ClipboardState& clipboard()
{
    static ClipboardState state;
    return state;
}

void replaceHeld(HGLOBAL next)
{
    HGLOBAL old = std::exchange(clipboard().held, next);
    if (old && old != next)
        blocks().release(old);
}

// The text a block holds: UTF-16 up to its first null or its end.
std::u16string textOf(const GlobalBlock& block)
{
    std::u16string text(block.bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), block.bytes.data(), text.size() * sizeof(char16_t));
    text.resize(std::min(text.size(), text.find(u'\0')));
    return text;
}

} // namespace

void forgetClipboard()
{
    ClipboardState& c = clipboard();
    c.open = false;
    c.opener = nullptr;
    c.owner = nullptr;
}

} // namespace user

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    auto [block, handle] = user::blocks().create();
    block->bytes.assign(bytes, std::byte {0});
    block->moveable = (flags & GMEM_MOVEABLE) != 0;
    return handle;
}

void* GlobalLock(HGLOBAL memory)
{
    user::GlobalBlock* block = user::blocks().find(memory);
    // A block of no bytes has nothing to point at, and is not locked.
    if (!block || block->bytes.empty())
        return nullptr;
    if (block->moveable)
        ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    // TRUE while the block is still locked (and always for a fixed one); FALSE once it is unlocked, or
    // when it was not locked.
    user::GlobalBlock* block = user::blocks().find(memory);
    if (!block)
        return FALSE;
    if (!block->moveable)
        return TRUE;
    if (block->locks == 0)
        return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (!user::blocks().find(memory) || memory == user::clipboard().held)
        return memory;
    user::blocks().release(memory);
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL memory)
{
    user::GlobalBlock* block = user::blocks().find(memory);
    return block ? block->bytes.size() : 0;
}

BOOL OpenClipboard(HWND hwnd)
{
    // It fails only while another window, or the program without one, has it open.
    user::ClipboardState& c = user::clipboard();
    if (!user::initialized() || (hwnd && !user::desktop().find(hwnd)) || (c.open && c.opener != hwnd))
        return FALSE;
    c.open = true;
    c.opener = hwnd;
    return TRUE;
}

BOOL CloseClipboard()
{
    user::ClipboardState& c = user::clipboard();
    if (!c.open)
        return FALSE;
    c.open = false;
    c.opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    user::ClipboardState& c = user::clipboard();
    if (!c.open || !user::initialized())
        return FALSE;
    // The window that has it open owns it now; opened without a window, it has no owner.
    c.owner = c.opener;
    user::replaceHeld(nullptr);
    user::desktop().display().setClipboardText(u"");
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    // Only the owner puts data on it, while it has it open.
    user::ClipboardState& c = user::clipboard();
    user::GlobalBlock* block = user::blocks().find(data);
    if (!c.open || !user::initialized() || format != CF_UNICODETEXT || !block || !c.owner
        || c.owner != c.opener || !user::desktop().find(c.owner))
        return nullptr;
    user::desktop().display().setClipboardText(user::textOf(*block));
    user::replaceHeld(data);
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    if (!user::clipboard().open || !user::initialized() || format != CF_UNICODETEXT)
        return nullptr;
    std::u16string text = user::desktop().display().clipboardText();
    if (text.empty())
        return nullptr;
    // What is held still has the desktop's text, as when this program put it there itself: it stays, to be
    // read until the clipboard is emptied. Text another program put there comes in a copy.
    if (const user::GlobalBlock* held = user::blocks().find(user::clipboard().held);
        held && user::textOf(*held) == text)
        return user::clipboard().held;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(copy), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(copy);
    user::replaceHeld(copy);
    return copy;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return user::initialized() && format == CF_UNICODETEXT
            && !user::desktop().display().clipboardText().empty()
        ? TRUE
        : FALSE;
}
