#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

// Grows a mask's height to that of a target; the width is never touched.
class HeightChanger : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;         // its height is the goal
  engine::Ref<engine::SceneObject> rectTransform;  // the mask that is resized

  // Linear, from the mask's height now to the target's height read now.
  void ChangeHeight(float time);
  void Reset();

  static void Describe(engine::TypeBuilder<HeightChanger>& t);

 private:
  // The mask's object, or null with an error naming the missing piece.
  engine::SceneObject* Mask() const;
};
