/*
 * Binds the menu buttons at scene start, and from then on acts only on presses or outside calls to
 * the lamp operations. A press plays one named animator state; opening and closing the text also
 * switch three pairs of reading controls through ShowPair. An unset animator, button or lamp
 * plugin is skipped, so the remaining steps still run.
 */
#include "app/menu/MainMenuAnimator.h"

#include <fmt/format.h>

#include "app/platform/FlashlightPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"

// Takes a handler that receives the live component as its argument, so the lambdas passed in need
// no capture of their own. The result says whether the button was set; field serves only to name
// it in the warning.
template <class F>
bool MainMenuAnimator::OnPress(const engine::Ref<engine::Button>& button, const std::string& field,
                               F handler) {
  if (!button) {
    engine::Log::Warning(
        fmt::format("MainMenuAnimator on {}: {} is not set", Owner().Path(), field));
    return false;
  }
  // The button may outlive this component.
  button->onClick.AddListener([self = engine::Ref<MainMenuAnimator>(this), handler] {
    if (self) handler(*self);
  });
  return true;
}

// Each binding stands alone: an unset button costs a warning and its own transition, not the
// others. Listeners are added without removing earlier ones, so running this twice would make
// every press act twice.
void MainMenuAnimator::OnSceneStart() {
  OnPress(stories, "stories", [](MainMenuAnimator& m) { m.PlayAnimation(kMainToList); });
  OnPress(back, "back", [](MainMenuAnimator& m) { m.PlayAnimation(kListToMain); });
  // Every tale button plays the same state; the index only labels the warning, as in
  // storyButtons[2], and is not passed to the handler.
  for (std::size_t i = 0; i < storyButtons.size(); ++i)
    OnPress(storyButtons[i], fmt::format("storyButtons[{}]", i),
            [](MainMenuAnimator& m) { m.PlayAnimation(kListToStory); });
  OnPress(openTextButton, "openTextButton", [](MainMenuAnimator& m) { m.TryOpenText(); });
  OnPress(closeStoryButton, "closeStoryButton",
          [](MainMenuAnimator& m) { m.PlayAnimation(kStoryToList); });
  // Four handlers, so each runs even when one before it fails.
  if (OnPress(closeTextButton, "closeTextButton",
              [](MainMenuAnimator& m) { m.PlayAnimation(kTextToList); })) {
    // The field name can be empty because the first OnPress has already found this button set, so
    // the warning that would print it is not reached.
    OnPress(closeTextButton, "", [](MainMenuAnimator& m) { m.DisableAutoScrollButton(); });
    OnPress(closeTextButton, "", [](MainMenuAnimator& m) { m.DisableVoiceButton(); });
    OnPress(closeTextButton, "", [](MainMenuAnimator& m) { m.DisableFlashButton(); });
  }
}

void MainMenuAnimator::PlayAnimation(const std::string& anim) {
  // The animator itself reports a state it lacks.
  if (engine::Animator* animator = UIanimator.Get())
    animator->Play(anim, 0);
  else
    engine::Log::Warning(fmt::format(
        "MainMenuAnimator on {}: UIanimator is not set; cannot play {}", Owner().Path(), anim));
}

// A missing lamp or animator only logs a warning, so the reading controls are shown even if the
// lamp stays dark or the animation cannot play.
void MainMenuAnimator::TryOpenText() {
  engine::Log::Info("TryOpenTextTryOpenTextTryOpenText");
  TurnOnFlash();
  PlayAnimation(kStoryToText);
  EnableAutoScrollButton();
  EnableVoiceButton();
  EnableFlashButton();
}

void MainMenuAnimator::TurnOnFlash() {
  if (FlashlightPlugin* lamp = FlashlightPlugin::inst.Get())
    lamp->TurnOn();
  else
    engine::Log::Warning("MainMenuAnimator: no FlashlightPlugin to turn on");
}

// No handler bound in this class calls this; it is public and registered as an operation for
// callers outside.
void MainMenuAnimator::TurnOffFlash() {
  if (FlashlightPlugin* lamp = FlashlightPlugin::inst.Get())
    lamp->TurnOff();
  else
    engine::Log::Warning("MainMenuAnimator: no FlashlightPlugin to turn off");
}

// Shown is a pointer so that nullptr can mean "show nothing", while a nullptr passed for other
// becomes an empty reference and is skipped. The buttons' whole objects are switched, not just
// their ability to take presses.
void MainMenuAnimator::ShowPair(const engine::Ref<engine::Button>* shown,
                                const engine::Ref<engine::Button>& hidden,
                                const engine::Ref<engine::Button>& other) {
  if (shown && *shown) (*shown)->Owner().SetActive(true);
  if (hidden) hidden->Owner().SetActive(false);
  if (other) other->Owner().SetActive(false);
}

// Opening the text always resets the pair to pause shown and start hidden, whatever was visible
// before. The voice and flash pairs likewise begin with their off button shown.
void MainMenuAnimator::EnableAutoScrollButton() {
  ShowPair(&pauseAutoScrollButton, startAutoScrollButton, nullptr);
}
void MainMenuAnimator::EnableVoiceButton() { ShowPair(&voiceOffButton, voiceOnButton, nullptr); }
void MainMenuAnimator::EnableFlashButton() { ShowPair(&flashOffButton, flashOnButton, nullptr); }
// Both buttons are passed as hidden because either one may be visible when the text closes.
void MainMenuAnimator::DisableAutoScrollButton() {
  ShowPair(nullptr, pauseAutoScrollButton, startAutoScrollButton);
}
void MainMenuAnimator::DisableVoiceButton() { ShowPair(nullptr, voiceOffButton, voiceOnButton); }
void MainMenuAnimator::DisableFlashButton() { ShowPair(nullptr, flashOffButton, flashOnButton); }

void MainMenuAnimator::Describe(engine::TypeBuilder<MainMenuAnimator>& t) {
  t.Field("UIanimator", &MainMenuAnimator::UIanimator)
      .Field("stories", &MainMenuAnimator::stories)
      .Field("back", &MainMenuAnimator::back)
      .Field("instagram", &MainMenuAnimator::instagram)
      .Field("storyButtons", &MainMenuAnimator::storyButtons)
      .Field("openTextButton", &MainMenuAnimator::openTextButton)
      .Field("closeStoryButton", &MainMenuAnimator::closeStoryButton)
      .Field("closeTextButton", &MainMenuAnimator::closeTextButton)
      .Field("voiceOffButton", &MainMenuAnimator::voiceOffButton)
      .Field("voiceOnButton", &MainMenuAnimator::voiceOnButton)
      .Field("flashOffButton", &MainMenuAnimator::flashOffButton)
      .Field("flashOnButton", &MainMenuAnimator::flashOnButton)
      .Field("pauseAutoScrollButton", &MainMenuAnimator::pauseAutoScrollButton)
      .Field("startAutoScrollButton", &MainMenuAnimator::startAutoScrollButton)
      .Operation("TurnOnFlash", &MainMenuAnimator::TurnOnFlash)
      .Operation("TurnOffFlash", &MainMenuAnimator::TurnOffFlash);
}

ENGINE_REGISTER_TYPE(MainMenuAnimator);
