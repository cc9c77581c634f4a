// Window classes belong to the module that registers them: a program's class is found with the
// program's instance, and a null instance means the system's own classes.

#include "ControlsFixture.h"

namespace {

// Passes every message to DefWindowProcW; the classes need a valid procedure, not any behaviour of
// their own.
LRESULT plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowClassTest : public ControlsTest {
protected:
    // Fills only the procedure, instance and name, leaving every other field zero; a test that
    // wants a cursor sets hCursor itself.
    static WNDCLASSW classOf(LPCWSTR name, HINSTANCE instance)
    {
        WNDCLASSW wc {};
        wc.lpfnWndProc = &plainProc;
        wc.hInstance = instance;
        wc.lpszClassName = name;
        return wc;
    }
};

TEST_F(WindowClassTest, AProgramsClassIsFoundWithItsInstanceAndTheSystemsWithAny)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    WNDCLASSW wc = classOf(u"Mine", program);
    // The class gets the system arrow, so the lookups below can check that the class keeps it.
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_TRUE(RegisterClassW(&wc));
    struct Case {
        const char* what;
        HINSTANCE instance;
        LPCWSTR name;
        bool found;
        HINSTANCE owner; // the instance the class reports
    } cases[] = {
        {"the program's class, with its instance", program, u"Mine", true, program},
        {"its name in another case", program, u"MINE", true, program},
        {"the program's class, with a null instance", nullptr, u"Mine", false, nullptr},
        {"a system class with a null instance", nullptr, u"BUTTON", true, nullptr},
        {"a system class with the program's instance", program, u"Edit", true, nullptr},
        {"a class nobody registered", program, u"Nobody", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WNDCLASSW out {};
        // GetClassInfoW must answer exactly TRUE or FALSE. A class it finds then reports its
        // owning instance, which is null for the system's classes.
        ASSERT_EQ(GetClassInfoW(c.instance, c.name, &out), c.found ? TRUE : FALSE);
        if (!c.found)
            continue;
        EXPECT_EQ(out.hInstance, c.owner);
        // Only the program's class had hCursor set before it was registered, so only its lookups
        // check the cursor.
        if (c.owner) {
            EXPECT_EQ(out.hCursor, LoadCursorW(nullptr, IDC_ARROW)) << "the class keeps its cursor";
        }
    }
}

TEST_F(WindowClassTest, AWindowOfAProgramsClassIsCreatedWithItsInstance)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    WNDCLASSW wc = classOf(u"Mine", program);
    ASSERT_TRUE(RegisterClassW(&wc));
    // A null instance looks only among the system's classes, so it misses Mine. The program's
    // instance finds Mine and, as the BUTTON child shows, the system's classes too.
    EXPECT_EQ(CreateWindowExW(
                  0, u"Mine", u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
        nullptr)
        << "a null instance does not find the program's class";
    EXPECT_NE(CreateWindowExW(
                  0, u"Mine", u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, program, nullptr),
        nullptr);
    HWND parent = createTop("parent");
    EXPECT_NE(CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, program, nullptr),
        nullptr)
        << "the system's classes are found with the program's instance";
}

TEST_F(WindowClassTest, OnlyAModuleRegistersAClassOnceForItself)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    WNDCLASSW mine = classOf(u"Mine", program);
    EXPECT_TRUE(RegisterClassW(&mine));
    // The second registration repeats both name and module, so it fails. The other two fail
    // because of their instance: one is null, and the other is the address of a local struct.
    EXPECT_FALSE(RegisterClassW(&mine)) << "a second class of the same name in the same module";
    WNDCLASSW orphan = classOf(u"Orphan", nullptr);
    EXPECT_FALSE(RegisterClassW(&orphan)) << "a class needs the module that holds its window procedure";
    WNDCLASSW foreign = classOf(u"Foreign", reinterpret_cast<HINSTANCE>(&mine));
    EXPECT_FALSE(RegisterClassW(&foreign)) << "an instance that is no module of the process";
}

TEST_F(WindowClassTest, TheProgramAndTheWindowSystemAreTheModulesAndTheArrowTheOnlyCursor)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    // The program and the window system are the modules found here: user32 is found in any case
    // and without .dll, and gdi32 is not found.
    HINSTANCE system = GetModuleHandleW(u"user32.dll");
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), program);
    EXPECT_NE(system, nullptr);
    EXPECT_NE(system, program);
    EXPECT_EQ(GetModuleHandleW(u"USER32"), system) << "a module's name in any case, without .dll";
    EXPECT_EQ(GetModuleHandleW(u"gdi32.dll"), nullptr);
    WNDCLASSW button {};
    EXPECT_TRUE(GetClassInfoW(system, u"BUTTON", &button)) << "the system's classes are the window system's";
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_NE(arrow, nullptr);
    // The system's arrow is one shared handle, and the program's instance has no cursors at all.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow) << "a system cursor is shared";
    EXPECT_EQ(LoadCursorW(GetModuleHandleW(nullptr), IDC_ARROW), nullptr) << "the program has no cursors";
}

} // namespace
