#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
template <class T>
class TypeBuilder;
}  // namespace engine

// A pulsing arrow: the picture fills up, then empties from the other side, for ever.
class ArrowController : public engine::Component {
 public:
  engine::Ref<engine::Image> img;

  static void Describe(engine::TypeBuilder<ArrowController>& t);

 protected:
  void OnFrame() override;

 private:
  float v = 0;
  int dir = 1;
  bool _warned = false;
};
