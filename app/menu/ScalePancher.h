#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// A button that bounces when pressed: a quick elastic swell of its scale.
class ScalePancher : public engine::Component {
 public:
  // Bounces the object, cutting off a bounce still running; only while the object itself is
  // switched on.
  void Punch();

  static void Describe(engine::TypeBuilder<ScalePancher>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Bounce();

  engine::Vec3 startScale{1, 1, 1};
  engine::Sequence punch;
};
