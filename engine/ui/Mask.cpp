/*
 * Enters a mask in UiRegistry under UiNode::mask while it is enabled and takes it out on disable;
 * the two calls must stay paired.
 */
#include "engine/ui/Mask.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

void Mask::Describe(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }
ENGINE_REGISTER_TYPE(Mask);

void Mask::OnEnable() { UiRegistry::Track(&UiNode::mask, *this, true); }

void Mask::OnDisable() { UiRegistry::Track(&UiNode::mask, *this, false); }

}  // namespace engine
