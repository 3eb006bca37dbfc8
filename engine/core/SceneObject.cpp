/*
 * Implements the scene tree: ownership of children and components, the cached active flag, and
 * transforms composed through the parents. Changes of parent or of the active switch go through
 * RefreshActive, which carries a changed flag down the subtree and tells the world about the
 * components. World positions and rotations are not cached but computed up the parent chain on
 * each call.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) : _name(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children first, then components, so nothing outlives what it hangs on.
  _children.clear();
  _components.clear();
}

void SceneObject::Describe(TypeBuilder<SceneObject>& t) {
  t.Operation("SetActive", &SceneObject::SetActive);
}
ENGINE_REGISTER_TYPE(SceneObject);

std::string SceneObject::Path() const {
  return _parent ? _parent->Path() + "/" + _name : _name;
}

bool SceneObject::ParentActive() const {
  if (_parent) return _parent->_activeInHierarchy;
  // A root is active only in a live scene, and a detached object, having no scene, never is.
  return _scene && _scene->IsLive();
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive(ParentActive());
}

void SceneObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf && !_destroyQueued;
  // Children depend on this object only through this flag, so an unchanged value ends the walk.
  if (now == _activeInHierarchy) return;
  // Stored before the world is told, so hooks see the new state and the loops can notice a flip.
  _activeInHierarchy = now;
  World* world = World::TryCurrent();
  // Hooks may change the hierarchy under us: walk by index and stop if we flipped again.
  for (std::size_t i = 0; i < _components.size() && _activeInHierarchy == now; ++i) {
    // Without a world no component is told, but the children's flags are still updated.
    if (!world) break;
    Component& c = *_components[i];
    if (now) world->ObjectActivated(c);
    else world->ObjectDeactivated(c);
  }
  for (std::size_t i = 0; i < _children.size() && _activeInHierarchy == now; ++i)
    _children[i]->RefreshActive(now);
}

void SceneObject::SetScene(Scene* scene) {
  _scene = scene;
  for (auto& c : _children) c->SetScene(scene);
}

int SceneObject::SiblingIndex() const {
  // An object with neither parent nor scene searches its own children, is not found there, and
  // gets 0.
  const auto& list = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = _parent ? _parent->_children : _scene->_roots;
  const int from = SiblingIndex();
  // The index is the final position: moving A to 2 in A, B, C first leaves B, C, then gives B, C,
  // A.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
}

SceneObject& SceneObject::CreateChild(std::string name) {
  return AdoptChild(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& SceneObject::AdoptChild(std::unique_ptr<SceneObject> child, int index) {
  SceneObject& c = *child;
  child->_parent = this;
  if (index < 0 || index > ChildCount()) index = ChildCount();
  _children.insert(_children.begin() + index, std::move(child));
  // The scene comes before activation, so hooks run with the links already in place.
  c.SetScene(_scene);
  c.RefreshActive(_activeInHierarchy);
  return c;
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
  std::unique_ptr<SceneObject> self;
  if (_parent) {
    auto& list = _parent->_children;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == this; });
    // From here self owns this object; erasing the emptied entry does not destroy it in the middle
    // of the call.
    self = std::move(*it);
    list.erase(it);
  } else if (_scene) {
    self = _scene->TakeRoot(*this);
  }
  _parent = nullptr;
  // The links are cleared before deactivation, so the world is told about an object that is
  // already out of the tree.
  SetScene(nullptr);
  RefreshActive(false);
  return self;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
  if (parent == _parent) return;
  // Refusing descendants keeps the tree free of cycles, which would make objects own themselves.
  if (parent && (parent == this || parent->IsDescendantOf(*this)))
    throw std::invalid_argument("cannot move '" + Path() + "' under itself");
  // Read before the links change, because both values depend on the old parents.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  Scene* scene = _scene;
  // Moved without passing through "inactive" when both places are active.
  std::unique_ptr<SceneObject> self;
  auto& from = _parent ? _parent->_children : scene->_roots;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& c) { return c.get() == this; });
  self = std::move(*it);
  from.erase(it);
  _parent = parent;
  if (parent) {
    parent->_children.push_back(std::move(self));
    SetScene(parent->_scene);
  } else {
    scene->_roots.push_back(std::move(self));
  }
  // Only position and rotation are restored. The local scale is kept, so the world scale can
  // change with the new parent.
  if (keepWorldPosition) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  RefreshActive(ParentActive());
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& c : _children) {
    if (c->_name != head) continue;
    if (slash == std::string_view::npos) return c.get();
    // For "Menu/Play" this looks for "Play" below each child named "Menu", moving on to the next
    // one when it fails.
    if (auto* found = c->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject& other) const {
  for (const SceneObject* p = _parent; p; p = p->_parent)
    if (p == &other) return true;
  return false;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The owner is set before activation, so hooks can reach the object.
  c._owner = this;
  _components.push_back(std::move(component));
  if (_activeInHierarchy)
    if (World* w = World::TryCurrent()) w->ObjectActivated(c);
  return c;
}

LayoutRect& SceneObject::EnsureRect() {
  if (!_rect) _rect.emplace();
  return *_rect;
}

Vec3 SceneObject::TransformPoint(Vec3 p) const {
  // Scales, rotates, then moves. Without rotation, point 1 on an axis with scale 2 and position 5
  // lands on 7.
  const Vec3 q = _localRotation * Vec3::Scale(p, _localScale) + _localPosition;
  return _parent ? _parent->TransformPoint(q) : q;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 w) const {
  // Undoes TransformPoint in reverse, outermost parent first: 7 minus 5 is 2, divided by scale 2
  // gives 1.
  const Vec3 q = (_parent ? _parent->InverseTransformPoint(w) : w) - _localPosition;
  const Vec3 r = _localRotation.Inverse() * q;
  // An axis scaled to zero has no inverse; it yields 0 instead of an infinity or NaN.
  auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
  return {div(r.x, _localScale.x), div(r.y, _localScale.y), div(r.z, _localScale.z)};
}

Vec3 SceneObject::Position() const {
  // The object's own rotation and scale do not move its origin, so only the parents apply.
  return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void SceneObject::SetPosition(Vec3 world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Quat SceneObject::Rotation() const {
  return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void SceneObject::SetRotation(Quat world) {
  // Solves parent * local = world for local, which is why the inverse stands on the left.
  _localRotation = _parent ? _parent->Rotation().Inverse() * world : world;
}

Vec3 SceneObject::LossyScale() const {
  // A plain product per axis, 2 and 3 giving 6. It ignores rotation, so it is inexact for a
  // rotated child under an uneven scale.
  return _parent ? Vec3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

}  // namespace engine
