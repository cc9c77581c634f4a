#pragma once
// How the program's accessible objects are named on the bus: their paths, and the interfaces each has.
// The dispatcher answers by them, and the clients' cache is told of them.

#include "Accessibility.h"

#include <optional>
#include <string>
#include <vector>

namespace atspi {

inline constexpr char kRootPath[] = "/org/a11y/atspi/accessible/root";
inline constexpr char kNullPath[] = "/org/a11y/atspi/null";
inline constexpr char kObjectPrefix[] = "/org/a11y/atspi/accessible/";
inline constexpr char kCachePath[] = "/org/a11y/atspi/cache";

// The interfaces.
inline constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
inline constexpr char kApplication[] = "org.a11y.atspi.Application";
inline constexpr char kComponent[] = "org.a11y.atspi.Component";
inline constexpr char kAction[] = "org.a11y.atspi.Action";
inline constexpr char kText[] = "org.a11y.atspi.Text";
inline constexpr char kEditableText[] = "org.a11y.atspi.EditableText";
inline constexpr char kSelection[] = "org.a11y.atspi.Selection";
inline constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
inline constexpr char kIntrospectable[] = "org.freedesktop.DBus.Introspectable";

// Whether an object has the text interfaces, and whether its children are selected as the highlight
// moves over them.
bool isText(const a11y::AccessibleNode& n);
bool isEditable(const a11y::AccessibleNode& n);
bool isSelection(const a11y::AccessibleNode& n);

// The interfaces an object has, as GetInterfaces names them.
std::vector<std::string> interfacesOf(const a11y::AccessibleNode& node);

std::string pathOf(a11y::AccessibleId id);
// The object a path names; none for a path of no object's form.
std::optional<a11y::AccessibleId> idOf(const std::string& path);

} // namespace atspi
