#pragma once
#include <string>
#include <vector>

#include "app/menu/PlanetUIManager.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
template <class T>
class TypeBuilder;
}  // namespace engine

class AnimationManager;
class AutoCell;
class Hero;
class StoryController;
class StoryViewer;

// The older tale preview: heroes, description, read as text or as slides, and the review
// request after the first closing of a text. Its Hide also closes the tale card.
class SecondScreen : public engine::Component {
 public:
  // The stored flag that keeps the review request to once per installation.
  static constexpr const char* kRatingRequested = "RatingRequested";

  engine::Ref<engine::Image> cloud;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Button> play;
  engine::Ref<engine::Text> description;
  // Template of a hero entry; its copies go next to it under the same parent.
  engine::Ref<Hero> hero;
  engine::Ref<engine::Image> characters;
  // The heroes made for the current tale; not scene data.
  std::vector<engine::Ref<Hero>> heros;
  engine::Ref<engine::SceneObject> root;
  engine::Ref<PlanetUIManager> planetManager;

 private:
  engine::Vec2 defaultCharacterPosition;
  engine::Vec3 defaultTextPosition;  // in its parent's space, unlike the other two
  engine::Vec3 defaultCloudPosition;

 public:
  engine::Ref<engine::Image> textBackground;
  engine::Ref<engine::Text> inRoles;
  engine::Ref<AnimationManager> animationManager;

 private:
  PlanetUIManager::TalePriwiew taleCurrent;

 public:
  engine::Ref<StoryController> storyController;
  engine::Ref<AutoCell> heroCells;
  std::vector<engine::Ref<engine::Button>> playButtons;

  void Init(const PlanetUIManager::TalePriwiew& tale);
  void Hide();
  void OnPlayStory();
  void OnPlayStoryBySlides();
  void HideText();

  const PlanetUIManager::TalePriwiew& TaleCurrent() const { return taleCurrent; }

  static void Describe(engine::TypeBuilder<SecondScreen>& t);

 protected:
  void OnCreate() override;
  void OnSceneStart() override;

 private:
  void HideRoot();
  void ResetAfterHide();
  void TextSetActiveFalse();
  engine::Routine AndroidReview();

  StoryViewer* Viewer() const;
  void MakeHeroes(const PlanetUIManager::TalePriwiew& tale, bool russian);
  void PlaceCharacters(const PlanetUIManager::TalePriwiew& tale);
};
