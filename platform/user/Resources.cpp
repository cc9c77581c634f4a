#include "Resources.h"

#include "User.h"

#include <vector>

namespace user {

namespace {

std::vector<ResourceEntry>& table()
{
    static std::vector<ResourceEntry> entries;
    return entries;
}

} // namespace

void registerResources(std::span<const ResourceEntry> entries)
{
    table().insert(table().end(), entries.begin(), entries.end());
}

std::span<const std::byte> findResource(int type, int id)
{
    for (const ResourceEntry& entry : table()) {
        if (entry.type == type && entry.id == id)
            return entry.data;
    }
    return {};
}

} // namespace user

HBITMAP LoadBitmapW(HINSTANCE, int id)
{
    std::span<const std::byte> data = user::findResource(user::RT_BITMAP, id);
    if (data.empty())
        return nullptr;
    return gdi::loadBitmap(data);
}
