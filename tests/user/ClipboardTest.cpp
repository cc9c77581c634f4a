// The clipboard and the global memory its data comes in: the calls that need it open, who may open it and
// who may put data on it, memory that becomes the system's once it is on the clipboard, and lock counts.

#include "WindowSystemFixture.h"

#include <cstring>

namespace {

class ClipboardTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_a = createTop("a", WS_POPUP);
        m_b = createTop("b", WS_POPUP);
    }

    static HGLOBAL textBlock(const std::u16string& text)
    {
        // Text plus its terminator as UTF-16: u"text" takes 5 units, 10 bytes.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
        std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
        // The block is returned unlocked, with a lock count of zero, so it can be handed to
        // SetClipboardData or freed.
        GlobalUnlock(block);
        return block;
    }

    static std::u16string textIn(HANDLE block)
    {
        // A freed or zero-sized block cannot be locked, and it reads as empty text rather than
        // through a null pointer.
        const auto* chars = static_cast<const char16_t*>(GlobalLock(block));
        std::u16string text = chars ? chars : u"";
        GlobalUnlock(block);
        return text;
    }

    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

TEST_F(ClipboardTest, TheCallsThatNeedItOpenAreRefusedWhileItIsClosed)
{
    HGLOBAL block = textBlock(u"text");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GlobalFree(block), nullptr) << "the memory is still the program's";

    // Text placed on the clipboard from the display side, not by the program.
    m_display.setClipboardText(u"on the desktop");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "asking what is there needs it not open";
    // Reading the data still needs the clipboard open, even though the format is available.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
}

// It fails to open only while another window, or the program without one, has it open.
TEST_F(ClipboardTest, OnlyTheWindowThatOpenedItMayOpenItAgain)
{
    // `stale` is the handle of a window already destroyed.
    HWND stale = createTop("stale", WS_POPUP);
    DestroyWindow(stale);
    struct Step {
        const char* what;
        std::function<BOOL()> call;
        BOOL result;
    } steps[] = {
        {"open by a", [this] { return OpenClipboard(m_a); }, TRUE},
        {"open by a again", [this] { return OpenClipboard(m_a); }, TRUE},
        {"open by b", [this] { return OpenClipboard(m_b); }, FALSE},
        {"open without a window", [] { return OpenClipboard(nullptr); }, FALSE},
        {"close", [] { return CloseClipboard(); }, TRUE},
        {"close again: it does not count the opens", [] { return CloseClipboard(); }, FALSE},
        {"open without a window, now it is closed", [] { return OpenClipboard(nullptr); }, TRUE},
        {"open without a window again", [] { return OpenClipboard(nullptr); }, TRUE},
        {"open by a while the program has it", [this] { return OpenClipboard(m_a); }, FALSE},
        {"close", [] { return CloseClipboard(); }, TRUE},
        {"open by a window that is gone", [stale] { return OpenClipboard(stale); }, FALSE},
        {"open by b", [this] { return OpenClipboard(m_b); }, TRUE},
        {"close", [] { return CloseClipboard(); }, TRUE},
    };
    // The steps share the clipboard's state, so each result depends on the steps before it.
    for (const Step& s : steps)
        EXPECT_EQ(s.call(), s.result) << s.what;
}

// EmptyClipboard makes the window that has it open its owner, none if it was opened without a window, and
// only the owner may put data on it; ownership outlasts the clipboard's closing.
TEST_F(ClipboardTest, OnlyTheOwnerMayPutDataOnTheClipboard)
{
    struct Step {
        const char* what;
        HWND opener;
        bool empty;
        bool set;
    } steps[] = {
        {"a, which is no owner yet", m_a, false, false},
        {"a, which empties it first", m_a, true, true},
        {"b, with a the owner", m_b, false, false},
        {"a, still the owner", m_a, false, true},
        {"the program, which empties it with no window", nullptr, true, false},
        {"a, with no owner now", m_a, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Each step opens the clipboard, may empty it, tries to put a fresh block on it, and
        // closes it again.
        ASSERT_TRUE(OpenClipboard(s.opener));
        if (s.empty) {
            EXPECT_TRUE(EmptyClipboard());
        }
        // A new block for each step, since a block that was accepted now belongs to the clipboard.
        HGLOBAL block = textBlock(u"text");
        HANDLE set = SetClipboardData(CF_UNICODETEXT, block);
        EXPECT_EQ(set != nullptr, s.set);
        if (set) {
            EXPECT_EQ(set, block) << "the handle given";
        } else {
            EXPECT_EQ(GlobalFree(block), nullptr) << "refused, it is still the program's to free";
        }
        EXPECT_TRUE(CloseClipboard());
    }
}

TEST_F(ClipboardTest, MemoryOnTheClipboardIsTheSystemsAndItsTextTheDesktops)
{
    ASSERT_TRUE(OpenClipboard(m_a));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Non-ASCII text checks that the UTF-16 units pass through unchanged.
    HGLOBAL block = textBlock(u"Танк");
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    EXPECT_EQ(GlobalFree(block), block) << "the program may not free it now";
    EXPECT_EQ(textIn(block), u"Танк") << "but it may read it while the clipboard is open";
    // The display sees the same text as soon as it is set.
    EXPECT_EQ(m_display.clipboardText(), u"Танк");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(1)) << "a format that is not there";
    HANDLE read = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(read);
    EXPECT_EQ(textIn(read), u"Танк");
    // At least 4 characters plus the terminator, 5 units; the block may be larger.
    EXPECT_GE(GlobalSize(read), 5 * sizeof(char16_t));
    EXPECT_EQ(GetClipboardData(1), nullptr);
    EXPECT_EQ(textIn(block), u"Танк") << "what was set is still there to read after it is read back";

    // Emptied, the clipboard frees what it held.
    ASSERT_TRUE(EmptyClipboard());
    // Emptying freed the block that was set: it now has size 0 and cannot be locked.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardTest, GlobalMemoryCountsItsLocks)
{
    // 6 bytes, all zero because of GMEM_ZEROINIT.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 6);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), 6u);
    void* first = GlobalLock(block);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::memcmp(first, "\0\0\0\0\0\0", 6), 0);
    // The lock count is now 2.
    EXPECT_EQ(GlobalLock(block), first) << "locked again, at the same place";
    // GlobalUnlock returns nonzero while the block stays locked and false once the count reaches
    // zero, including when it was already zero.
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(block)) << "unlocked now";
    EXPECT_FALSE(GlobalUnlock(block)) << "it was not locked";

    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(empty) << "a block of no bytes is a handle all the same";
    // A block of 0 bytes has no memory to lock.
    EXPECT_EQ(GlobalLock(empty), nullptr) << "with nothing to point at";
    EXPECT_EQ(GlobalSize(empty), 0u);

    // GlobalFree answers null when it freed the block, the handle when it is no block.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block) << "freed already";
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(block), nullptr);
    // A handle the test never got from GlobalAlloc.
    HGLOBAL foreign = reinterpret_cast<HGLOBAL>(std::uintptr_t {0x12340});
    EXPECT_EQ(GlobalFree(foreign), foreign);
    // Freeing null returns null.
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

} // namespace
