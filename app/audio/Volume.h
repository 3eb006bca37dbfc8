#pragma once
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// Shows a 0..1 slider value on the object's text as a whole percentage.
class Volume : public engine::Component {
 public:
  void SetVolume(float vol);

  static void Describe(engine::TypeBuilder<Volume>& t);
};
