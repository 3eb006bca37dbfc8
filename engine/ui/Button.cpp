/*
 * Adds clicks to the pointer events Selectable already takes and sends them through Press, where
 * IsInteractable is tested before onClick is invoked.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

bool Button::HandlesPointerEvent(PointerEventType type) const {
  return type == PointerEventType::PointerClick || Selectable::HandlesPointerEvent(type);
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::Describe(TypeBuilder<Button>& t) {
  t.Base<Selectable>();
  t.Field("onClick", &Button::onClick);
  t.Operation("Press", &Button::Press);
}

ENGINE_REGISTER_TYPE(Button);

}  // namespace engine
