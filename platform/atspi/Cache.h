#pragma once

// The cache a client keeps of the tree (org.a11y.atspi.Cache): GetItems gives every object with what
// screen readers ask of it at each event (its name, role, states, interfaces, parent, place among its
// siblings and child count), and from then on AddAccessible and RemoveAccessible keep the client's copy
// right, so that it answers its own questions instead of asking the program again and again.

#include "Accessibility.h"
#include "Message.h"

#include <map>
#include <string>
#include <vector>

namespace atspi {

inline constexpr char kCacheInterface[] = "org.a11y.atspi.Cache";

// (bus name, path) of an object; the null reference for 0.
Value objectReference(const std::string& busName, a11y::AccessibleId id);

// The two words of an object's state set, as GetState answers.
Value stateWords(const a11y::AccessibleNode& node);

class CacheMirror {
public:
    // GetItems' answer: every object of the tree. From then on a client holds the cache.
    Value items(const a11y::AccessibleTree& tree, const std::string& busName);

    // The signals that bring a client's copy from what it was last told to the tree as it is now,
    // sent after a batch's events: RemoveAccessible for each object that went; AddAccessible for each
    // that came or changed in what the cache holds (its place among its siblings included), parents
    // first, as a client puts each child in its place in its parent's list. Nothing while no client
    // holds the cache.
    std::vector<Signal> update(const a11y::AccessibleTree& tree, const std::string& busName);

    bool held() const { return m_held; }
    // The bus went, and every client with it.
    void drop();

private:
    struct Told {
        a11y::AccessibleId parent = 0;
        int index = -1;
        std::vector<a11y::AccessibleId> children;
        std::u16string name;
        a11y::AccessibleRole role = a11y::AccessibleRole::Panel;
        std::uint32_t states = 0;
        std::vector<std::string> interfaces;
        bool operator==(const Told&) const = default;
    };
    static Told toldOf(const a11y::AccessibleTree& tree, const a11y::AccessibleNode& node);

    bool m_held = false;
    std::map<a11y::AccessibleId, Told> m_told;
};

} // namespace atspi
