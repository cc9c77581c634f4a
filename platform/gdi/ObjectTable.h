#pragma once

// The one table behind every drawing-object handle. A handle value holds a tag byte, a slot and that
// slot's generation, and is never a small integer, so FillRect can tell a COLOR_x + 1 value apart and
// a stale, foreign or wrong-kind handle finds nothing.

#include "GdiObjects.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace gdi {

struct FontObject {
    std::unique_ptr<Font> font;
};

class ObjectTable {
public:
    using Object = std::variant<Bitmap, Brush, FontObject, DeviceContext>;

    struct Entry {
        Object object;
        bool stock = false; // stock objects survive DeleteObject and are not counted
        int selections = 0; // contexts this brush or font is selected into
    };

    // The platform's default limit of drawing objects per process.
    static constexpr std::size_t kMaxLiveObjects = 10000;

    static ObjectTable& instance();

    Entry* find(const void* handle);
    template <typename T> T* find(const void* handle)
    {
        Entry* e = find(handle);
        return e ? std::get_if<T>(&e->object) : nullptr;
    }

    // Null when the object limit is reached (stock objects are exempt).
    void* add(Object object, bool stock = false);
    // Frees the object; the handle (and any copy of it) is stale from now on.
    void release(const void* handle);
    std::size_t liveCount() const { return m_live; }

private:
    struct Slot {
        std::unique_ptr<Entry> entry;
        std::uint64_t generation = 1;
    };

    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_free;
    std::size_t m_live = 0;
};

} // namespace gdi
