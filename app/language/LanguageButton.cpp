/*
 * Puts the picture of the current language on the object's own Image at scene start. Without an
 * Image it logs a warning and gives up; in a language other than Russian or English the Image
 * keeps the picture it has.
 */
#include "app/language/LanguageButton.h"

#include <fmt/format.h>

#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/Image.h"

void LanguageButton::UpdateSprite() {
  engine::Image* image = GetComponent<engine::Image>();
  if (!image) {
    engine::Log::Warning(
        fmt::format("LanguageButton on {}: no Image on the object", Owner().Path()));
    return;
  }
  const std::string language = engine::LocalizationManager::CurrentLanguage();
  if (language == "Russian")
    image->SetPicture(Rus);
  else if (language == "English")
    image->SetPicture(Eng);
}

void LanguageButton::Describe(engine::TypeBuilder<LanguageButton>& t) {
  t.Field("Eng", &LanguageButton::Eng);
  t.Field("Rus", &LanguageButton::Rus);
}

ENGINE_REGISTER_TYPE(LanguageButton);
