/*
 * Lists the state's clip and playback settings for the type builder, each under its member name.
 */
#include "engine/ui/AnimatorState.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name);
  t.Field("clip", &AnimatorState::clip);
  t.Field("loop", &AnimatorState::loop);
  t.Field("speed", &AnimatorState::speed);
}

}  // namespace engine
