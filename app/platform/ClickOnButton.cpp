/*
 * Forwards Click to another button by invoking its onClick listeners directly, without looking at
 * the button's state; an unset reference is logged and nothing is invoked.
 */
#include "app/platform/ClickOnButton.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

void ClickOnButton::Click() {
  if (!buttonToClick) {
    engine::Log::Error(
        fmt::format("ClickOnButton on {}: buttonToClick is not set", Owner().Path()));
    return;
  }
  buttonToClick->onClick.Invoke();
}

void ClickOnButton::Describe(engine::TypeBuilder<ClickOnButton>& t) {
  t.Field("buttonToClick", &ClickOnButton::buttonToClick);
  t.Operation("Click", &ClickOnButton::Click);
}

ENGINE_REGISTER_TYPE(ClickOnButton);
