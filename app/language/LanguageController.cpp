/*
 * Switches the app between Russian and English. ChangeLanguageTo starts a routine that waits half
 * a second, compares the request with the current language, sets the other one, raises the static
 * flag and reloads the active scene. After the reload that flag keeps
 * ShowPanelIfLanguageWasNotSelected from opening the panel again.
 */
#include "app/language/LanguageController.h"

#include <fmt/format.h>

#include <utility>

#include "app/language/LanguagePanel.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/services/LocalizationManager.h"

void LanguageController::ShowPanelIfLanguageWasNotSelected() {
  if (LanguageIsSelected) return;
  if (LanguagePanel* panel = languagePanel.Get())
    panel->Show();
  else
    engine::Log::Warning(
        fmt::format("LanguageController on {}: languagePanel is not set", Owner().Path()));
}

void LanguageController::ChangeLanguageTo(std::string language) {
  StartRoutine(ChangeLanguageToC(std::move(language)));
}

engine::Routine LanguageController::ChangeLanguageToC(std::string language) {
  co_await engine::WaitSeconds{0.5f};
  // Read after the wait, so the comparison uses the language in force at the moment of the switch.
  const std::string current = engine::LocalizationManager::CurrentLanguage();
  // Asking for the language already in use ends here: no reload, and the flag stays as it was, so
  // the panel can still be offered later.
  if (language == current) co_return;
  // The name only decides whether to switch; the result is always the other language.
  if (current == "Russian")
    SetEnglish();
  else if (current == "English")
    SetRussian();
  LanguageIsSelected = true;
  Reload();
}

void LanguageController::SetEnglish() {
  engine::LocalizationManager::SetCurrentLanguage("English");
}

void LanguageController::SetRussian() {
  engine::LocalizationManager::SetCurrentLanguage("Russian");
}

void LanguageController::Reload() {
  engine::Scenes::Load(engine::World::Current().ActiveScene().Name());
}

void LanguageController::Describe(engine::TypeBuilder<LanguageController>& t) {
  t.Field("languagePanel", &LanguageController::languagePanel);
  t.Operation("ShowPanelIfLanguageWasNotSelected",
              &LanguageController::ShowPanelIfLanguageWasNotSelected);
  t.Operation("ChangeLanguageTo", &LanguageController::ChangeLanguageTo);
}

ENGINE_REGISTER_TYPE(LanguageController);
