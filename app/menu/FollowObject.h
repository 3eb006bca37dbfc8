#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

// Keeps the object on another one's world position, wherever that one is moved.
class FollowObject : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> ObjectToFolow;

  static void Describe(engine::TypeBuilder<FollowObject>& t);

 protected:
  void OnFrame() override;
};
