/*
 * Builds one two-leg tween sequence at scene start and leaves the motion to it, with no per-frame
 * code.
 */
#include "app/menu/CloudMovement.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"

void CloudMovement::OnSceneStart() {
  engine::SceneObject& self = Owner();
  engine::LayoutRect* rect = self.Rect();
  if (!rect) {
    engine::Log::Warning(
        fmt::format("CloudMovement on {}: the object has no layout rectangle", self.Path()));
    // Without a rectangle no sequence is built, so the object stays where it is.
    return;
  }
  // Each leg takes its start when it begins, so the first one must find the cloud at From.
  rect->anchoredPosition = From;
  // One loop is out and back, so it lasts twice Duration: a Duration of 5 gives a loop of 10.
  engine::Sequence::Create()
      .SetTarget(self)
      .Append(engine::Tweens::AnchoredPosition(self, To, Duration).SetEase(engine::Ease::Linear))
      .Append(engine::Tweens::AnchoredPosition(self, From, Duration).SetEase(engine::Ease::Linear))
      .SetLoops(kLoops);
}

void CloudMovement::Describe(engine::TypeBuilder<CloudMovement>& t) {
  t.Field("From", &CloudMovement::From)
      .Field("To", &CloudMovement::To)
      .Field("Duration", &CloudMovement::Duration);
}

ENGINE_REGISTER_TYPE(CloudMovement);
