#include "Resources.h"

#include "GdiInternal.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <string>
#include <vector>

struct HINSTANCE__ { };
struct HCURSOR__ { };
// A resource's handle points at its entry in the table.
struct HRSRC__ {
    user::ResourceEntry entry;
};

namespace user {

namespace {

// A deque keeps the entries where they are: resource handles point at them.
std::deque<HRSRC__>& table()
{
    static std::deque<HRSRC__> entries;
    return entries;
}

HINSTANCE__ g_program;
HINSTANCE__ g_system; // the window system's own module
HCURSOR__ g_arrow;

// A type or name given as a string of "#" and a decimal number means that number, as on the platform.
LPCWSTR asNumber(LPCWSTR name)
{
    if (!name || IS_INTRESOURCE(name) || name[0] != u'#' || !name[1])
        return name;
    unsigned value = 0;
    for (const char16_t* c = name + 1; *c; ++c) {
        if (*c < u'0' || *c > u'9')
            return name;
        value = value * 10 + static_cast<unsigned>(*c - u'0');
        if (value > 0xFFFF)
            return name;
    }
    return MAKEINTRESOURCEW(static_cast<WORD>(value));
}

HRSRC find(LPCWSTR type, LPCWSTR name)
{
    type = asNumber(type);
    name = asNumber(name);
    if (!type || !name || !IS_INTRESOURCE(type) || !IS_INTRESOURCE(name))
        return nullptr; // every resource here has a numeric type and id
    auto id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    for (HRSRC__& resource : table()) {
        if (resource.entry.type == type && resource.entry.id == id)
            return &resource;
    }
    return nullptr;
}

bool isResource(HRSRC resource)
{
    for (HRSRC__& r : table()) {
        if (&r == resource)
            return true;
    }
    return false;
}

// A module handle the resource calls take: the program's, or null for it.
bool isProgram(HMODULE module)
{
    return !module || module == &g_program;
}

} // namespace

void registerResources(std::span<const ResourceEntry> entries)
{
    for (const ResourceEntry& entry : entries)
        table().push_back({entry});
}

std::span<const std::byte> findResource(LPCWSTR type, int id)
{
    HRSRC resource = find(type, MAKEINTRESOURCEW(static_cast<WORD>(id)));
    return resource && id >= 0 && id <= 0xFFFF ? resource->entry.data : std::span<const std::byte>();
}

std::size_t templateLength(const void* start)
{
    const auto* at = static_cast<const std::byte*>(start);
    for (const HRSRC__& r : table()) {
        std::span<const std::byte> data = r.entry.data;
        if (!data.empty() && at >= data.data() && at < data.data() + data.size())
            return data.size() - static_cast<std::size_t>(at - data.data());
    }
    return std::numeric_limits<std::size_t>::max();
}

} // namespace user

namespace user {

namespace {

// Module names are compared without regard to ASCII case, and ".dll" may be left out.
bool namesSystemModule(std::u16string_view name)
{
    std::u16string lower;
    for (char16_t c : name)
        lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    return lower == u"user32" || lower == u"user32.dll";
}

} // namespace

} // namespace user

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    // The program has no name to be found by; the window system's module is the only other one.
    if (!moduleName)
        return &user::g_program;
    return user::namesSystemModule(moduleName) ? &user::g_system : nullptr;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    return user::isProgram(module) ? user::find(type, name) : nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    if (!user::isProgram(module) || !resource || !user::isResource(resource))
        return nullptr;
    return const_cast<std::byte*>(resource->entry.data.data());
}

void* LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    if (!user::isProgram(module) || !resource || !user::isResource(resource))
        return 0;
    return static_cast<DWORD>(resource->entry.data.size());
}

BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR param)
{
    type = user::asNumber(type);
    if (!user::isProgram(module) || !type || !callback)
        return FALSE;
    // Every name here is an id; the list is taken first, as the callback may look resources up.
    std::vector<int> ids;
    for (const HRSRC__& r : user::table()) {
        if (r.entry.type == type && std::find(ids.begin(), ids.end(), r.entry.id) == ids.end())
            ids.push_back(r.entry.id);
    }
    HMODULE self = module ? module : GetModuleHandleW(nullptr);
    // FALSE when there is none, and when the callback stops the enumeration.
    for (int id : ids) {
        if (!callback(self, type, MAKEINTRESOURCEW(static_cast<WORD>(id)), param))
            return FALSE;
    }
    return ids.empty() ? FALSE : TRUE;
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    // A null instance asks for one of the system's bitmaps, of which there are none here.
    if (!instance || instance != GetModuleHandleW(nullptr))
        return nullptr;
    HRSRC resource = user::find(RT_BITMAP, name);
    if (!resource)
        return nullptr;
    return gdi::loadBitmap(resource->entry.data);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    // The program has no cursors of its own; of the system's, only the arrow is here.
    if (instance || name != IDC_ARROW)
        return nullptr;
    return &user::g_arrow;
}
