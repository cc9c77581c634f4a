// The main menu's template, read byte by byte in the platform's standard menu template format.
#include "ByteReader.h"
#include "ResourceIds.h"
#include "WindowQueries.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t MF_GRAYED = 0x0001;
constexpr std::uint16_t MF_POPUP = 0x0010;
constexpr std::uint16_t MF_END = 0x0080;

// One item as read, in template order; depth 0 is the menu bar.
struct MenuItem {
    int depth;
    std::uint16_t flags;
    std::optional<std::uint16_t> id; // popups have none
    std::u16string text;
    bool operator==(const MenuItem&) const = default;
};

void PrintTo(const MenuItem& item, std::ostream* os)
{
    *os << "{depth " << item.depth << ", flags 0x" << std::hex << item.flags << std::dec << ", id ";
    if (item.id)
        *os << *item.id;
    else
        *os << "none";
    *os << ", " << testing::PrintToString(item.text) << "}";
}

// Reads one level of items up to the one marked MF_END, and the popups' levels within it.
bool readLevel(ByteReader& reader, int depth, std::vector<MenuItem>& items)
{
    if (depth > 4)
        return false;
    for (;;) {
        MenuItem item {depth, reader.word(), std::nullopt, {}};
        if (!(item.flags & MF_POPUP))
            item.id = reader.word();
        item.text = reader.string();
        if (!reader.ok())
            return false;
        items.push_back(item);
        if ((item.flags & MF_POPUP) && !readLevel(reader, depth + 1, items))
            return false;
        if (item.flags & MF_END)
            return true;
    }
}

TEST(MenuTemplate, MainMenuHoldsTheGameAndHelpPopups)
{
    std::span<const std::byte> data = test::resourceData(RT_MENU, IDR_MAINMENU);
    ASSERT_FALSE(data.empty());
    ByteReader reader(data);
    EXPECT_EQ(reader.word(), 0) << "version";
    EXPECT_EQ(reader.word(), 0) << "offset of the items";

    std::vector<MenuItem> items;
    ASSERT_TRUE(readLevel(reader, 0, items)) << "the template ends before its last item";
    EXPECT_TRUE(reader.atEnd()) << "bytes after the last item, from offset " << reader.position();

    const std::vector<MenuItem> expected = {
        {0, MF_POPUP, std::nullopt, u"Файл"},
        {1, 0, 40004, u"Новая игра"},
        {1, MF_GRAYED, 40007, u"Закончить игру"},
        {1, MF_END, 40005, u"Выход"},
        {0, MF_POPUP | MF_END, std::nullopt, u"Справка"},
        {1, MF_END, 40003, u"О проекте"},
    };
    EXPECT_EQ(items, expected);
}

} // namespace
