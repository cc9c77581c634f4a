// The process's modules as the window system has them: the program, with its resources, and the window
// system's own, "user32.dll", whose classes are the system's.

#include "WindowSystemFixture.h"

#include <algorithm>
#include <array>

namespace {

// Window procedure for the class registered under the user32 module's instance; the tests tell
// which class a lookup or a new window used by comparing against this function's address.
LRESULT systemProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Same behaviour as systemProc; only its address differs, so it marks the program's own class of
// the same name.
LRESULT programProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Resource names; kFirst is registered in two languages, so the enumeration tests expect it only
// once.
constexpr int kFirst = 7;
constexpr int kSecond = 3;

class ModuleTest : public WindowSystemTest {
protected:
    // Runs once for the suite, before its tests, so every test sees the same resources. The arrays
    // are static so the entries and their data stay alive past this call.
    static void SetUpTestSuite()
    {
        static const std::array<std::byte, 4> data {};
        // Three manifest entries with two distinct names, plus one bitmap; enumerating RT_MANIFEST
        // should therefore give kSecond and kFirst, and not 9.
        static const std::array<user::ResourceEntry, 4> entries = {{
            {RT_MANIFEST, kFirst, 1049, data},
            {RT_MANIFEST, kSecond, 1049, data},
            {RT_MANIFEST, kFirst, 1033, data}, // the same name in another language
            {RT_BITMAP, 9, 1049, data},
        }};
        user::registerResources(entries);
    }

    // Filled by each() through the LONG_PTR parameter; with stopAfter at -1 the size never
    // matches, so the callback never stops the enumeration.
    struct Enumerated {
        std::vector<int> names;
        std::vector<HMODULE> modules;
        int stopAfter = -1;
    };

    // The resource name arrives as an integer ID carried in the pointer. Returning FALSE ends the
    // enumeration: with stopAfter 1, the first name makes the size 1 and stops it, and
    // EnumResourceNamesW then returns FALSE.
    static BOOL each(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR param)
    {
        auto& seen = *reinterpret_cast<Enumerated*>(param);
        seen.modules.push_back(module);
        seen.names.push_back(static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
        return static_cast<int>(seen.names.size()) == seen.stopAfter ? FALSE : TRUE;
    }
};

TEST_F(ModuleTest, EnumResourceNamesGivesEachNameOfATypeOnceUntilTheCallbackStops)
{
    HMODULE program = GetModuleHandleW(nullptr);
    // A handle value that is no module of the process, so lookups through it find nothing.
    HMODULE foreign = reinterpret_cast<HMODULE>(std::uintptr_t {0x12340000});
    struct Case {
        const char* what;
        HMODULE module;
        LPCWSTR type;
        int stopAfter;
        BOOL result;
        std::vector<int> names; // in any order
    } cases[] = {
        {"the program's", program, RT_MANIFEST, -1, TRUE, {kSecond, kFirst}},
        {"a null module: the program's", nullptr, RT_MANIFEST, -1, TRUE, {kSecond, kFirst}},
        {"the type as a string of its number", program, u"#24", -1, TRUE, {kSecond, kFirst}},
        {"stopped by the callback", program, RT_MANIFEST, 1, FALSE, {}},
        {"a type with none", program, RT_MENU, -1, FALSE, {}},
        {"a type string that names none", program, u"TANKS", -1, FALSE, {}},
        {"no module of the process", foreign, RT_MANIFEST, -1, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enumerated seen;
        seen.stopAfter = c.stopAfter;
        EXPECT_EQ(EnumResourceNamesW(c.module, c.type, &ModuleTest::each, reinterpret_cast<LONG_PTR>(&seen)),
            c.result);
        std::vector<int> names = seen.names;
        std::sort(names.begin(), names.end());
        std::vector<int> expected = c.names;
        std::sort(expected.begin(), expected.end());
        // When stopped early, which name came first is not fixed, so only the count is checked.
        if (c.stopAfter > 0) {
            EXPECT_EQ(names.size(), static_cast<std::size_t>(c.stopAfter));
        } else {
            EXPECT_EQ(names, expected);
        }
        // Even with a null module, the callback must receive the program's handle.
        for (HMODULE m : seen.modules)
            EXPECT_EQ(m, program) << "the callback is told the module searched";
    }
    // A null callback makes the call fail.
    EXPECT_FALSE(EnumResourceNamesW(program, RT_MANIFEST, nullptr, 0));
}

TEST_F(ModuleTest, TheWindowSystemsModuleIsUser32AndItsClassesAreTheSystems)
{
    HMODULE program = GetModuleHandleW(nullptr);
    HMODULE system = GetModuleHandleW(u"user32.dll");
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system, program);
    // Module names are matched without regard to case, and the ".dll" extension is optional.
    for (const char16_t* name : {u"USER32.DLL", u"User32", u"user32"})
        EXPECT_EQ(GetModuleHandleW(name), system) << "any case, .dll or not";
    // A trailing point means "no extension", so this name does not match "user32.dll".
    EXPECT_EQ(GetModuleHandleW(u"user32."), nullptr) << "a trailing point: a name with no extension";

    WNDCLASSW wc {};
    wc.lpfnWndProc = &systemProc;
    // Registering under the user32 instance makes this a system class.
    wc.hInstance = system;
    wc.lpszClassName = u"Shared";
    ASSERT_TRUE(RegisterClassW(&wc));
    EXPECT_FALSE(RegisterClassW(&wc)) << "once";
    WNDCLASSW found {};
    // "shared" is lowercase, so class names are also matched without regard to case.
    for (HINSTANCE instance : {static_cast<HINSTANCE>(nullptr), program, system}) {
        EXPECT_TRUE(GetClassInfoW(instance, u"shared", &found))
            << "a system class is found with any instance";
        EXPECT_EQ(found.lpfnWndProc, &systemProc);
    }
    // The program has no class of that name yet, so the window falls back to the system class.
    HWND made
        = CreateWindowExW(0, u"Shared", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, program, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(made, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&systemProc));

    // The program may have a class of that name of its own, which its instance finds first.
    wc.lpfnWndProc = &programProc;
    wc.hInstance = program;
    // This succeeds even though the system class of the same name exists.
    ASSERT_TRUE(RegisterClassW(&wc));
    EXPECT_TRUE(GetClassInfoW(program, u"Shared", &found));
    EXPECT_EQ(found.lpfnWndProc, &programProc);
    // A null instance still resolves to the system class, not the program's.
    EXPECT_TRUE(GetClassInfoW(nullptr, u"Shared", &found));
    EXPECT_EQ(found.lpfnWndProc, &systemProc);
    made = CreateWindowExW(0, u"Shared", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, program, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(made, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&programProc));
}

} // namespace
