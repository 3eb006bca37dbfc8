/*
 * Looks up tale texts by asset name and refuses those cut too fine. GetText picks the list by the
 * current language and adds the English suffix itself; both language lookups end in Find, which
 * searches in list order, checks the slide limit and returns a copy of the text.
 */
#include "app/content/TextManager.h"

#include <fmt/format.h>

#include <stdexcept>

#include "app/content/MissingTextError.h"
#include "app/screens/ThirdScreenFlat.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/LocalizationManager.h"

namespace {

// Null entries are passed over and the first asset with the name wins. An unknown name throws
// MissingTextError, a text over the limit a plain runtime_error.
std::string Find(const std::vector<std::shared_ptr<const engine::TextAsset>>& list,
                 const std::string& id, const char* listName) {
  for (const auto& asset : list)
    if (asset && asset->name == id) {
      if (std::string why = TextManager::TooManySlides(*asset); !why.empty())
        throw std::runtime_error(why);
      return asset->text;
    }
  throw MissingTextError(id, listName);
}

}  // namespace

// Markers stand between slides, so the count is one more than the markers: an empty text gives 1,
// a text with two markers gives 3.
int TextManager::SlideCount(std::string_view text) {
  const std::string_view marker = ThirdScreenFlat::kSlideMarker;
  int count = 1;
  for (auto at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1))
    ++count;
  return count;
}

std::string TextManager::TooManySlides(const engine::TextAsset& text) {
  const int slides = SlideCount(text.text);
  if (slides <= kMaxSlides) return {};
  const std::string root = engine::AssetDatabase::Root();
  return fmt::format("{}: cut into {} slides; a tale has at most {}",
                     root.empty() ? text.path : root + "/" + text.path, slides, kMaxSlides);
}

void TextManager::OnCreate() { inst = this; }

std::string TextManager::GetText(const std::string& id) const {
  // Normally the instance is this one; an older manager that outlived it still answers.
  const TextManager& manager = inst ? *inst : *this;
  // Every language name other than "Russian" leads to the English list.
  if (engine::LocalizationManager::CurrentLanguage() == "Russian")
    return manager.GetRussianText(id);
  return manager.GetEngText(id + kEngSuffix);
}

std::string TextManager::GetRussianText(const std::string& id) const {
  return Find(texts, id, "texts");
}

std::string TextManager::GetEngText(const std::string& id) const {
  return Find(engTexts, id, "engTexts");
}

void TextManager::Describe(engine::TypeBuilder<TextManager>& t) {
  t.Field("texts", &TextManager::texts).Field("engTexts", &TextManager::engTexts);
  t.Operation("GetText", &TextManager::GetText)
      .Operation("GetRussianText", &TextManager::GetRussianText)
      .Operation("GetEngText", &TextManager::GetEngText);
}

ENGINE_REGISTER_TYPE(TextManager);
