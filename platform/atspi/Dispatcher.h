#pragma once

// Answers AT-SPI 2 method calls from the window system's accessible tree: which object a path names,
// which interfaces it has, and what each method returns. Every call is checked (its signature, every
// offset and index, the object still being there) and answered with a value or a D-Bus error; requests
// that change something are handed to the window system, which posts them.

#include "Accessibility.h"
#include "Cache.h"
#include "Message.h"
#include "Objects.h"

#include <optional>
#include <string>

namespace atspi {

// The error names a call may get back.
inline constexpr char kUnknownObject[] = "org.freedesktop.DBus.Error.UnknownObject";
inline constexpr char kUnknownInterface[] = "org.freedesktop.DBus.Error.UnknownInterface";
inline constexpr char kUnknownMethod[] = "org.freedesktop.DBus.Error.UnknownMethod";
inline constexpr char kUnknownProperty[] = "org.freedesktop.DBus.Error.UnknownProperty";
inline constexpr char kInvalidArgs[] = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr char kPropertyReadOnly[] = "org.freedesktop.DBus.Error.PropertyReadOnly";

class Dispatcher {
public:
    // The bus name the program has on the accessibility bus: the first half of every reference.
    void setBusName(std::string name) { m_busName = std::move(name); }
    const std::string& busName() const { return m_busName; }
    // Where a client may call the program straight, without the bus in between (GetApplicationBusAddress
    // answers it); empty for nowhere.
    void setPeerAddress(std::string address) { m_peerAddress = std::move(address); }
    // The id the registry gave the application.
    int applicationId() const { return m_applicationId; }

    Reply handle(const Call& call);

    // (bus name, path) of an object, for replies and signals.
    Value reference(a11y::AccessibleId id) const;

    // What the clients' caches were told, to keep them right.
    CacheMirror& cache() { return m_cache; }

private:
    Reply property(const a11y::AccessibleNode& node, const std::string& interface, const std::string& name);
    Reply allProperties(const a11y::AccessibleNode& node, const std::string& interface);
    Reply setProperty(const a11y::AccessibleNode& node, const Call& call);
    Reply accessible(const a11y::AccessibleNode& node, const Call& call);
    Reply component(const a11y::AccessibleNode& node, const Call& call);
    Reply action(const a11y::AccessibleNode& node, const Call& call);
    Reply text(const a11y::AccessibleNode& node, const Call& call);
    Reply editableText(const a11y::AccessibleNode& node, const Call& call);
    Reply selection(const a11y::AccessibleNode& node, const Call& call);
    Reply application(const Call& call);

    std::string m_busName;
    std::string m_peerAddress;
    int m_applicationId = 0;
    CacheMirror m_cache;
};

} // namespace atspi
