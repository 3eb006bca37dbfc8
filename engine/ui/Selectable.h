#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

template <class T>
class TypeBuilder;

// Base of the controls (buttons, sliders, scrollbars, input fields): the interactable flag
// and the colour transition that shows pressed and disabled states. The transition writes
// the target graphic's tint (Graphic::tint), easing over fadeDuration seconds.
class Selectable : public Component, public PointerHandler {
 public:
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // none: the graphic on the own object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;

  // Own flag, canvas groups above, live.
  bool IsInteractable() const;
  // Held down by a pointer that is still over it.
  bool IsPressed() const { return _pressed && _pointerInside; }
  // The tint the transition is heading for now.
  Color TargetTint() const;
  Graphic* TargetGraphic() const;

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerEnter(const PointerEvent& e) override;
  void OnPointerExit(const PointerEvent& e) override;

  static void Describe(TypeBuilder<Selectable>& t);

 protected:
  Selectable() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  bool _pressed = false;
  bool _pointerInside = false;
  bool _tintStarted = false;
};

}  // namespace engine
