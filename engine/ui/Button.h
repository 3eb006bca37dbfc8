#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

template <class T>
class TypeBuilder;

// A tappable control. A tap (press and release over it without dragging) calls Press, so
// code, scripts and the pointer press it the same way.
class Button : public Selectable {
 public:
  Event<> onClick;

  // A switched-off, hidden or not interactable button ignores the tap.
  void Press();

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerClick(const PointerEvent& e) override;

  static void Describe(TypeBuilder<Button>& t);
};

}  // namespace engine
