/*
 * Maps opaque handle values to drawing objects kept in a vector of slots. add puts an entry in a
 * reused or new slot and packs tag, slot index and the slot's generation into a pointer-sized
 * value; find unpacks it and checks all three. release empties the slot and advances its
 * generation, so every copy of the old handle then finds nothing. Stock entries skip the live
 * limit and the count.
 */
#include "ObjectTable.h"

namespace gdi {

namespace {

// The generation sits above bit 32, so it would be cut off in a narrower pointer.
static_assert(sizeof(std::uintptr_t) >= 8, "handle values need 64 bits");

constexpr std::uint64_t kTag = 0xD7;
constexpr std::uint64_t kTagMask = 0xFF;
constexpr int kSlotShift = 8;
constexpr std::uint64_t kSlotMask = 0xFFFFFF;
constexpr int kGenerationShift = 32;
constexpr std::uint64_t kMaxGeneration = 0x7FFFFFFF;

} // namespace

ObjectTable& ObjectTable::instance()
{
    static ObjectTable table;
    return table;
}

ObjectTable::Entry* ObjectTable::find(const void* handle)
{
    auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
    if ((value & kTagMask) != kTag)
        return nullptr;
    std::uint64_t slot = (value >> kSlotShift) & kSlotMask;
    std::uint64_t generation = value >> kGenerationShift;
    if (slot >= m_slots.size())
        return nullptr;
    Slot& s = m_slots[slot];
    if (!s.entry || s.generation != generation)
        return nullptr;
    return s.entry.get();
}

void* ObjectTable::add(Object object, bool stock)
{
    if (!stock && m_live >= kMaxLiveObjects)
        return nullptr;
    std::size_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        // The slot index must fit its 24 bits; past 0xFFFFFF slots a new object gets null.
        if (m_slots.size() > kSlotMask)
            return nullptr;
        slot = m_slots.size();
        m_slots.emplace_back();
    }
    Slot& s = m_slots[slot];
    s.entry = std::make_unique<Entry>(Entry {std::move(object), stock, 0});
    if (!stock)
        ++m_live;
    // Slot 3 at generation 1 gives 0x1000003D7.
    std::uint64_t value
        = (s.generation << kGenerationShift) | (static_cast<std::uint64_t>(slot) << kSlotShift) | kTag;
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

void ObjectTable::release(const void* handle)
{
    Entry* e = find(handle);
    if (!e)
        return;
    // find has already proved this slot in range and holding the entry.
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(handle) >> kSlotShift) & kSlotMask;
    Slot& s = m_slots[slot];
    if (!s.entry->stock)
        --m_live;
    // Take the entry out before destroying it, so a destructor that looks handles up sees it gone.
    std::unique_ptr<Entry> dying = std::move(s.entry);
    // Advances 5 to 6, and 0x7FFFFFFF back to 1: a generation is never 0.
    s.generation = s.generation % kMaxGeneration + 1;
    m_free.push_back(slot);
}

} // namespace gdi
