#pragma once
#include <string>
#include <string_view>

#include "engine/services/Listeners.h"
#include "engine/services/LocalizationTable.h"

namespace engine {

// The current language ("Russian", "English") and the translation of terms into it. The
// language is kept in Settings under kLanguageKey whenever it is set and read back at the next
// start; with nothing stored it follows Application::SystemLanguage(). The table comes from the
// content pack: the one given to Load, or else the first of kDefaultTables present, read on the
// first translation. Thread-safe.
class LocalizationManager {
 public:
  static constexpr const char* kLanguageKey = "Language";
  static constexpr const char* kDefaultTables[] = {"localization.csv", "localization.json"};

  static std::string CurrentLanguage();
  // Stores the name; listeners of LanguageChanged hear of a change, on the calling thread.
  // An empty name is refused with a warning.
  static void SetCurrentLanguage(const std::string& language);
  static Listeners<std::string>& LanguageChanged();

  // The term in the current language; a term without one stays as it is, with one warning
  // per term and language.
  static std::string GetTranslation(std::string_view term);

  // Reads a table from the pack in place of the current one. On failure the error is logged,
  // the current table stays, and the result is false.
  static bool Load(const std::string& packPath);
  static void UseTable(LocalizationTable table);

  // Forgets the language read, the table, the warnings given and the listeners, as at a
  // fresh start.
  static void Reset();
};

}  // namespace engine
