#pragma once

// How accessible ids name what they stand for: a kind in the top bits and the handle (with an item's
// position) below, so an id outlives nothing it names; handles are never reused as the same value.

#include "Accessibility.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace a11y {

inline constexpr std::size_t kMaxAccessibleMenuItems = 0xFFFF;

namespace accessible_ids {
inline constexpr AccessibleId kWindow = 1;
inline constexpr AccessibleId kMenuBar = 2;
inline constexpr AccessibleId kMenuItem = 3;
inline constexpr unsigned kKindShift = 60;
inline constexpr AccessibleId kValueMask = (AccessibleId {1} << kKindShift) - 1;
} // namespace accessible_ids

inline AccessibleId accessibleIdOfWindow(HWND hwnd)
{
    return (accessible_ids::kWindow << accessible_ids::kKindShift) | reinterpret_cast<std::uintptr_t>(hwnd);
}

inline AccessibleId accessibleIdOfMenuBar(HWND hwnd)
{
    return (accessible_ids::kMenuBar << accessible_ids::kKindShift) | reinterpret_cast<std::uintptr_t>(hwnd);
}

inline AccessibleId accessibleIdOfMenuItem(HMENU menu, std::size_t position)
{
    return (accessible_ids::kMenuItem << accessible_ids::kKindShift)
        | (static_cast<AccessibleId>(reinterpret_cast<std::uintptr_t>(menu)) << 16) | position;
}

// The window an id names (null for any other id); the menu and position of an item's id.
inline HWND windowOfAccessible(AccessibleId id)
{
    if ((id >> accessible_ids::kKindShift) != accessible_ids::kWindow)
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id & accessible_ids::kValueMask));
}

inline std::pair<HMENU, std::size_t> menuItemOfAccessible(AccessibleId id)
{
    if ((id >> accessible_ids::kKindShift) != accessible_ids::kMenuItem)
        return {nullptr, 0};
    AccessibleId value = id & accessible_ids::kValueMask;
    return {reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(value >> 16)),
        static_cast<std::size_t>(value & 0xFFFF)};
}

} // namespace a11y
