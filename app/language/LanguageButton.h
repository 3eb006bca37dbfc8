#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Picture;
template <class T>
class TypeBuilder;
}  // namespace engine

// Shows the picture of the current language; a switch reloads the scene, so once is enough.
class LanguageButton : public engine::Component {
 public:
  std::shared_ptr<const engine::Picture> Eng;
  std::shared_ptr<const engine::Picture> Rus;

  static void Describe(engine::TypeBuilder<LanguageButton>& t);

 protected:
  void OnSceneStart() override { UpdateSprite(); }

 private:
  void UpdateSprite();
};
