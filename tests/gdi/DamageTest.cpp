/*
 * Checks that drawing through a window-surface context records the pixels it changed as damage,
 * which `gdi::takeDamage` hands over and then clears. Each test gets a fixture with a 40 × 30
 * white surface and a context clipped to all of it. Fills, copies from a memory context and text
 * are each judged by the bounds of the damage they leave.
 */
#include "GdiInternal.h"

#include <gtest/gtest.h>

namespace {

using gdi::operator==;

class DamageTest : public ::testing::Test {
protected:
    DamageTest()
        : m_surface(40, 30, 0xFFFFFF)
        , m_dc(gdi::createSurfaceDC(&m_surface, {0, 0}, gdi::Region(RECT {0, 0, 40, 30})))
    { }
    ~DamageTest() override { DeleteDC(m_dc); }

    gdi::Surface m_surface;
    HDC m_dc;
};

TEST_F(DamageTest, FillsReportOnlyThePixelsThatChanged)
{
    PatBlt(m_dc, 0, 0, 40, 30, WHITENESS);
    EXPECT_TRUE(gdi::takeDamage(m_dc).empty()) << "white over white changes nothing";
    m_surface.setPixel(7, 5, 0);
    m_surface.setPixel(12, 9, 0);
    PatBlt(m_dc, 0, 0, 40, 30, WHITENESS);
    // Only the two black pixels at 7,5 and 12,9 change under the white fill, so the bounds run
    // from 7,5 to one past 12,9, that is 13,10.
    EXPECT_TRUE(gdi::takeDamage(m_dc).bounds() == (RECT {7, 5, 13, 10}));
    EXPECT_EQ(m_surface.pixel(12, 9), 0xFFFFFFu);
    EXPECT_TRUE(gdi::takeDamage(m_dc).empty()) << "taking the damage empties it";
}

TEST_F(DamageTest, CopiesAndTextReportWhereTheyDrew)
{
    HDC memory = CreateCompatibleDC(m_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(m_dc, 5, 5);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(m_dc, 30, 25, 5, 5, memory, 0, 0, SRCCOPY);
    EXPECT_TRUE(gdi::takeDamage(m_dc).bounds() == (RECT {30, 25, 35, 30}));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);

    SetBkMode(m_dc, TRANSPARENT);
    TextOutW(m_dc, 2, 2, u"Ok", 2);
    RECT text = gdi::takeDamage(m_dc).bounds();
    EXPECT_LE(text.left, 2);
    EXPECT_GE(text.right, 10);
    EXPECT_EQ(text.top, 2);
}

} // namespace
