#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GridLayoutGroup;
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

// Sizes the cells of a grid from the size of its container.
class AutoCell : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> rect;
  engine::Ref<engine::GridLayoutGroup> glg;

  // Square cells for the hero grid: as many per row as fit the children of this object.
  void Recount();
  // The starting size: cells of a 3.52th of the container's shorter side.
  void Recalculate();

  static void Describe(engine::TypeBuilder<AutoCell>& t);

 protected:
  void OnSceneStart() override { Recalculate(); }

 private:
  // The shorter side of `rect`, or nothing (with a warning) when the grid is not wired.
  bool Measure(float& shorter) const;
};
