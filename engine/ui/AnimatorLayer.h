#pragma once
#include <string>
#include <vector>

#include "engine/ui/AnimatorState.h"

namespace engine {

template <class T>
class TypeBuilder;

// A set of states of which one plays at a time; later layers write over earlier ones.
// The layer starts in defaultState (none: the first state).
struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::string defaultState;

  static void Describe(TypeBuilder<AnimatorLayer>& t);
};

}  // namespace engine
