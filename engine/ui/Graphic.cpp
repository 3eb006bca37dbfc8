/*
 * Registers the type's fields, multiplies color by tint channel by channel for drawing, and enters
 * the component in UiRegistry under UiNode::graphic while it is enabled, taking it out on disable.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
  t.Operation("SetAlpha", &Graphic::SetAlpha);
}
ENGINE_REGISTER_TYPE(Graphic);

Color Graphic::DrawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

void Graphic::OnEnable() { UiRegistry::Track(&UiNode::graphic, *this, true); }

void Graphic::OnDisable() { UiRegistry::Track(&UiNode::graphic, *this, false); }

}  // namespace engine
