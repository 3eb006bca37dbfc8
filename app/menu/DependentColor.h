#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
template <class T>
class TypeBuilder;
}  // namespace engine

// A button that wears another picture's colour and can be pressed only while that colour is
// at least half opaque, so it fades in and out with it.
class DependentColor : public engine::Component {
 public:
  // At or above this alpha the button takes presses.
  static constexpr float kPressableAlpha = 0.5f;

  engine::Ref<engine::Image> imageToPickColor;

  static void Describe(engine::TypeBuilder<DependentColor>& t);

 protected:
  void OnFrame() override;

 private:
  bool _warned = false;
};
