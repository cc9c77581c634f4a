// A class's window extra bytes: every window of it has that many, zeroed at creation, read and written by
// GetWindowLongPtrW and SetWindowLongPtrW at offsets from 0 to the count less the size of a LONG_PTR.

#include "WindowSystemFixture.h"

#include <climits>

namespace {

constexpr int kExtra = 2 * static_cast<int>(sizeof(LONG_PTR)) + 4; // two values and a tail too short for one
constexpr LONG_PTR kValue = static_cast<LONG_PTR>(0x1122334455667788);

class WindowExtraTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        WNDCLASSW wc {};
        wc.lpfnWndProc = &WindowExtraTest::proc;
        wc.cbWndExtra = kExtra;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"Extra";
        ASSERT_TRUE(RegisterClassW(&wc));
    }

    static HWND createExtra()
    {
        return CreateWindowExW(
            0, u"Extra", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    // What a window of the class finds in its bytes while it is being created, and keeps there.
    static LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            s_atCreation = GetWindowLongPtrW(hwnd, 0);
            SetWindowLongPtrW(hwnd, static_cast<int>(sizeof(LONG_PTR)), 5);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    static inline LONG_PTR s_atCreation = -1;
};

TEST_F(WindowExtraTest, GetClassInfoReportsTheExtraBytes)
{
    WNDCLASSW wc {};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), u"Extra", &wc));
    EXPECT_EQ(wc.cbWndExtra, kExtra);
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), u"Logged", &wc));
    EXPECT_EQ(wc.cbWndExtra, 0);
}

TEST_F(WindowExtraTest, TheBytesStartAtZeroAndHoldWhatIsSetFromTheFirstMessageOn)
{
    HWND first = createExtra();
    ASSERT_TRUE(first);
    EXPECT_EQ(s_atCreation, 0) << "zeroed before WM_NCCREATE";
    EXPECT_EQ(GetWindowLongPtrW(first, sizeof(LONG_PTR)), 5) << "set during WM_NCCREATE";
    EXPECT_EQ(GetWindowLongPtrW(first, 0), 0);

    EXPECT_EQ(SetWindowLongPtrW(first, 0, kValue), 0) << "the value before";
    EXPECT_EQ(SetWindowLongPtrW(first, 0, kValue), kValue);
    EXPECT_EQ(GetWindowLongPtrW(first, 0), kValue);
    EXPECT_EQ(GetWindowLongPtrW(first, sizeof(LONG_PTR)), 5) << "the next value is its own";
    SetWindowLongPtrW(first, sizeof(LONG_PTR), 0);
    // The offset is in bytes: a value read half way along is made of the bytes there, the low ones first.
    EXPECT_EQ(GetWindowLongPtrW(first, sizeof(LONG_PTR) / 2), kValue >> (4 * sizeof(LONG_PTR)) & 0xFFFFFFFF);
    const int last = kExtra - static_cast<int>(sizeof(LONG_PTR));
    EXPECT_EQ(SetWindowLongPtrW(first, last, -1), 0) << "the last value that fits";
    EXPECT_EQ(GetWindowLongPtrW(first, last), -1);

    HWND second = createExtra();
    EXPECT_EQ(GetWindowLongPtrW(second, 0), 0) << "each window has bytes of its own";
    EXPECT_EQ(GetWindowLongPtrW(second, last), 0);
}

// An offset whose value would reach past the bytes fails with 0, and leaves them as they were.
TEST_F(WindowExtraTest, AnOffsetWhoseValueWouldNotFitFails)
{
    HWND hwnd = createExtra();
    for (int i = 0; i < kExtra; i += static_cast<int>(sizeof(LONG_PTR)))
        SetWindowLongPtrW(hwnd, i, -1);
    SetWindowLongPtrW(hwnd, kExtra - static_cast<int>(sizeof(LONG_PTR)), -1);
    const int cases[]
        = {kExtra - static_cast<int>(sizeof(LONG_PTR)) + 1, kExtra - 1, kExtra, kExtra + 100, INT_MAX};
    for (int offset : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(GetWindowLongPtrW(hwnd, offset), 0);
        EXPECT_EQ(SetWindowLongPtrW(hwnd, offset, 7), 0);
    }
    for (int i = 0; i + static_cast<int>(sizeof(LONG_PTR)) <= kExtra; ++i)
        EXPECT_EQ(GetWindowLongPtrW(hwnd, i), -1) << "untouched at " << i;

    HWND none = createTop("none");
    EXPECT_EQ(SetWindowLongPtrW(none, 0, 7), 0) << "a class without extra bytes";
    EXPECT_EQ(GetWindowLongPtrW(none, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, -1), 0) << "a negative index that names nothing";
}

} // namespace
