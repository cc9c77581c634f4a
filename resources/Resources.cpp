// The program's resource module: its resource table registered with the window system before main runs,
// so that FindResource, LoadMenu, LoadBitmap and the dialog code find each resource by type and id as
// they would in the executable's resource section.
#include "ResourceTable.h"
#include "User.h"

#include <vector>

namespace {

struct Registration {
    Registration()
    {
        std::vector<user::ResourceEntry> entries;
        for (const resources::Resource& r : resources::table())
            entries.push_back({MAKEINTRESOURCEW(static_cast<WORD>(r.type)), r.id, r.language, r.data});
        user::registerResources(entries);
    }
};

const Registration registration;

} // namespace
