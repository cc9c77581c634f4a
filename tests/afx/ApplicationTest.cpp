// The application's run: its message loop ends with the quit message, and the program's exit code is
// what ExitInstance returns.

#include "Afx.h"
#include "MemoryDisplay.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>

namespace {

// A CWinApp whose ExitInstance returns a fixed code and counts its calls, so Run's result can be
// told apart from the quit message's code.
class CleanUpApp : public CWinApp {
public:
    explicit CleanUpApp(int code)
        : m_code(code)
    { }
    int ExitInstance() override
    {
        ++m_exits;
        return m_code;
    }
    int m_code;
    int m_exits = 0;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { test::startWindowSystem(m_display); }
    void TearDown() override { user::shutdown(); }
    display::MemoryDisplay m_display;
};

TEST_F(ApplicationTest, RunReturnsWhatExitInstanceReturns)
{
    struct Case {
        const char* what;
        int quitCode;
        int ownExitCode; // -1: the library's ExitInstance
        int expected;
    } cases[] = {
        {"an override's value, whatever the quit message carried", 3, 7, 7},
        {"an override's zero", 3, 0, 0},
        {"the library's: the quit message's code", 5, -1, 5},
        {"the library's zero", 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Posted before Run, so the loop finds the quit message already queued and ends on it.
        PostQuitMessage(c.quitCode);
        // A negative code picks the library's own ExitInstance, which is expected to return the
        // quit message's code: quit code 5 gives 5.
        if (c.ownExitCode < 0) {
            CWinApp app;
            EXPECT_EQ(app.Run(), c.expected);
        } else {
            CleanUpApp app(c.ownExitCode);
            EXPECT_EQ(app.Run(), c.expected);
            EXPECT_EQ(app.m_exits, 1) << "ExitInstance runs once, when the loop has ended";
        }
    }
}

} // namespace
