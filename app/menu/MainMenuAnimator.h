#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Button;
template <class T>
class TypeBuilder;
}  // namespace engine

// Moves the menu between its screens (main, list of tales, a tale's screen, its text) through
// the menu animator's states; opening the text also lights the lamp and shows the reading
// controls. The animator's current state is the screen: nothing else is kept here.
class MainMenuAnimator : public engine::Component {
 public:
  static constexpr const char* kMainToList = "MainToList";
  static constexpr const char* kListToMain = "ListToMain";
  static constexpr const char* kListToStory = "ListToStory";
  static constexpr const char* kStoryToList = "StoryToList";
  static constexpr const char* kStoryToText = "StoryToText";
  static constexpr const char* kTextToList = "TextToList";

  void TurnOnFlash();
  void TurnOffFlash();

  static void Describe(engine::TypeBuilder<MainMenuAnimator>& t);

 protected:
  void OnSceneStart() override;

 private:
  void PlayAnimation(const std::string& anim);
  void TryOpenText();
  void EnableAutoScrollButton();
  void EnableVoiceButton();
  void EnableFlashButton();
  void DisableAutoScrollButton();
  void DisableVoiceButton();
  void DisableFlashButton();

  // Adds to what the scene already binds to the button; an unset one is reported.
  template <class F>
  bool OnPress(const engine::Ref<engine::Button>& button, const std::string& field, F handler);
  // Shows the first button of a pair and hides the second (none: both hidden).
  void ShowPair(const engine::Ref<engine::Button>* shown, const engine::Ref<engine::Button>& hidden,
                const engine::Ref<engine::Button>& other);

  engine::Ref<engine::Animator> UIanimator;
  engine::Ref<engine::Button> stories;
  engine::Ref<engine::Button> back;
  engine::Ref<engine::Button> instagram;
  std::vector<engine::Ref<engine::Button>> storyButtons;
  engine::Ref<engine::Button> openTextButton;
  engine::Ref<engine::Button> closeStoryButton;
  engine::Ref<engine::Button> closeTextButton;
  engine::Ref<engine::Button> voiceOffButton;
  engine::Ref<engine::Button> voiceOnButton;
  engine::Ref<engine::Button> flashOffButton;
  engine::Ref<engine::Button> flashOnButton;
  engine::Ref<engine::Button> pauseAutoScrollButton;
  engine::Ref<engine::Button> startAutoScrollButton;
};
