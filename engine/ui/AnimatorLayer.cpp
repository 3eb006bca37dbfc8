/*
 * Lists the layer's three fields for the type builder, each under its own member name.
 */
#include "engine/ui/AnimatorLayer.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& t) {
  t.Field("name", &AnimatorLayer::name);
  t.Field("states", &AnimatorLayer::states);
  t.Field("defaultState", &AnimatorLayer::defaultState);
}

}  // namespace engine
