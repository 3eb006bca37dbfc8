/*
 * Describes the effect to the type system and keeps its object's UiNode::effect slot in step with
 * enabling and disabling.
 */
#include "engine/ui/UiTransitionEffect.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

void UiTransitionEffect::Describe(TypeBuilder<UiTransitionEffect>& t) {
  t.Field("effectFactor", &UiTransitionEffect::effectFactor);
  t.Operation("SetEffectFactor", &UiTransitionEffect::SetEffectFactor);
}
ENGINE_REGISTER_TYPE(UiTransitionEffect);

void UiTransitionEffect::OnEnable() { UiRegistry::Track(&UiNode::effect, *this, true); }

// Another live effect on the object takes over the slot, if there is one.
void UiTransitionEffect::OnDisable() { UiRegistry::Track(&UiNode::effect, *this, false); }

}  // namespace engine
