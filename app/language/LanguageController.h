#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class LanguagePanel;
namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// Switches between the two languages and reloads the scene so every component starts over in
// the new one.
class LanguageController : public engine::Component {
 public:
  // Set by the first switch of this run; kept across reloads, never stored.
  static inline bool LanguageIsSelected = false;

  engine::Ref<LanguagePanel> languagePanel;

  void ShowPanelIfLanguageWasNotSelected();
  void ChangeLanguageTo(std::string language);
  // By value: the routine outlives the caller's string.
  engine::Routine ChangeLanguageToC(std::string language);

  static void Describe(engine::TypeBuilder<LanguageController>& t);

 private:
  void SetEnglish();
  void SetRussian();
  void Reload();
};
