/*
 * Looks up the translation of term and writes it into the TextGraphic on the same object. The
 * lookup runs once per Apply, so changing term later leaves the text as it was until Apply runs
 * again.
 */
#include "engine/ui/Localize.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/TextGraphic.h"

namespace engine {

bool Localize::Apply() {
  auto* text = Owner().GetComponent<TextGraphic>();
  if (!text) {
    Log::Warning(fmt::format("Localize on {}: no text to put '{}' in", Owner().Path(), term));
    return false;
  }
  text->SetText(LocalizationManager::GetTranslation(term));
  return true;
}

void Localize::Describe(TypeBuilder<Localize>& t) {
  t.Field("term", &Localize::term);
}
ENGINE_REGISTER_TYPE(Localize);

}  // namespace engine
