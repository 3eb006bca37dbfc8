#include "engine/services/LocalizationManager.h"

#include <fmt/format.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::optional<std::string> language;  // read from the settings on first use
  std::optional<LocalizationTable> table;
  bool triedDefault = false;
  std::set<std::pair<std::string, std::string>> warned;  // (language, term)
  Listeners<std::string> changed;
};

State& S() {
  static State* state = new State;
  return *state;
}

const std::string& Language(State& s) {
  if (!s.language) {
    std::string stored = Settings::GetString(LocalizationManager::kLanguageKey);
    s.language = stored.empty() ? Application::SystemLanguage() : std::move(stored);
  }
  return *s.language;
}

std::string PackFile(const std::string& packPath) {
  const std::string root = AssetDatabase::Root();
  return root.empty() ? packPath : root + "/" + packPath;
}

std::optional<LocalizationTable> ReadTable(const std::string& packPath) {
  try {
    return LocalizationTable::Read(PackFile(AssetDatabase::Normalize(packPath)));
  } catch (const SceneError& e) {
    Log::Error(fmt::format("localization: {}", e.what()));
    return std::nullopt;
  }
}

}  // namespace

std::string LocalizationManager::CurrentLanguage() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return Language(s);
}

void LocalizationManager::SetCurrentLanguage(const std::string& language) {
  if (language.empty()) {
    Log::Warning("localization: an empty language name; the language stays");
    return;
  }
  State& s = S();
  bool changed;
  {
    std::lock_guard lock(s.mutex);
    changed = Language(s) != language;
    s.language = language;
    if (s.table && !s.table->HasLanguage(language))
      Log::Warning(fmt::format("localization: the table has no column for {}", language));
  }
  Settings::SetString(kLanguageKey, language);
  if (changed) s.changed.Invoke(language);
}

Listeners<std::string>& LocalizationManager::LanguageChanged() { return S().changed; }

std::string LocalizationManager::GetTranslation(std::string_view term) {
  State& s = S();
  std::unique_lock lock(s.mutex);
  if (!s.table && !s.triedDefault && !AssetDatabase::Root().empty()) {
    s.triedDefault = true;
    lock.unlock();
    std::optional<LocalizationTable> found;
    for (const char* name : kDefaultTables) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(PackFile(name), ec)) continue;
      found = ReadTable(name);
      break;
    }
    lock.lock();
    if (found && !s.table) s.table = std::move(found);
  }
  const std::string& language = Language(s);
  if (s.table)
    if (const std::string* text = s.table->Find(term, language)) return *text;
  if (s.warned.emplace(language, std::string(term)).second)
    Log::Warning(fmt::format("localization: no {} text for '{}'; shown as it is", language, term));
  return std::string(term);
}

bool LocalizationManager::Load(const std::string& packPath) {
  std::optional<LocalizationTable> table = ReadTable(packPath);
  if (!table) return false;
  UseTable(std::move(*table));
  return true;
}

void LocalizationManager::UseTable(LocalizationTable table) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.table = std::move(table);
  s.warned.clear();
}

void LocalizationManager::Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.language.reset();
  s.table.reset();
  s.triedDefault = false;
  s.warned.clear();
  s.changed.Clear();
}

}  // namespace engine
