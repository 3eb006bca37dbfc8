#pragma once
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// A picture that spins a full turn every Duration seconds, for as long as the scene runs.
class Rotatation : public engine::Component {
 public:
  // Turns: effectively for ever, yet a finite count.
  static constexpr int kLoops = 2147483647;

  bool Clockwise = false;
  float Duration = 0;

  static void Describe(engine::TypeBuilder<Rotatation>& t);

 protected:
  void OnSceneStart() override;
};
