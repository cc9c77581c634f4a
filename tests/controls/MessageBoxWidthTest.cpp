// A message box is as wide as its caption needs on the desktop, which draws captions in DejaVu Sans Bold
// at 8 points (11 pixels) and needs 100 pixels more, or a little over, for its icon, buttons and margins;
// otherwise it is fitted to its text.

#include "ControlsFixture.h"
#include "WindowQueries.h"

#include <optional>

namespace {

class MessageBoxWidthTest : public ControlsTest {
protected:
    // The width of the box's window while it is up.
    int boxWidth(const std::u16string& text, const std::u16string& caption)
    {
        HWND owner = createTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 800, 600);
        std::optional<int> width;
        m_display.setStarvationHandler([&] {
            for (HWND h : test::topLevelWindows()) {
                RECT r;
                if (h != owner && !width && GetWindowRect(h, &r))
                    width = r.right - r.left;
            }
            key(VK_RETURN);
        });
        MessageBoxW(owner, text.c_str(), caption.c_str(), 0);
        m_display.setStarvationHandler(nullptr);
        DestroyWindow(owner);
        return width.value_or(-1);
    }
};

TEST_F(MessageBoxWidthTest, ALongCaptionWidensTheBoxToTheCaptionAndItsDesktopRoom)
{
    int fitted = boxWidth(u"Ok", u"a");
    for (std::u16string caption : {u"Пользователь выбрал:", u"Благодарим за игру!",
             u"A caption much longer than the text in the box below it"}) {
        int width = boxWidth(u"Ok", caption);
        EXPECT_GE(width, test::captionTextWidth(caption) + 100);
        EXPECT_LE(width, test::captionTextWidth(caption) + 120) << "no wider than the caption needs";
        EXPECT_GT(width, fitted) << "the caption, not the text, made the box this wide";
    }
}

TEST_F(MessageBoxWidthTest, AShortCaptionLeavesTheBoxFittedToItsText)
{
    std::u16string text = u"A text of a box, long enough that the box is far wider than any short caption";
    int width = boxWidth(text, u"a");
    EXPECT_EQ(boxWidth(text, u"Другое"), width) << "the caption plays no part";
    EXPECT_GT(width, test::captionTextWidth(u"Другое") + 100);
    EXPECT_LT(boxWidth(u"Ok", u"a"), width) << "a shorter text, a narrower box";
}

} // namespace
