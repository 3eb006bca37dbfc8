#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The tale texts of the scene, by tale id: Russian ones named by the id, English ones by the
// id followed by " eng". Lookups throw MissingTextError rather than give an empty text.
class TextManager : public engine::Component {
 public:
  static constexpr const char* kEngSuffix = " eng";
  // Far past any real tale; a text cut finer is refused when a tale asks for it.
  static constexpr int kMaxSlides = 300;

  // How many slides the text reads as.
  static int SlideCount(std::string_view text);
  // Why the text is cut into too many slides, naming its file; empty when it is not.
  static std::string TooManySlides(const engine::TextAsset& text);

  // The scene-wide instance: the latest one created. Weak, so a destroyed one reads as none.
  static inline engine::Ref<TextManager> inst;

  std::vector<std::shared_ptr<const engine::TextAsset>> texts;
  std::vector<std::shared_ptr<const engine::TextAsset>> engTexts;

  // In the current language, from the scene-wide instance; no fallback to the other language.
  std::string GetText(const std::string& id) const;
  std::string GetRussianText(const std::string& id) const;
  // `id` already carries the " eng" suffix.
  std::string GetEngText(const std::string& id) const;

  static void Describe(engine::TypeBuilder<TextManager>& t);

 protected:
  void OnCreate() override;
};
