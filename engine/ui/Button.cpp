#include "engine/ui/Button.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

void Button::Press() {
  if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick);
  t.Field("interactable", &Button::interactable);
  t.Operation("Press", &Button::Press);
}

ENGINE_REGISTER_TYPE(Button);

}  // namespace engine
