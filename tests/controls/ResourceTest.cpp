// The program's resources, found, loaded and locked through its module as on the platform, and read no
// further than the resource that holds them.

#include "ControlsFixture.h"

#include <array>

namespace {

// These ids are only matched against one another: each test looks a resource up by the id it was
// registered under, and 799 in the lookup test is one that none of them uses.
constexpr int kMenuId = 701;
constexpr int kCutMenuId = 702;
constexpr int kPictureId = 703;
constexpr int kCutDialogId = 704;

// Appends each value as two bytes, low byte first, keeping only its low 16 bits. For example
// 0x1234 becomes 0x34 then 0x12, so the templates come out as little-endian words.
void put(std::vector<std::byte>& out, std::initializer_list<unsigned> words)
{
    for (unsigned w : words) {
        out.push_back(static_cast<std::byte>(w & 0xFF));
        out.push_back(static_cast<std::byte>(w >> 8));
    }
}

// A menu bar with one item, "A" (command 5), marked as the last; or the same item without that mark,
// so that only the end of its resource ends it.
std::vector<std::byte> menuTemplate(bool ended)
{
    std::vector<std::byte> out;
    // The two templates differ only in whether the item's flag word carries MF_END; both are six
    // words, or twelve bytes.
    put(out, {0, 0, ended ? MF_END : 0u, 5, u'A', 0});
    return out;
}

// An extended dialog template cut short after its style.
std::vector<std::byte> cutDialogTemplate()
{
    std::vector<std::byte> out;
    // Sixteen bytes and nothing more, so any reader that goes on to the fields after the style
    // runs past the end of the resource.
    put(out, {1, 0xFFFF, 0, 0, 0, 0, 0x00C8, 0x80C8});
    return out;
}

// A 1 × 1 packed DIB of 24 bits per pixel.
std::vector<std::byte> picture()
{
    std::vector<std::byte> out;
    put(out, {40, 0, 1, 0, 1, 0, 1, 24});
    // Zero-fills up to 44 bytes: a 40-byte BITMAPINFOHEADER and one 24-bit pixel, whose row is
    // padded to four bytes.
    out.resize(44, std::byte {0});
    return out;
}

class ResourceTest : public ControlsTest {
protected:
    static void SetUpTestSuite()
    {
        // Function-level statics keep the bytes and the entry table alive after SetUpTestSuite
        // returns, for every test of the suite; registration runs once, before the first test.
        static const std::vector<std::byte> menu = menuTemplate(true);
        static const std::vector<std::byte> cutMenu = menuTemplate(false);
        static const std::vector<std::byte> bitmap = picture();
        static const std::vector<std::byte> cutDialog = cutDialogTemplate();
        static const std::array<user::ResourceEntry, 4> entries = {{
            {RT_MENU, kMenuId, 1049, menu},
            {RT_MENU, kCutMenuId, 1049, cutMenu},
            {RT_BITMAP, kPictureId, 1049, bitmap},
            {RT_DIALOG, kCutDialogId, 1049, cutDialog},
        }};
        user::registerResources(entries);
    }

    HINSTANCE m_program = GetModuleHandleW(nullptr);
    // The address of a fixture member, cast to a module handle, gives a value that is not the
    // program's module.
    HMODULE m_foreign = reinterpret_cast<HMODULE>(&m_program);
};

TEST_F(ResourceTest, AResourceIsFoundByItsTypeAndIdInTheProgramsModule)
{
    struct Case {
        const char* what;
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        bool found;
    } cases[] = {
        {"the program's module", m_program, MAKEINTRESOURCEW(kMenuId), RT_MENU, true},
        {"a null module: the program's", nullptr, MAKEINTRESOURCEW(kMenuId), RT_MENU, true},
        {"a module that is not the program's", m_foreign, MAKEINTRESOURCEW(kMenuId), RT_MENU, false},
        {"the id under another type", m_program, MAKEINTRESOURCEW(kMenuId), RT_DIALOG, false},
        {"an id nothing has", m_program, MAKEINTRESOURCEW(799), RT_MENU, false},
        {"a name, where the resources have ids", m_program, u"MENU", RT_MENU, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type) != nullptr, c.found);
    }
}

TEST_F(ResourceTest, ALoadedResourceIsItsBytes)
{
    HRSRC resource = FindResourceW(m_program, MAKEINTRESOURCEW(kMenuId), RT_MENU);
    ASSERT_NE(resource, nullptr);
    HGLOBAL loaded = LoadResource(m_program, resource);
    ASSERT_NE(loaded, nullptr);
    const void* data = LockResource(loaded);
    std::vector<std::byte> expected = menuTemplate(true);
    ASSERT_EQ(SizeofResource(m_program, resource), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), static_cast<const std::byte*>(data)));
    // Loading the same resource through a null module must give the very handle that was loaded
    // through the program's module.
    EXPECT_EQ(LoadResource(nullptr, resource), loaded) << "a null module is the program's";

    // The address of a local vector, cast to an HRSRC, is a handle FindResourceW never returned;
    // both loading and sizing must refuse it, as they must refuse a real resource asked for
    // through the foreign module.
    HRSRC bogus = reinterpret_cast<HRSRC>(&expected);
    EXPECT_EQ(LoadResource(m_program, bogus), nullptr) << "a handle that is no resource";
    EXPECT_EQ(SizeofResource(m_program, bogus), 0u);
    EXPECT_EQ(LoadResource(m_foreign, resource), nullptr);
    EXPECT_EQ(SizeofResource(m_foreign, resource), 0u);
}

TEST_F(ResourceTest, MenusAndPicturesComeFromTheProgramsInstanceNotANullOne)
{
    HMENU menu = LoadMenuW(m_program, MAKEINTRESOURCEW(kMenuId));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(GetMenuItemID(menu, 0), 5u);
    DestroyMenu(menu);
    // A null instance does not search the program's module, so the same id finds no menu.
    EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(kMenuId)), nullptr);

    HBITMAP bitmap = LoadBitmapW(m_program, MAKEINTRESOURCEW(kPictureId));
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(kPictureId)), nullptr)
        << "a null instance asks for one of the system's pictures";
}

TEST_F(ResourceTest, ATemplateIsReadNoFurtherThanItsResource)
{
    HRSRC cutMenu = FindResourceW(m_program, MAKEINTRESOURCEW(kCutMenuId), RT_MENU);
    ASSERT_NE(cutMenu, nullptr);
    // The menu's bytes end right after its only item, which lacks MF_END, so reading must stop at
    // the resource's end and fail; LoadMenuW must fail the same way.
    EXPECT_EQ(LoadMenuIndirectW(LockResource(LoadResource(m_program, cutMenu))), nullptr)
        << "the last item has no end mark, and the resource ends after it";
    EXPECT_EQ(LoadMenuW(m_program, MAKEINTRESOURCEW(kCutMenuId)), nullptr);

    HRSRC cutDialog = FindResourceW(m_program, MAKEINTRESOURCEW(kCutDialogId), RT_DIALOG);
    ASSERT_NE(cutDialog, nullptr);
    // DialogBoxIndirectParamW answers -1 when it cannot make the dialog, and this template stops
    // right after its style.
    EXPECT_EQ(DialogBoxIndirectParamW(m_program,
                  static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(m_program, cutDialog))), nullptr,
                  nullptr, 0),
        -1);
}

} // namespace
