/*
 * Keeps the pointer state of a control and eases its graphic's tint to match. The pointer handlers
 * only set flags; OnFrame reads them through TargetTint and moves the tint a step each time.
 * OnEnable restarts the transition, and OnDisable clears the flags.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable);
  t.Field("transition", &Selectable::transition);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("normalColor", &Selectable::normalColor);
  t.Field("pressedColor", &Selectable::pressedColor);
  t.Field("disabledColor", &Selectable::disabledColor);
  t.Field("fadeDuration", &Selectable::fadeDuration);
}
ENGINE_REGISTER_ENUM(Selectable::Transition, {{"None", Selectable::Transition::None},
                                              {"ColorTint", Selectable::Transition::ColorTint}});
ENGINE_REGISTER_TYPE(Selectable);

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Owner());
}

Graphic* Selectable::TargetGraphic() const {
  // The explicit reference wins; otherwise the own object is searched, and the result can be null.
  if (Graphic* g = targetGraphic.Get()) return g;
  return Owner().GetComponent<Graphic>();
}

Color Selectable::TargetTint() const {
  // Disabled wins over pressed, even while a pointer is held down.
  if (!IsInteractable()) return disabledColor;
  return IsPressed() ? pressedColor : normalColor;
}

bool Selectable::HandlesPointerEvent(PointerEventType type) const {
  switch (type) {
    case PointerEventType::PointerDown:
    case PointerEventType::PointerUp:
    case PointerEventType::PointerEnter:
    case PointerEventType::PointerExit:
      return true;
    default:
      return false;
  }
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  _pressed = true;
  // Set here as well, so a press shows even when no enter event came before it.
  _pointerInside = true;
}

// Not gated on IsInteractable, so a control switched off while held still lets go.
void Selectable::OnPointerUp(const PointerEvent&) { _pressed = false; }

void Selectable::OnPointerEnter(const PointerEvent&) { _pointerInside = true; }

// _pressed stays set, so sliding back over the control shows it pressed again.
void Selectable::OnPointerExit(const PointerEvent&) { _pointerInside = false; }

void Selectable::OnEnable() { _tintStarted = false; }

void Selectable::OnDisable() {
  _pressed = false;
  _pointerInside = false;
  // Leaves the graphic at its normal colour rather than at whatever point the fade had reached.
  if (transition == Transition::ColorTint)
    if (Graphic* g = TargetGraphic()) g->tint = normalColor;
}

void Selectable::OnFrame() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = TargetGraphic();
  if (!g) return;
  const Color want = TargetTint();
  // The first frame shows the state at once: nothing faded in from a default.
  if (!_tintStarted || fadeDuration <= 0) {
    g->tint = want;
    _tintStarted = true;
    return;
  }
  // The most a channel may change this frame: 0.02 s of a 0.1 s fade allows 0.2, so going from 1
  // to 0.78 takes two frames.
  const float step = Clamp01(Time::UnscaledDeltaTime() / fadeDuration);
  // Linear in time: a full swing of a channel takes fadeDuration.
  auto toward = [step](float from, float to) {
    const float d = to - from;
    return d > step ? from + step : (d < -step ? from - step : to);
  };
  Color& t = g->tint;
  t = {toward(t.r, want.r), toward(t.g, want.g), toward(t.b, want.b), toward(t.a, want.a)};
}

}  // namespace engine
