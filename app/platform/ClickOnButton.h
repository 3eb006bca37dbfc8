#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Clicks a button on behalf of something else (a gesture, a timer, a script).
class ClickOnButton : public engine::Component {
 public:
  engine::Ref<engine::Button> buttonToClick;

  // Runs the button's listeners as a tap would, even when it is not interactable.
  void Click();

  static void Describe(engine::TypeBuilder<ClickOnButton>& t);
};
