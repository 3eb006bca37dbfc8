#pragma once
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// Placeholder of the menu's circles: kept so scenes that carry it still load.
class CircleManager : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CircleManager>& t);

 protected:
  void OnSceneStart() override {}
  void OnFrame() override {}
};
