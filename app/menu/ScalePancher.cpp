/*
 * A click on the object's Button leads to Punch, which replaces any running bounce with a new
 * sequence built around the scale recorded at creation. Because that rest scale is read once,
 * repeated clicks cannot make the object drift larger or smaller. Destruction kills the sequence
 * that targets the object.
 */
#include "app/menu/ScalePancher.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

void ScalePancher::OnCreate() {
  if (auto* button = GetComponent<engine::Button>()) {
    // The listener holds a Ref and tests it on each click instead of relying on a bare this
    // pointer.
    engine::Ref<ScalePancher> self(this);
    button->onClick.AddListener([self] {
      if (self) self->Punch();
    });
  } else {
    engine::Log::Warning(
        fmt::format("ScalePancher on {}: the object has no Button", Owner().Path()));
  }
  startScale = Owner().LocalScale();
}

void ScalePancher::OnDestroy() { punch.Kill(); }

void ScalePancher::Punch() {
  if (Owner().ActiveSelf()) Bounce();
}

void ScalePancher::Bounce() {
  engine::SceneObject& self = Owner();
  // Where it was cut off, not completed: the new bounce snaps back to the rest scale first.
  punch.Kill();
  // Snap to rest in zero time, punch for 0.25 s, then settle to the exact rest scale in 0.1 s.
  punch = engine::Sequence::Create()
              .SetTarget(self)
              .Append(engine::Tweens::Scale(self, startScale, 0))
              .Append(engine::Tweens::PunchScale(self, {0.5f, 0.5f, 0.5f}, 0.25f, 10, 1))
              .Append(engine::Tweens::Scale(self, startScale, 0.1f));
}

void ScalePancher::Describe(engine::TypeBuilder<ScalePancher>& t) {
  t.Operation("Punch", &ScalePancher::Punch);
}

ENGINE_REGISTER_TYPE(ScalePancher);
