// The desktop's quit request (a session ending, an interrupt) closes the main window whatever is open
// over it: the program ends cleanly from inside its boxes and dialogs too.

#include "GameFixture.h"
#include "WindowQueries.h"

namespace {

struct OpenBox {
    const char* name;
    int popup;
    int item;
};

class DesktopQuitTest : public GameTest, public ::testing::WithParamInterface<OpenBox> { };

TEST_P(DesktopQuitTest, EndsTheProgramFromInsideTheModalWindow)
{
    int waits = 0;
    std::size_t windowsWhileWaiting = 0;
    m_display.setStarvationHandler([&] {
        if (waits++ == 0) {
            windowsWhileWaiting = test::topLevelWindows().size();
            m_display.quit();
        }
    });
    chooseMenu(GetParam().popup, GetParam().item);
    EXPECT_EQ(windowsWhileWaiting, 2u) << "the box or dialog was open over the main window";
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(test::topLevelWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, DesktopQuitTest,
    ::testing::Values(OpenBox {"FarewellBox", 0, 2}, OpenBox {"AboutDialog", 1, 0}),
    [](const ::testing::TestParamInfo<OpenBox>& p) { return p.param.name; });

} // namespace
