#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AnimateRunner;
class Button;
class CanvasGroup;
class Image;
class Mask;
class SceneObject;
class Text;
template <class T>
class TypeBuilder;
}  // namespace engine

class MenuVideo;
class SecondScreen;
class Tutorial;

// The older menu animations: the intro, the side menu and the planets view that shrinks aside
// for it (and can be dragged back), the click punch, and the older preview and its text.
class AnimationManager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> mainMenu;
  engine::Ref<engine::SceneObject> menuButton;
  engine::Ref<engine::SceneObject> backToPlanetsButton;

 private:
  engine::Vec3 startPos;

 public:
  engine::Ref<engine::SceneObject> rightPoint;
  engine::Ref<engine::SceneObject> centerPoint;
  std::vector<engine::Ref<engine::SceneObject>> menuStuff;
  engine::Ref<engine::SceneObject> planets;
  engine::Ref<engine::Text> startText;
  engine::Ref<engine::Button> startButton;
  std::vector<engine::Ref<engine::Button>> punchGameObjects;
  engine::Ref<engine::Image> closeStory;
  engine::Ref<engine::SceneObject> storyPrewiew;
  std::vector<engine::Ref<engine::SceneObject>> animPointsCircle;
  engine::Ref<SecondScreen> secondScreen;
  std::vector<engine::Ref<engine::SceneObject>> storyScreenButtons;
  engine::Ref<engine::SceneObject> closeStoryPrewiewButton;
  engine::Ref<engine::CanvasGroup> textCanvasGroup;
  engine::Ref<engine::CanvasGroup> talePrewiewCanvasGroup;
  engine::Ref<engine::Mask> planetsMaskIphoneX;
  engine::Ref<Tutorial> tutorial;
  engine::Ref<engine::Button> bigBackButtonInPlanets;
  engine::Ref<MenuVideo> menuVideo;

 private:
  engine::Vec2 startPointOfDragInMenu;

 public:
  void ShowMenu();
  void ShowPlanet();
  // Drag events of the half-size planets view; they read the pointer, not event data.
  void OnBeginDragPlanetsInMenu();
  void OnDragPlanetsInMenu();
  void OnEndDragPlanetsInMenu();
  void PlayClickAnimation(engine::SceneObject* go);
  // Opening and closing of the older tale preview and its text.
  void ShowStoryPrewiew();
  // Shows the older text screen after `delay` seconds.
  void ShowStory(float delay);
  void ShowStory();
  void HideStory();
  void HideTalePrewiew();
  void InstantFadeOutMenuButton();

  // Where mainMenu stood when the scene started.
  engine::Vec3 StartPos() const { return startPos; }

  static void Describe(engine::TypeBuilder<AnimationManager>& t);

 protected:
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  void ShowTutorial();
  void RotatePlanet();
  void RemoveLockScreen();
  void ShowMenuButDoNotTouchButtonsAndVideo();
  void ResetAlphaMenu();
  void FadeInTextCanvasGroup(float newValue);
  void FadeInTalePrewiewCanvasGroup(float newValue);

  // Steps 1-3 of opening the side menu, shared with the return after a short drag.
  void ShrinkPlanetsAside();
  void SetPlanetsClipping(bool on);
  void SetBigBackButtonActive(bool active);
  engine::SceneObject* PlanetsView() const;
  static engine::Vec2 PointerPosition();

  // The preview group's fade-out: stopped before the reset so its last step cannot undo it.
  engine::Ref<engine::AnimateRunner> _previewFade;
};
