/*
 * Writes a slider value as a percentage to the Text on the same object, or only warns if there is
 * none. For example, 0.426 becomes 42.6, is cut to 42 and shows as 42%.
 */
#include "app/audio/Volume.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

void Volume::SetVolume(float vol) {
  engine::Text* text = GetComponent<engine::Text>();
  if (!text) {
    engine::Log::Warning(fmt::format("Volume on {}: no Text on the object", Owner().Path()));
    return;
  }
  // Truncated, not rounded: a slider just short of the top reads 99%.
  text->SetText(fmt::format("{}%", static_cast<int>(vol * 100.0f)));
}

void Volume::Describe(engine::TypeBuilder<Volume>& t) {
  t.Operation("SetVolume", &Volume::SetVolume);
}

ENGINE_REGISTER_TYPE(Volume);
