#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiNode.h"

namespace engine {

class Component;
class SceneObject;

// The UiNode of each scene object, indexed by the object's handle slot. Components register
// themselves as they become live and leave as they stop being live. Main thread only.
class UiRegistry {
 public:
  // Inline: the pointer's walk asks for every object it passes.
  static const UiNode* Find(const SceneObject& o) { return Find(o.Handle()); }
  static const UiNode* Find(ObjectHandle h) {
    if (h.index >= _nodes.size()) return nullptr;
    const UiNode& n = _nodes[h.index];
    return n.generation == h.generation ? &n : nullptr;
  }
  static UiNode& Ensure(const SceneObject& o) {
    const ObjectHandle h = o.Handle();
    if (h.index < _nodes.size() && _nodes[h.index].generation == h.generation)
      return _nodes[h.index];
    return Make(h);
  }
  // Moves on with every change of what is registered, so a copy made earlier knows it is old.
  static std::uint64_t Version() { return _version; }

  // Sets `slot` of the owner's node to `c` (when live) or, when `c` leaves, to another live
  // component of the same kind on the object, found by `same`.
  template <class T>
  static void Track(T* UiNode::*slot, T& c, bool live) {
    UiNode& n = Ensure(OwnerOf(c));
    ++_version;
    if (live) {
      if (!(n.*slot)) n.*slot = &c;
    } else if (n.*slot == &c) {
      n.*slot = static_cast<T*>(FindOtherLive(
          c, [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; }));
    }
  }

 private:
  static UiNode& Make(ObjectHandle h);
  static const SceneObject& OwnerOf(const Component& c);
  static Component* FindOtherLive(const Component& c, bool (*same)(const Component*));
  static inline std::vector<UiNode> _nodes;
  static inline std::uint64_t _version = 0;
};

}  // namespace engine
