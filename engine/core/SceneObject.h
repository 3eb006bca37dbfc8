/*
 * Defines the scene tree node and its component searches. Ownership runs downwards through
 * unique_ptr lists, while the parent and scene pointers only look upwards. Searches use
 * dynamic_cast, so a component is also found by a base class or an interface it implements. The
 * effective active state is cached in each node and refreshed from the parent's, so reading it
 * costs no walk up the tree.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayoutRect.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
template <class T>
class TypeBuilder;

// A node of a scene: name, active flag, transform, optional layout rectangle, ordered
// components and children, all owned. Main thread only.
class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  std::string Path() const;  // from the scene root: "Canvas/Menu/Play"

  bool ActiveSelf() const { return _activeSelf; }
  // The effective state: this object and its ancestors are switched on and the scene is live.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  Scene* GetScene() const { return _scene; }
  SceneObject* Parent() const { return _parent; }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  // No range check; i must lie in [0, ChildCount()).
  SceneObject* Child(int i) const { return _children[i].get(); }
  // The live list, not a copy: adding, moving or detaching children while iterating over it can
  // invalidate the iterators.
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return _children; }
  int SiblingIndex() const;
  // Out-of-range values are clamped to the first or last place.
  void SetSiblingIndex(int index);

  SceneObject& CreateChild(std::string name);
  // Takes ownership; an index out of range, such as the default -1, appends.
  SceneObject& AdoptChild(std::unique_ptr<SceneObject> child, int index = -1);
  std::unique_ptr<SceneObject> Detach();  // out of its parent or scene, into the caller's hands
  // Moves under another parent (null: a root of the same scene).
  void SetParent(SceneObject* parent, bool keepWorldPosition = true);
  // Direct child by name, or a path of names below this object; inactive ones included.
  SceneObject* FindChild(std::string_view path) const;
  // False for the object itself, since the walk starts at its parent.
  bool IsDescendantOf(const SceneObject& other) const;

  // Components
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    // T's constructor runs before the owner is set, so it cannot reach the object yet. The other
    // overload sets the owner and activates the component.
    return static_cast<T&>(AddComponent(std::unique_ptr<Component>(new T(std::forward<A>(args)...))));
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  template <class T>
  T* GetComponent() const {
    // The first match in list order wins, passing over components queued for destruction.
    for (auto& c : _components)
      if (!c->_destroyQueued)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object hides its whole subtree. Detached objects and those in a scene that is
    // not live count as inactive, so searching them needs includeInactive.
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    // Depth first: a match deep under the first child beats one directly on the second.
    for (auto& ch : _children)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    // Appends without clearing out, so results from several subtrees can be gathered in one list.
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : _children) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    // Starts with this object itself and ignores the active flags.
    for (const SceneObject* o = this; o; o = o->_parent)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // Transform. Rotations are Euler degrees (see Quat); world values go through the parents.
  Vec3 LocalPosition() const { return _localPosition; }
  // The local setters just store the value; no cache needs refreshing, as world values are
  // computed when read.
  void SetLocalPosition(Vec3 p) { _localPosition = p; }
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat q) { _localRotation = q; }
  Vec3 LocalEulerAngles() const { return _localRotation.ToEuler(); }
  void SetLocalEulerAngles(Vec3 e) { _localRotation = Quat::Euler(e); }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s) { _localScale = s; }
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 LossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Layout rectangle of user-interface objects; none for plain objects.
  LayoutRect* Rect() { return _rect ? &*_rect : nullptr; }
  const LayoutRect* Rect() const { return _rect ? &*_rect : nullptr; }
  // Adds a default rectangle on the first call and returns the existing one afterwards.
  LayoutRect& EnsureRect();

  bool IsDestroyQueued() const { return _destroyQueued; }

  static void Describe(TypeBuilder<SceneObject>& t);

 private:
  friend class World;
  // Scene sets the parent link and calls SetScene and RefreshActive when it adopts a root.
  friend class Scene;
  void RefreshActive(bool parentActive);
  void SetScene(Scene* scene);
  bool ParentActive() const;

  std::string _name;
  bool _activeSelf = true;
  // Starts false, so the first refresh under an active parent counts as a change and activates the
  // components.
  bool _activeInHierarchy = false;
  // While set, RefreshActive computes inactive whatever the other flags say.
  bool _destroyQueued = false;
  // Not owned, and the same throughout a subtree; null while detached.
  Scene* _scene = nullptr;
  // Not owned; null for roots and detached objects.
  SceneObject* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  Vec3 _localPosition;
  Quat _localRotation;
  Vec3 _localScale{1, 1, 1};
  std::optional<LayoutRect> _rect;
};

// Defined here because the body needs the complete SceneObject. The component must already have an
// owner, which AddComponent sets.
template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}

}  // namespace engine
