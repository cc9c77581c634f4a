#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace user {

// Objects behind checked handles: a handle holds a slot and that slot's generation, so a stale or
// foreign handle finds nothing instead of another object.
template <typename Object, typename Handle> class HandleTable {
public:
    Object* find(Handle handle) const
    {
        auto value = reinterpret_cast<std::uintptr_t>(handle);
        std::uintptr_t slot = (value & kSlotMask) - 1;
        if ((value & kSlotMask) == 0 || slot >= m_slots.size())
            return nullptr;
        const Slot& s = m_slots[slot];
        if (!s.object || (value >> kSlotBits) != s.generation || (value & kTagMask) != 0)
            return nullptr;
        return s.object.get();
    }

    // Makes a new object and its handle.
    std::pair<Object*, Handle> create()
    {
        std::size_t slot;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            slot = m_slots.size();
            m_slots.emplace_back();
        }
        Slot& s = m_slots[slot];
        s.object = std::make_unique<Object>();
        auto value = (static_cast<std::uintptr_t>(s.generation) << kSlotBits) | (slot + 1);
        return {s.object.get(), reinterpret_cast<Handle>(value)};
    }

    void release(Handle handle)
    {
        if (!find(handle))
            return;
        std::size_t slot = (reinterpret_cast<std::uintptr_t>(handle) & kSlotMask) - 1;
        Slot& s = m_slots[slot];
        s.object.reset();
        s.generation = s.generation % kMaxGeneration + 1;
        m_free.push_back(slot);
    }

private:
    static constexpr std::uintptr_t kSlotBits = 16;
    static constexpr std::uintptr_t kSlotMask = (std::uintptr_t {1} << kSlotBits) - 1;
    static constexpr std::uintptr_t kMaxGeneration = 0x7FFF;
    // Handles never have bits above the generation: random values are refused.
    static constexpr std::uintptr_t kTagMask = ~((kMaxGeneration << kSlotBits) | kSlotMask);

    struct Slot {
        std::unique_ptr<Object> object;
        std::uintptr_t generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_free;
};

} // namespace user
