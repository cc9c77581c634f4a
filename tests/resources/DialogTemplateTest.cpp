// The About box's extended dialog template, read field by field, and its credit line's fit.
#include "ByteReader.h"
#include "Font.h"
#include "GdiInternal.h"
#include "ResourceIds.h"
#include "WindowQueries.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

// Ordinals that stand for the predefined button and static control classes in dialog templates.
constexpr std::uint16_t ButtonClass = 0x0080;
constexpr std::uint16_t StaticClass = 0x0082;

// A name in a template: a numeric ordinal (after 0xFFFF) or a string.
using Name = std::variant<std::uint16_t, std::u16string>;

// Reads a template name. 0xFFFF is followed by a 16-bit ordinal; otherwise the word just read is
// already the first character of a null-terminated string. A leading zero gives an empty string.
Name readName(ByteReader& reader)
{
    std::uint16_t first = reader.word();
    if (first == 0xFFFF)
        return reader.word();
    std::u16string text;
    // Also stops once the reader has failed, since an over-read returns zeros.
    for (char16_t c = first; c != 0 && reader.ok(); c = reader.word())
        text.push_back(c);
    return text;
}

// Header fields of an extended dialog template, in the order the data holds them. The font fields
// are read only when the style has DS_SETFONT.
struct DialogHeader {
    std::uint16_t version, signature;
    std::uint32_t helpId, exStyle, style;
    std::uint16_t itemCount;
    std::int16_t x, y, cx, cy;
    Name menu, windowClass;
    std::u16string title;
    std::uint16_t pointSize, weight;
    std::uint8_t italic, charset;
    std::u16string typeface;
};

struct DialogItem {
    std::uint32_t helpId, exStyle, style;
    std::int16_t x, y, cx, cy;
    std::uint32_t id;
    Name windowClass, title;
    std::uint16_t extraCount;
    // The default equality lets a whole item list be compared in one expectation.
    bool operator==(const DialogItem&) const = default;
};

// Found by the test framework to print an item when a comparison fails; style bits are shown in
// hex.
void PrintTo(const DialogItem& item, std::ostream* os)
{
    *os << "{style 0x" << std::hex << item.style << ", exStyle 0x" << item.exStyle << ", help 0x"
        << item.helpId << std::dec << ", at " << item.x << ", " << item.y << " size " << item.cx << " x "
        << item.cy << ", id " << item.id << ", class " << testing::PrintToString(item.windowClass)
        << ", title " << testing::PrintToString(item.title) << ", extra " << item.extraCount << "}";
}

struct DialogTemplate {
    DialogHeader header;
    std::vector<DialogItem> items;
    // Stays true only if every padding byte skipped before an item or at the end was zero.
    bool alignedWithZeros = true;
    // Set only when the fields ran exactly to the end of the data, with no over-read and nothing
    // left over.
    bool complete = false;
};

constexpr std::uint32_t DS_SETFONT = 0x40;

// Reads the header and then itemCount items. Each item starts on a 4-byte boundary, and its class,
// title and extra data follow its fixed fields.
DialogTemplate parse(std::span<const std::byte> data)
{
    ByteReader reader(data);
    DialogTemplate dialog;
    DialogHeader& h = dialog.header;
    h.version = reader.word();
    h.signature = reader.word();
    h.helpId = reader.dword();
    h.exStyle = reader.dword();
    h.style = reader.dword();
    h.itemCount = reader.word();
    h.x = reader.int16();
    h.y = reader.int16();
    h.cx = reader.int16();
    h.cy = reader.int16();
    h.menu = readName(reader);
    h.windowClass = readName(reader);
    h.title = reader.string();
    if (h.style & DS_SETFONT) {
        h.pointSize = reader.word();
        h.weight = reader.word();
        h.italic = reader.byte();
        h.charset = reader.byte();
        h.typeface = reader.string();
    }
    // Stops early once an over-read has happened, so a short template doesn't yield a list of
    // zero-filled items.
    for (int i = 0; i < h.itemCount && reader.ok(); ++i) {
        dialog.alignedWithZeros = reader.align(4) && dialog.alignedWithZeros;
        DialogItem item;
        item.helpId = reader.dword();
        item.exStyle = reader.dword();
        item.style = reader.dword();
        item.x = reader.int16();
        item.y = reader.int16();
        item.cx = reader.int16();
        item.cy = reader.int16();
        item.id = reader.dword();
        item.windowClass = readName(reader);
        item.title = readName(reader);
        item.extraCount = reader.word();
        // The extra creation data is skipped, not kept; extraCount alone is compared.
        for (int extra = 0; extra < item.extraCount; ++extra)
            reader.byte();
        dialog.items.push_back(item);
    }
    // The template may end with padding to the next 32-bit boundary, but with nothing else.
    while (reader.ok() && !reader.atEnd() && reader.position() % 4 != 0)
        dialog.alignedWithZeros = reader.byte() == 0 && dialog.alignedWithZeros;
    // Any bytes left past the padding make the template incomplete.
    dialog.complete = reader.ok() && reader.atEnd();
    return dialog;
}

const std::u16string CreditLine = u"Автор проекта — команда разработчиков Brantor";

class AboutDialogTemplate : public testing::Test {
protected:
    void SetUp() override
    {
        // Loads the About dialog resource; the failing asserts end the test before any field check
        // runs.
        std::span<const std::byte> data = test::resourceData(RT_DIALOG, IDD_ABOUT);
        ASSERT_FALSE(data.empty());
        m_dialog = parse(data);
        ASSERT_TRUE(m_dialog.complete) << "the template is shorter or longer than its fields";
    }

    DialogTemplate m_dialog;
};

TEST_F(AboutDialogTemplate, FrameIsAModalPopupWithCaptionAndFont)
{
    const DialogHeader& h = m_dialog.header;
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(h.signature, 0xFFFF);
    EXPECT_EQ(h.helpId, 0u);
    EXPECT_EQ(h.exStyle, 0u);
    EXPECT_EQ(h.style, 0x80C800C8u)
        << "WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS";
    EXPECT_EQ(h.itemCount, 2);
    EXPECT_EQ(h.x, 0);
    EXPECT_EQ(h.y, 0);
    EXPECT_EQ(h.cx, 309);
    EXPECT_EQ(h.cy, 176);
    EXPECT_EQ(h.menu, Name(std::u16string())) << "no menu";
    EXPECT_EQ(h.windowClass, Name(std::u16string())) << "the standard dialog class";
    EXPECT_EQ(h.title, u"Dialog");
    EXPECT_EQ(h.pointSize, 8);
    EXPECT_EQ(h.weight, 400);
    EXPECT_EQ(h.italic, 0);
    EXPECT_EQ(h.charset, 1);
    EXPECT_EQ(h.typeface, u"MS Shell Dlg");
}

TEST_F(AboutDialogTemplate, HoldsTheOkButtonAndTheCreditLine)
{
    const std::vector<DialogItem> expected = {
        {0, 0, 0x50010001, 252, 155, 50, 14, 1, ButtonClass, u"ОК", 0},
        {0, 0, 0x50020000, 38, 79, 226, 9, 0xFFFFFFFF, StaticClass, CreditLine, 0},
    };
    EXPECT_EQ(m_dialog.items, expected);
    EXPECT_TRUE(m_dialog.alignedWithZeros) << "items start on 32-bit boundaries, padded with zeros";
    // The button's text is Cyrillic, not the Latin letters that look the same.
    EXPECT_EQ(std::get<std::u16string>(m_dialog.items.at(0).title), std::u16string({u'\u041E', u'\u041A'}));
}

// Dialog units scale with the dialog font, so the line fits its static at any font size when it fits in
// units: the static is 226 × baseX / 4 pixels wide, baseX the font's average width of the Latin letters.
TEST(AboutDialogCredit, FitsItsStaticOnOneLineAtAnyFontSize)
{
    // A line break or '&' would split the line or turn into a prefix underline in the static, so
    // the single-width check below would not hold.
    EXPECT_EQ(CreditLine.find_first_of(u"\r\n&"), std::u16string::npos);
    // Character heights from 9 to 24 pixels cover the dialog font at a range of scalings.
    for (int characterHeight = 9; characterHeight <= 24; ++characterHeight) {
        auto font = gdi::Font::createForCharacterHeight(characterHeight, 400);
        ASSERT_TRUE(font);
        int letters = font->measure(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // Rounded average of the 52 letters, the same rounding the metrics test uses.
        int baseX = (letters + 26) / 52;
        // 226 dialog units at baseX / 4 pixels each, rounded by adding 2. For example, baseX 7
        // gives (1582 + 2) / 4 = 396 pixels.
        int staticWidth = (226 * baseX + 2) / 4;
        EXPECT_LE(font->measure(CreditLine), staticWidth) << "character height " << characterHeight;
    }
}

} // namespace
