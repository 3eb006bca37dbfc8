/*
 * Copies a subtree in two passes that share one handle map. The first builds the objects and
 * creates their components, recording which copy stands for which original; the second copies the
 * described fields and remaps references through the finished map. The split matters because a
 * field may refer to an object that comes later in the tree.
 */
#include "engine/core/ObjectCloner.h"

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Values.h"

namespace engine {
namespace {

struct HandleHash {
  std::size_t operator()(ObjectHandle h) const {
    return std::hash<std::uint64_t>()((std::uint64_t(h.index) << 32) | h.generation);
  }
};

struct Copier {
  std::unordered_map<ObjectHandle, ObjectHandle, HandleHash> map;
  std::vector<std::pair<const Component*, Component*>> components;

  std::unique_ptr<SceneObject> Shape(const SceneObject& from) {
    auto to = std::make_unique<SceneObject>(from.Name());
    map[from.Handle()] = to->Handle();
    to->SetActive(from.ActiveSelf());
    to->SetLocalPosition(from.LocalPosition());
    to->SetLocalRotation(from.LocalRotation());
    to->SetLocalScale(from.LocalScale());
    if (const LayoutRect* r = from.Rect()) to->EnsureRect() = *r;
    for (auto& owned : from.Components()) {
      const Component* c = owned.get();
      const TypeInfo* type = TypeRegistry::Of(*c);
      // Throwing here drops the partly built copy, which is owned by the unique_ptrs on the way
      // up.
      if (!type || !type->createComponent)
        throw std::runtime_error("cannot copy '" + from.Path() + "': component " +
                                 TypeRegistry::BareName(typeid(*c)) + " is not described");
      Component& copy = to->AddComponent(type->createComponent());  // detached: no hooks yet
      copy.SetEnabled(c->Enabled());
      map[c->Handle()] = copy.Handle();
      components.push_back({c, &copy});
    }
    // Appending in order keeps the sibling order of the original.
    for (auto& child : from.Children()) to->AdoptChild(Shape(*child));
    return to;
  }
};

}  // namespace

std::unique_ptr<SceneObject> ObjectCloner::Clone(const SceneObject& original) {
  Copier copier;
  auto root = copier.Shape(original);
  const Values::Remap remap = [&](ObjectHandle h) {
    auto it = copier.map.find(h);
    // A handle from outside the copied subtree is kept, so the copy shares that target with the
    // original.
    return it == copier.map.end() ? h : it->second;
  };
  for (auto [from, to] : copier.components) {
    // Shape has already thrown for a missing description, so the result can be dereferenced.
    const TypeInfo& type = *TypeRegistry::Of(*from);
    Values::CopyFields(type, type.fromObject(const_cast<Component*>(from)), type.fromObject(to),
                       remap);
  }
  return root;
}

}  // namespace engine
