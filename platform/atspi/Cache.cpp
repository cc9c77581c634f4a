/*
 * Builds the Cache interface's view of the tree. item turns one node into the GetItems record, and
 * CacheMirror keeps a Told snapshot for each id last sent to clients. items rebuilds that memory
 * and marks the cache held. update compares the live tree with it, reporting vanished ids as
 * removed and new or changed nodes as added, parents first. drop forgets everything, so update
 * stays silent until the next GetItems.
 */
#include "Cache.h"

#include "Objects.h"
#include "Protocol.h"
#include "Utf8.h"

#include <algorithm>

namespace atspi {

namespace {

using a11y::AccessibleId;
using a11y::AccessibleNode;
using a11y::AccessibleTree;

// Field order must match item's record: three references, index and child count, interface names,
// name, role number, an empty string and the two state words.
constexpr char kItemSignature[] = "((so)(so)(so)iiassusau)";
// The desktop, which the application is a child of: the registry's root, by the name clients know it.
constexpr char kRegistryName[] = "org.a11y.atspi.Registry";

// The tree's find does not return the application, so every lookup that may name it goes through
// here.
const AccessibleNode* nodeOf(const AccessibleTree& tree, AccessibleId id)
{
    return id == a11y::kAccessibleApplication ? &tree.application() : tree.find(id);
}

int indexIn(const AccessibleTree& tree, const AccessibleNode& node)
{
    if (node.id == a11y::kAccessibleApplication)
        return -1; // its place among the desktop's children is the registry's to tell
    // Also -1 when the parent is gone or no longer lists the node.
    const AccessibleNode* parent = nodeOf(tree, node.parent);
    if (!parent)
        return -1;
    auto it = std::find(parent->children.begin(), parent->children.end(), node.id);
    return it == parent->children.end() ? -1 : static_cast<int>(it - parent->children.begin());
}

Value item(const AccessibleTree& tree, const AccessibleNode& node, const std::string& busName)
{
    bool root = node.id == a11y::kAccessibleApplication;
    std::vector<Value> interfaces;
    for (const std::string& i : interfacesOf(node))
        interfaces.push_back(Value::string(i));
    // The application's parent is the registry's root on the desktop, outside this program; every
    // other node refers to its own parent id.
    return Value::record({objectReference(busName, node.id),
        objectReference(busName, a11y::kAccessibleApplication),
        root ? Value::record({Value::string(kRegistryName), Value::string(kRootPath, 'o')})
             : objectReference(busName, node.parent),
        Value::integer(indexIn(tree, node)), Value::integer(static_cast<std::int64_t>(node.children.size())),
        Value::array("s", std::move(interfaces)), Value::string(display::toUtf8(node.name)),
        Value::integer(roleInfo(node.role).number, 'u'), Value::string(""), stateWords(node)});
}

Signal cacheSignal(const char* member, Value value)
{
    return Signal {kCachePath, kCacheInterface, member, {std::move(value)}};
}

// Every object of the tree, parents before their children.
std::vector<const AccessibleNode*> inTreeOrder(const AccessibleTree& tree)
{
    std::vector<const AccessibleNode*> out;
    std::vector<const AccessibleNode*> pending {&tree.application()};
    while (!pending.empty()) {
        const AccessibleNode* node = pending.back();
        pending.pop_back();
        out.push_back(node);
        // Pushing children in reverse makes the first child pop first, giving a depth-first
        // preorder. Ids the tree cannot find are skipped together with their subtrees.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            if (const AccessibleNode* child = tree.find(*it))
                pending.push_back(child);
        }
    }
    return out;
}

} // namespace

Value objectReference(const std::string& busName, AccessibleId id)
{
    // Id 0 means no object: an empty bus name with the null path.
    if (id == 0)
        return Value::record({Value::string(""), Value::string(kNullPath, 'o')});
    return Value::record({Value::string(busName), Value::string(pathOf(id), 'o')});
}

Value stateWords(const AccessibleNode& node)
{
    std::uint32_t words[2] = {0, 0};
    for (unsigned s = 0; s < static_cast<unsigned>(a11y::AccessibleState::Count); ++s) {
        auto state = static_cast<a11y::AccessibleState>(s);
        if (node.states.has(state)) {
            std::uint32_t bit = stateInfo(state).number;
            // State numbers up to 63 fit the two words; number 35, for example, sets bit 3 of
            // words[1].
            words[bit / 32] |= std::uint32_t {1} << (bit % 32);
        }
    }
    return Value::array("u", {Value::integer(words[0], 'u'), Value::integer(words[1], 'u')});
}

CacheMirror::Told CacheMirror::toldOf(const AccessibleTree& tree, const AccessibleNode& node)
{
    // The application's parent is kept as 0, matching item, which names the registry instead of a
    // parent id.
    return Told {node.id == a11y::kAccessibleApplication ? 0 : node.parent, indexIn(tree, node),
        node.children, node.name, node.role, node.states.bits(), interfacesOf(node)};
}

Value CacheMirror::items(const AccessibleTree& tree, const std::string& busName)
{
    // A repeated GetItems restarts the comparison from this full snapshot.
    m_held = true;
    m_told.clear();
    std::vector<Value> all;
    for (const AccessibleNode* node : inTreeOrder(tree)) {
        all.push_back(item(tree, *node, busName));
        m_told[node->id] = toldOf(tree, *node);
    }
    return Value::array(kItemSignature, std::move(all));
}

std::vector<Signal> CacheMirror::update(const AccessibleTree& tree, const std::string& busName)
{
    std::vector<Signal> out;
    if (!m_held)
        return out;
    // First pass: ids the tree no longer has are reported and forgotten; erase returns the next
    // iterator, so the loop goes on from there.
    for (auto it = m_told.begin(); it != m_told.end();) {
        if (nodeOf(tree, it->first)) {
            ++it;
            continue;
        }
        out.push_back(cacheSignal("RemoveAccessible", objectReference(busName, it->first)));
        it = m_told.erase(it);
    }
    for (const AccessibleNode* node : inTreeOrder(tree)) {
        Told now = toldOf(tree, *node);
        auto it = m_told.find(node->id);
        // Any difference resends the whole item, and unchanged nodes send nothing. Inserting a
        // child at the front changes the parent's child list and every later sibling's index, so
        // the parent and all those siblings are added again.
        if (it == m_told.end() || !(it->second == now))
            out.push_back(cacheSignal("AddAccessible", item(tree, *node, busName)));
        m_told[node->id] = std::move(now);
    }
    return out;
}

void CacheMirror::drop()
{
    // With m_held false, update returns nothing until a client calls GetItems again.
    m_held = false;
    m_told.clear();
}

} // namespace atspi
