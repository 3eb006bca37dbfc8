#pragma once
#include <memory>
#include <string>

#include "engine/ui/AnimationClip.h"

namespace engine {

template <class T>
class TypeBuilder;

// One named state of an animator layer: the clip it plays.
struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  bool loop = false;
  float speed = 1;

  static void Describe(TypeBuilder<AnimatorState>& t);
};

}  // namespace engine
