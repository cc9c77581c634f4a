// The class library's drawing objects hold one handle each: a loader or Attach on an object that
// already holds one leaks nothing, and a delete the drawing services refuse leaves the handle held.

#include "Afx.h"
#include "GdiInternal.h"

#include <array>
#include <gtest/gtest.h>

namespace {

constexpr int kPictureId = 901;

// A 2 × 2 packed DIB, 24 bits per pixel, rows padded to four bytes.
std::array<std::byte, 56> pictureData()
{
    std::array<std::byte, 56> data {};
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data[at + static_cast<std::size_t>(i)] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
    };
    put32(0, 40); // header size
    put32(4, 2); // width
    put32(8, 2); // height, bottom-up
    data[12] = std::byte {1}; // planes
    data[14] = std::byte {24}; // bits per pixel
    for (std::size_t i = 40; i < data.size(); ++i)
        data[i] = std::byte {0x80};
    return data;
}

class GdiObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const std::array<std::byte, 56> data = pictureData();
        static const user::ResourceEntry entries[] = {{RT_BITMAP, kPictureId, 1049, data}};
        user::registerResources(entries);
    }
    void SetUp() override { m_live = gdi::liveObjectCount(); }
    void TearDown() override { EXPECT_EQ(gdi::liveObjectCount(), m_live) << "objects leaked"; }
    std::size_t m_live = 0;
};

TEST_F(GdiObjectTest, ASecondHandleIsNeverOrphaned)
{
    {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(kPictureId));
        HGDIOBJ held = bitmap.GetSafeHandle();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(gdi::liveObjectCount(), m_live + 1);
#ifdef NDEBUG
        // Release builds: refused, the new picture released, the old one still held.
        EXPECT_FALSE(bitmap.LoadBitmap(kPictureId));
        EXPECT_EQ(bitmap.GetSafeHandle(), held);
        EXPECT_EQ(gdi::liveObjectCount(), m_live + 1) << "the second picture was released";
        HBITMAP other = ::LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(kPictureId));
        EXPECT_FALSE(bitmap.Attach(other));
        EXPECT_EQ(bitmap.GetSafeHandle(), held);
        EXPECT_TRUE(::DeleteObject(other)) << "a refused Attach leaves the handle to its caller";
#else
        // Debug builds: the programmer's error stops the program.
        EXPECT_DEATH(bitmap.LoadBitmap(kPictureId), "assertion failed");
        EXPECT_DEATH(bitmap.Attach(::LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(kPictureId))),
            "assertion failed");
#endif
    }
    EXPECT_EQ(gdi::liveObjectCount(), m_live) << "the destructor released the picture";
}

TEST_F(GdiObjectTest, ARefusedDeleteKeepsTheHandleAndSaysSo)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(kPictureId));
    HGDIOBJ held = bitmap.GetSafeHandle();
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap* previous = memory.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);

    EXPECT_FALSE(bitmap.DeleteObject()) << "a bitmap selected into a context cannot be deleted";
    EXPECT_EQ(bitmap.GetSafeHandle(), held) << "the object still holds it";
    BITMAP info {};
    EXPECT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info)) << "and it still works";
    EXPECT_EQ(info.bmWidth, 2);

    memory.SelectObject(previous);
    EXPECT_TRUE(bitmap.DeleteObject());
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    EXPECT_FALSE(bitmap.DeleteObject()) << "an empty object has nothing to delete";
}

} // namespace
