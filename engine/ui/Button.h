#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

template <class T>
class TypeBuilder;

// A tappable control. Taps reach it through Press, so code and scripts press it the same way.
class Button : public Component {
 public:
  Event<> onClick;
  bool interactable = true;

  // A switched-off or hidden button ignores the tap.
  void Press();

  static void Describe(TypeBuilder<Button>& t);
};

}  // namespace engine
