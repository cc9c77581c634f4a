/*
 * Translates the window system's roles and states into the numbers and names AT-SPI 2 uses,
 * through constexpr switches that can run at compile time. A role or state missing from a switch
 * gives number 0 and the name "invalid" instead of failing. The state names are also the suffix of
 * state-changed event names. Text offsets are converted between code points and UTF-16 units. For
 * example, take a letter, then a character outside the Basic Multilingual Plane, then a letter:
 * that is 3 characters but 4 units, and character 2 starts at unit 3.
 */
#pragma once

// The AT-SPI 2 numbers and names for the window system's roles and states.

#include "Accessibility.h"

#include <cstdint>
#include <string_view>

namespace atspi {

// A role's protocol number together with the name reported for it.
struct RoleInfo {
    std::uint32_t number;
    std::string_view name;
};

constexpr RoleInfo roleInfo(a11y::AccessibleRole role)
{
    using a11y::AccessibleRole;
    switch (role) {
    case AccessibleRole::Application:
        return {75, "application"};
    case AccessibleRole::Frame:
        return {23, "frame"};
    case AccessibleRole::Dialog:
        return {16, "dialog"};
    case AccessibleRole::Alert:
        return {2, "alert"};
    case AccessibleRole::Window:
        return {69, "window"};
    case AccessibleRole::MenuBar:
        return {34, "menu bar"};
    case AccessibleRole::Menu:
        return {33, "menu"};
    case AccessibleRole::MenuItem:
        return {35, "menu item"};
    case AccessibleRole::PopupMenu:
        return {41, "popup menu"};
    case AccessibleRole::Separator:
        return {50, "separator"};
    case AccessibleRole::PushButton:
        return {43, "push button"};
    case AccessibleRole::Entry:
        return {79, "entry"};
    case AccessibleRole::Label:
        return {29, "label"};
    case AccessibleRole::Panel:
        return {39, "panel"};
    }
    // Reached for any role value not listed above, for example one cast from a raw number.
    return {0, "invalid"};
}

struct StateInfo {
    std::uint32_t number;
    std::string_view name; // as in the event "object:state-changed:<name>"
};

constexpr StateInfo stateInfo(a11y::AccessibleState state)
{
    using a11y::AccessibleState;
    switch (state) {
    case AccessibleState::Active:
        return {1, "active"};
    case AccessibleState::Default:
        return {39, "is-default"};
    case AccessibleState::Editable:
        return {7, "editable"};
    case AccessibleState::Enabled:
        return {8, "enabled"};
    case AccessibleState::Focusable:
        return {11, "focusable"};
    case AccessibleState::Focused:
        return {12, "focused"};
    case AccessibleState::Iconified:
        return {15, "iconified"};
    case AccessibleState::Modal:
        return {16, "modal"};
    case AccessibleState::Resizable:
        return {21, "resizable"};
    case AccessibleState::Selectable:
        return {22, "selectable"};
    case AccessibleState::Selected:
        return {23, "selected"};
    case AccessibleState::Sensitive:
        return {24, "sensitive"};
    case AccessibleState::Showing:
        return {25, "showing"};
    case AccessibleState::SingleLine:
        return {26, "single-line"};
    case AccessibleState::Visible:
        return {30, "visible"};
    // Count is only the number of states, not a state, so it falls to the invalid answer.
    case AccessibleState::Count:
        break;
    }
    return {0, "invalid"};
}

// Text positions: AT-SPI counts characters (code points), the window system UTF-16 units.
std::size_t charactersIn(std::u16string_view text);
// The unit where character n starts; the end for n past the last.
std::size_t unitOfCharacter(std::u16string_view text, std::size_t n);

} // namespace atspi
