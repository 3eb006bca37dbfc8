#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// A cloud drifting from one anchored position to another and back, for as long as the scene
// runs.
class CloudMovement : public engine::Component {
 public:
  // Loops of the drift: effectively for ever, yet a finite count.
  static constexpr int kLoops = 2147483647;

  engine::Vec2 From;
  engine::Vec2 To;
  float Duration = 0;

  static void Describe(engine::TypeBuilder<CloudMovement>& t);

 protected:
  void OnSceneStart() override;
};
