/*
 * Slides the panel in and out while fading its Image and the overlay's. Show cancels pending
 * routines, turns the overlay on and starts both entry animations; Hide starts both exits and a
 * routine that turns the overlay off afterwards. The panel's tweens are targeted at its object, so
 * each direction can kill the other before it starts. The panel itself is not deactivated here,
 * only moved away and faded.
 */
#include "app/language/LanguagePanel.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/WidgetTweens.h"
#include "engine/ui/Image.h"

namespace {
// The two places differ in y alone, by 500 units, so the slide is vertical.
constexpr engine::Vec2 kInPlace{0, -35.1f};
constexpr engine::Vec2 kOutOfSight{0, -535.1f};
}  // namespace

engine::Image* LanguagePanel::PanelImage() const {
  engine::Image* image = GetComponent<engine::Image>();
  if (!image)
    engine::Log::Warning(fmt::format("LanguagePanel on {}: no Image on the panel", Owner().Path()));
  return image;
}

// An unset lockScreen and one without an Image end alike: a warning and null, on which the callers
// skip just the fade.
engine::Image* LanguagePanel::LockImage() const {
  engine::Image* image = lockScreen ? lockScreen->GetComponent<engine::Image>() : nullptr;
  if (!image)
    engine::Log::Warning(
        fmt::format("LanguagePanel on {}: lockScreen has no Image", Owner().Path()));
  return image;
}

void LanguagePanel::Show() {
  // A pending deactivation from an earlier Hide would switch the new overlay off.
  StopAllRoutines();
  if (lockScreen) lockScreen->SetActive(true);
  StartInLanguagePanelAnimation();
  StartInLockScreenAnimation();
}

void LanguagePanel::Hide() {
  StartOutLockScreenAnimation();
  StartOutLanguagePanelAnimation();
  // As long as the exit tweens; a shorter delay would cut the overlay's fade off.
  StartRoutine(SetInactiveWithDelay(0.5f));
}

void LanguagePanel::StartInLanguagePanelAnimation() {
  engine::TweenManager::Of(engine::World::Current()).Kill(Owner().Handle());
  // The stretch is set at once and held during the slide; the later steps squash the panel to
  // 0.975 and settle it at 1, so the entry takes 0.5 + 0.3 + 0.3 = 1.1 s.
  Owner().SetLocalScale(engine::Vec3{1, 1.05f, 1});
  auto seq = engine::Sequence::Create().SetTarget(Owner());
  seq.Append(engine::Tweens::AnchoredPosition(Owner(), kInPlace, 0.5f).From(kOutOfSight));
  // Joined, so the fade shares the slide's half second; without an Image the slide runs alone.
  if (engine::Image* image = PanelImage())
    seq.Join(engine::WidgetTweens::Fade(*image, 1, 0.5f).From(0.0f).SetEase(engine::Ease::Linear));
  seq.Append(engine::Tweens::Scale(Owner(), engine::Vec3{1, 0.975f, 1}, 0.3f)
                 .SetEase(engine::Ease::Linear))
      .Append(engine::Tweens::Scale(Owner(), engine::Vec3{1, 1, 1}, 0.3f)
                  .SetEase(engine::Ease::Linear));
}

void LanguagePanel::StartInLockScreenAnimation() {
  if (engine::Image* image = LockImage())
    engine::WidgetTweens::Fade(*image, 0.6f, 0.5f).From(0.0f).SetEase(engine::Ease::Linear);
}

void LanguagePanel::StartOutLanguagePanelAnimation() {
  engine::TweenManager::Of(engine::World::Current()).Kill(Owner().Handle());
  auto seq = engine::Sequence::Create().SetTarget(Owner());
  seq.Append(
      engine::Tweens::AnchoredPosition(Owner(), kOutOfSight, 0.5f).SetEase(engine::Ease::Linear));
  if (engine::Image* image = PanelImage())
    seq.Join(engine::WidgetTweens::Fade(*image, 0, 0.5f).SetEase(engine::Ease::Linear));
}

void LanguagePanel::StartOutLockScreenAnimation() {
  if (engine::Image* image = LockImage())
    engine::WidgetTweens::Fade(*image, 0, 0.5f).SetEase(engine::Ease::Linear);
}

engine::Routine LanguagePanel::SetInactiveWithDelay(float delay) {
  co_await engine::WaitSeconds{delay};
  // Tested after the wait, as the overlay may have gone in the meantime.
  if (lockScreen) lockScreen->SetActive(false);
}

void LanguagePanel::Describe(engine::TypeBuilder<LanguagePanel>& t) {
  t.Field("lockScreen", &LanguagePanel::lockScreen);
  t.Operation("Show", &LanguagePanel::Show);
  t.Operation("Hide", &LanguagePanel::Hide);
}

ENGINE_REGISTER_TYPE(LanguagePanel);
