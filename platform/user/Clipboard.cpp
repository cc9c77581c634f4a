// The clipboard, which holds text and keeps it on the desktop's clipboard, and the global memory its
// data comes in.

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
};

HandleTable<GlobalBlock, HGLOBAL>& blocks()
{
    static HandleTable<GlobalBlock, HGLOBAL> table;
    return table;
}

struct ClipboardState {
    bool open = false;
    HWND opener = nullptr;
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

} // namespace user

HGLOBAL GlobalAlloc(UINT, std::size_t bytes)
{
    auto [block, handle] = user::blocks().create();
    block->bytes.assign(bytes, std::byte {0});
    return handle;
}

void* GlobalLock(HGLOBAL memory)
{
    user::GlobalBlock* block = user::blocks().find(memory);
    if (!block)
        return nullptr;
    // An empty block has no bytes to point at but is still locked, as a zero-sized allocation is.
    return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL)
{
    // Blocks never move and are never counted as locked: unlocking leaves each valid and unlocked.
    return FALSE;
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

BOOL OpenClipboard(HWND owner)
{
    user::ClipboardState& c = user::clipboard();
    if (!user::initialized() || c.open || (owner && !user::desktop().find(owner)))
        return FALSE;
    c.open = true;
    c.opener = owner;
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
    if (!user::clipboard().open || !user::initialized())
        return FALSE;
    user::replaceHeld(nullptr);
    user::desktop().display().setClipboardText(u"");
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    user::GlobalBlock* block = user::blocks().find(data);
    if (!user::clipboard().open || !user::initialized() || format != CF_UNICODETEXT || !block)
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
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(copy), text.c_str(), (text.size() + 1) * sizeof(char16_t));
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
