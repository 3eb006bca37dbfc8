#include "app/menu/ArrowController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"

void ArrowController::OnFrame() {
  engine::Image* image = img.Get();
  if (!image) {
    if (!_warned)
      engine::Log::Warning(fmt::format("ArrowController on {}: img is not set", Owner().Path()));
    _warned = true;
    return;
  }
  // One physics step per frame, whatever the frame time: the pulse keeps the pace it was
  // tuned at.
  v += engine::Time::FixedDeltaTime() * static_cast<float>(dir);
  if (v > 1) {
    v = 1;
    dir = -1;
    image->fillClockwise = true;
  }
  if (v < 0) {
    v = 0;
    dir = 1;
    image->fillClockwise = false;
  }
  image->fillAmount = v;
}

void ArrowController::Describe(engine::TypeBuilder<ArrowController>& t) {
  t.Field("img", &ArrowController::img);
}

ENGINE_REGISTER_TYPE(ArrowController);
