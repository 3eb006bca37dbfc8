#include "app/menu/Rotatation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tweens.h"

void Rotatation::OnSceneStart() {
  const float turn = Clockwise ? 360.0f : -360.0f;
  // The short way round from 0 to 360 would be no turn at all.
  engine::Tweens::Rotate(Owner(), {0, 0, turn}, Duration, engine::RotateMode::FastBeyond360)
      .From(engine::Vec3{0, 0, 0})
      .SetEase(engine::Ease::Linear)
      .SetLoops(kLoops);
}

void Rotatation::Describe(engine::TypeBuilder<Rotatation>& t) {
  t.Field("Clockwise", &Rotatation::Clockwise).Field("Duration", &Rotatation::Duration);
}

ENGINE_REGISTER_TYPE(Rotatation);
