/*
 * Copies the source picture's colour to this object's Image every frame and derives the Button's
 * interactable flag from its alpha.
 */
#include "app/menu/DependentColor.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void DependentColor::OnFrame() {
  const engine::Image* source = imageToPickColor.Get();
  auto* image = GetComponent<engine::Image>();
  auto* button = GetComponent<engine::Button>();
  if (!source || !image || !button) {
    if (!_warned)
      engine::Log::Warning(fmt::format(
          "DependentColor on {}: {}", Owner().Path(),
          !source ? "imageToPickColor is not set" : "the object needs an Image and a Button"));
    // Only the warning is one-time; the references are looked up again next frame.
    _warned = true;
    return;
  }
  image->color = source->color;
  // The limit is inclusive: alpha 0.5 takes presses, 0.49 does not.
  button->interactable = source->color.a >= kPressableAlpha;
}

void DependentColor::Describe(engine::TypeBuilder<DependentColor>& t) {
  t.Field("imageToPickColor", &DependentColor::imageToPickColor);
}

ENGINE_REGISTER_TYPE(DependentColor);
