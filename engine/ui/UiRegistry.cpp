/*
 * Holds the slow path of the node lookup and the search for a replacement component.
 */
#include "engine/ui/UiRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

UiNode& UiRegistry::Make(ObjectHandle h) {
  auto& nodes = _nodes;
  // Index 10 on an empty table gives 16 slots. Growth moves the nodes, so references from earlier
  // calls die.
  if (h.index >= nodes.size()) nodes.resize(h.index + 1 + h.index / 2);
  UiNode& n = nodes[h.index];
  // Another generation means stale contents, so the node starts blank.
  if (n.generation != h.generation) {
    n = UiNode{};
    n.generation = h.generation;
  }
  return n;
}

const SceneObject& UiRegistry::OwnerOf(const Component& c) { return c.Owner(); }

Component* UiRegistry::FindOtherLive(const Component& c, bool (*same)(const Component*)) {
  for (const auto& other : c.Owner().Components())
    if (other.get() != &c && other->IsActiveAndEnabled() && same(other.get())) return other.get();
  return nullptr;
}

}  // namespace engine
