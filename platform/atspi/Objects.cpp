/*
 * Maps the program's accessible ids to bus object paths and back, and picks the interfaces each
 * object reports. pathOf gives the application the root path, id 0 the null path, and any other id
 * the object prefix followed by its decimal digits. idOf reverses this only for the root and for
 * digit paths, so it answers none for the null path. interfacesOf always starts with Accessible.
 * The application gets Application and nothing more. Every other object gets Component, plus
 * Action, Text, EditableText and Selection as its actions, text and role call for.
 */
#include "Objects.h"

#include <charconv>

namespace atspi {

using a11y::AccessibleNode;
using a11y::AccessibleRole;
using a11y::AccessibleState;

bool isText(const AccessibleNode& n)
{
    return n.hasText;
}

bool isEditable(const AccessibleNode& n)
{
    // Editable text needs text as well: an Editable state without text adds no interface.
    return n.hasText && n.states.has(AccessibleState::Editable);
}

// A menu bar or a menu: its items are selected as the highlight moves over them.
bool isSelection(const AccessibleNode& n)
{
    return n.role == AccessibleRole::MenuBar || n.role == AccessibleRole::Menu
        || n.role == AccessibleRole::PopupMenu;
}

std::string pathOf(a11y::AccessibleId id)
{
    if (id == a11y::kAccessibleApplication)
        return kRootPath;
    // This check comes after the application's, so the root path wins if both ids are the same.
    if (id == 0)
        return kNullPath;
    return kObjectPrefix + std::to_string(id);
}

std::optional<a11y::AccessibleId> idOf(const std::string& path)
{
    if (path == kRootPath)
        return a11y::kAccessibleApplication;
    std::string_view prefix = kObjectPrefix;
    // Requiring at least one character after the prefix keeps digits.front() valid.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::string_view digits = std::string_view(path).substr(prefix.size());
    // Refusing a leading zero gives each id exactly one path, and "0" is refused too. Twenty
    // digits is the most a 64-bit number has; from_chars still reports any overflow.
    if (digits.front() == '0' || digits.size() > 20)
        return std::nullopt;
    a11y::AccessibleId id = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Trailing non-digits are refused. A digit path naming the application's id is refused too, so
    // the application is only ever named by the root path.
    if (ec != std::errc() || end != digits.data() + digits.size() || id == a11y::kAccessibleApplication)
        return std::nullopt;
    return id;
}

std::vector<std::string> interfacesOf(const AccessibleNode& node)
{
    std::vector<std::string> out {kAccessible};
    if (node.role == AccessibleRole::Application) {
        out.push_back(kApplication);
        return out;
    }
    out.push_back(kComponent);
    if (node.actionCount > 0)
        out.push_back(kAction);
    if (isText(node))
        out.push_back(kText);
    if (isEditable(node))
        out.push_back(kEditableText);
    if (isSelection(node))
        out.push_back(kSelection);
    return out;
}

} // namespace atspi
