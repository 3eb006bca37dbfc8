#include "app/content/TextManager.h"

#include "app/content/MissingTextError.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/LocalizationManager.h"

namespace {

std::string Find(const std::vector<std::shared_ptr<const engine::TextAsset>>& list,
                 const std::string& id, const char* listName) {
  for (const auto& asset : list)
    if (asset && asset->name == id) return asset->text;
  throw MissingTextError(id, listName);
}

}  // namespace

void TextManager::OnCreate() { inst = this; }

std::string TextManager::GetText(const std::string& id) const {
  // Normally the instance is this one; an older manager that outlived it still answers.
  const TextManager& manager = inst ? *inst : *this;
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
