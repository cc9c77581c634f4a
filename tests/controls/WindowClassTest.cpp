// Window classes belong to the instance they are registered with, a null one meaning the program's
// module: a program's class is found with its instance, and the system's with any. Where the platform's
// documentation is silent (null instances, instances that are no module), the rules are Wine's.

#include "ControlsFixture.h"

namespace {

LRESULT plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A procedure of another class, told apart by what it answers.
LRESULT otherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_USER ? 1 : DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowClassTest : public ControlsTest {
protected:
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
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_TRUE(RegisterClassW(&wc));
    WNDCLASSW unnamed = classOf(u"Unnamed", nullptr);
    ASSERT_TRUE(RegisterClassW(&unnamed)) << "a null instance registers the class for the program";
    HINSTANCE system = GetModuleHandleW(u"user32.dll");
    struct Case {
        const char* what;
        HINSTANCE instance;
        LPCWSTR name;
        bool found;
        HINSTANCE told; // the instance the class is told with
    } cases[] = {
        {"the program's class, with its instance", program, u"Mine", true, program},
        {"its name in another case", program, u"MINE", true, program},
        {"the program's class, with a null instance", nullptr, u"Mine", false, nullptr},
        {"a class registered with a null instance, with the program's", program, u"Unnamed", true, program},
        {"a class registered with a null instance, with a null one", nullptr, u"Unnamed", false, nullptr},
        {"a system class with a null instance", nullptr, u"BUTTON", true, nullptr},
        {"a system class with the program's instance", program, u"Edit", true, program},
        {"a system class with the window system's instance", system, u"Edit", true, nullptr},
        {"a class nobody registered", program, u"Nobody", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WNDCLASSW out {};
        ASSERT_EQ(GetClassInfoW(c.instance, c.name, &out), c.found ? TRUE : FALSE);
        if (!c.found)
            continue;
        EXPECT_EQ(out.hInstance, c.told);
        if (c.name == std::u16string_view(u"Mine")) {
            EXPECT_EQ(out.hCursor, LoadCursorW(nullptr, IDC_ARROW)) << "the class keeps its cursor";
        }
    }
}

// A window's class is sought among the classes of the instance it is created with, then the system's; a
// null instance finds the class of the name that any module registered last.
TEST_F(WindowClassTest, AWindowFindsTheClassOfItsInstanceOrWithANullOneTheLatestOfAnyModule)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    auto* other = reinterpret_cast<HINSTANCE>(0x12340000); // no module, which Wine takes all the same
    auto* stranger = reinterpret_cast<HINSTANCE>(0x56780000);
    WNDCLASSW mine = classOf(u"Mine", program);
    WNDCLASSW unnamed = classOf(u"Unnamed", nullptr);
    WNDCLASSW others = classOf(u"Others", other);
    WNDCLASSW both = classOf(u"Both", program);
    WNDCLASSW bothOther = classOf(u"Both", other);
    bothOther.lpfnWndProc = &otherProc;
    for (WNDCLASSW* wc : {&mine, &unnamed, &others, &both, &bothOther})
        ASSERT_TRUE(RegisterClassW(wc));
    HWND parent = createTop("parent");
    struct Case {
        const char* what;
        LPCWSTR name;
        HINSTANCE instance;
        WNDPROC proc; // the class's window procedure, or null where no window is made
    } cases[] = {
        {"the program's class, with its instance", u"Mine", program, &plainProc},
        {"the program's class, with a null instance", u"Mine", nullptr, &plainProc},
        {"a class registered with a null instance, with a null one", u"Unnamed", nullptr, &plainProc},
        {"a class registered with a null instance, with the program's", u"Unnamed", program, &plainProc},
        {"another instance's class, with it", u"Others", other, &plainProc},
        {"another instance's class, with a null instance", u"Others", nullptr, &plainProc},
        {"another instance's class, with the program's", u"Others", program, nullptr},
        {"the program's class, with another instance", u"Mine", stranger, nullptr},
        {"a name of two instances, with the first's", u"Both", program, &plainProc},
        {"a name of two instances, with the second's", u"Both", other, &otherProc},
        {"a name of two instances, with a null instance: the latest", u"Both", nullptr, &otherProc},
        {"a class nobody registered, with a null instance", u"Nobody", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = CreateWindowExW(
            0, c.name, u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, c.instance, nullptr);
        ASSERT_EQ(h != nullptr, c.proc != nullptr);
        if (!h)
            continue;
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)), c.proc);
        DestroyWindow(h);
    }
    for (HINSTANCE instance : {program, stranger, static_cast<HINSTANCE>(nullptr)}) {
        EXPECT_NE(
            CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, instance, nullptr),
            nullptr)
            << "the system's classes are found with any instance";
    }
}

TEST_F(WindowClassTest, AnInstanceRegistersAClassOfANameOnce)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    auto* other = reinterpret_cast<HINSTANCE>(0x12340000);
    struct Case {
        const char* what;
        LPCWSTR name;
        HINSTANCE instance;
        bool registered;
    } cases[] = {
        {"a new class of the program", u"Mine", program, true},
        {"a second class of the same name for the program", u"Mine", program, false},
        {"the same name with a null instance, which means the program", u"Mine", nullptr, false},
        {"a new class with a null instance", u"Unnamed", nullptr, true},
        {"the same name with the program's instance", u"Unnamed", program, false},
        {"a class of an instance that is no module", u"Mine", other, true},
        {"the same name again for it", u"MINE", other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WNDCLASSW wc = classOf(c.name, c.instance);
        EXPECT_EQ(RegisterClassW(&wc), c.registered ? TRUE : FALSE);
    }
    WNDCLASSW noProc = classOf(u"NoProc", program);
    noProc.lpfnWndProc = nullptr;
    EXPECT_FALSE(RegisterClassW(&noProc)) << "a class needs a window procedure";
}

TEST_F(WindowClassTest, TheProgramAndTheWindowSystemAreTheModulesAndTheArrowTheOnlyCursor)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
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
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow) << "a system cursor is shared";
    EXPECT_EQ(LoadCursorW(GetModuleHandleW(nullptr), IDC_ARROW), nullptr) << "the program has no cursors";
}

} // namespace
