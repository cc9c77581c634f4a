// Modal loops whose windows go away under them: the loop ends, and nothing of the gone window is read.

#include "ControlsFixture.h"
#include "WindowQueries.h"

namespace {

class ModalLoopTest : public ControlsTest { };

// The desktop's quit closes every top-level window that owns none, disabled or not: the box's owner too.
TEST_F(ModalLoopTest, ABoxWhoseOwnerIsClosedUnderItEnds)
{
    HWND owner = createTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    int waits = 0;
    m_display.setStarvationHandler([&] {
        if (waits++ == 0)
            m_display.quit();
    });
    MessageBoxW(owner, u"text", u"caption", 0);
    EXPECT_EQ(waits, 1) << "the box's loop ended without waiting again";
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_TRUE(test::topLevelWindows().empty());
}

} // namespace
