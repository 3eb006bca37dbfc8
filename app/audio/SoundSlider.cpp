/*
 * Opens a volume slider and folds it away on a countdown. Show fills the slider from the volume of
 * the controlled source, starts the growing animation and sets curTimeToHide. OnFrame counts that
 * down and starts the shrink, whose completion calls Hide to deactivate the object and bring the
 * collapsed button back. A value change refills the countdown, so the slider stays open while it
 * is being used.
 */
#include "app/audio/SoundSlider.h"

#include <fmt/format.h>

#include "app/audio/MusicManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/services/LocalizationManager.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace {
// The countdown has fired for this opening; only the next Show restarts it.
constexpr float kSpent = std::numeric_limits<float>::max();

// Gives null without a warning when the manager or source is absent; the callers report it in
// their own words.
engine::AudioSource* SourceOf(const engine::Ref<MusicManager>& manager, SoundTypes type) {
  MusicManager* m = manager.Get();
  if (!m) return nullptr;
  switch (type) {
    case SoundTypes::Music:
      return m->thirdScreenMusic.Get();
    case SoundTypes::Voice:
      return m->thirdScreenVoice.Get();
  }
  return nullptr;
}
}  // namespace

engine::Slider* SoundSlider::OwnSlider() const { return GetComponent<engine::Slider>(); }

void SoundSlider::OnSceneStart() {
  if (engine::Slider* slider = OwnSlider())
    slider->onValueChanged.AddListener([this](float) { curTimeToHide = TimeToHide; });
  else
    engine::Log::Warning(fmt::format("SoundSlider on {}: no Slider on the object", Owner().Path()));
  if (engine::LocalizationManager::CurrentLanguage() != "Russian") {
    // Asks for the voice source whatever SoundToControl says, so a music slider silences the
    // narrator too.
    if (engine::AudioSource* voice = SourceOf(MusicManager, SoundTypes::Voice))
      voice->SetVolume(0);
    else
      engine::Log::Warning(
          fmt::format("SoundSlider on {}: no voice source to silence", Owner().Path()));
  }
  // The listener above is added first, since this call deactivates the object until Show.
  Hide();
}

void SoundSlider::OnFrame() {
  curTimeToHide -= engine::Time::DeltaTime();
  if (curTimeToHide <= 0) {
    HideWithAnimation();
    // The largest float is so big that subtracting a frame time leaves it unchanged, so the
    // countdown does not run out again. At 0 or below, a new shrink would start on each frame of
    // the half-second animation.
    curTimeToHide = kSpent;
  }
}

void SoundSlider::PlaceFakeButton() {
  if (FakeButton && Handle) FakeButton->SetPosition(Handle->Position());
}

void SoundSlider::Show() {
  // A shrink still running would otherwise collapse the slider just opened.
  engine::TweenManager::Of(engine::World::Current()).Kill(Owner().Handle());
  Owner().SetActive(true);
  PlaceFakeButton();
  if (FakeButton) FakeButton->SetActive(true);
  if (CollapsedButton) CollapsedButton->Owner().SetActive(false);
  SetValueAccordingToVolume();
  StartAppearAnimation();
  // Needed besides the listener, which refills the countdown in Show only if there is a slider and
  // a source to read.
  curTimeToHide = TimeToHide;
}

void SoundSlider::SetValueAccordingToVolume() {
  engine::Slider* slider = OwnSlider();
  if (!slider) return;
  if (SoundToControl != SoundTypes::Music && SoundToControl != SoundTypes::Voice) return;
  if (engine::AudioSource* source = SourceOf(MusicManager, SoundToControl)) {
    // Announced even when unchanged: the slider notifies only on change, and its percentage
    // label would stay empty when the volume already matched the value it was born with.
    slider->SetValueWithoutNotify(source->Volume());
    slider->onValueChanged.Invoke(slider->value);
  }
  else
    engine::Log::Warning(
        fmt::format("SoundSlider on {}: no audio source to read the volume of", Owner().Path()));
}

void SoundSlider::StartAppearAnimation() {
  engine::Tweens::Scale(Owner(), engine::Vec3{1, 1, 1}, 1.0f).SetEase(engine::Ease::OutBounce);
}

void SoundSlider::HideWithAnimation() {
  // The object stays active while it shrinks; Hide deactivates it only once the animation is
  // complete.
  engine::Tweens::Scale(Owner(), engine::Vec3{0, 0, 0}, 0.5f)
      .SetEase(engine::Ease::OutBounce)
      .OnComplete([this] { Hide(); });
}

void SoundSlider::Hide() {
  // Ends a running animation that could otherwise go on changing the scale set below.
  engine::TweenManager::Of(engine::World::Current()).Kill(Owner().Handle());
  if (CollapsedButton) CollapsedButton->Owner().SetActive(true);
  PlaceFakeButton();
  // Show animates from the current scale, so zero here makes the next opening grow from nothing,
  // even when Hide was called without a shrink.
  Owner().SetLocalScale(engine::Vec3{0, 0, 0});
  if (FakeButton) FakeButton->SetActive(false);
  Owner().SetActive(false);
}

void SoundSlider::Describe(engine::TypeBuilder<SoundSlider>& t) {
  t.Field("MusicManager", &SoundSlider::MusicManager);
  t.Field("SoundToControl", &SoundSlider::SoundToControl);
  t.Field("CollapsedButton", &SoundSlider::CollapsedButton);
  t.Field("FakeButton", &SoundSlider::FakeButton);
  t.Field("Handle", &SoundSlider::Handle);
  t.Field("TimeToHide", &SoundSlider::TimeToHide);
  t.Field("curTimeToHide", &SoundSlider::curTimeToHide);
  t.Operation("Show", &SoundSlider::Show);
  t.Operation("Hide", &SoundSlider::Hide);
  t.Operation("HideWithAnimation", &SoundSlider::HideWithAnimation);
  t.Operation("StartAppearAnimation", &SoundSlider::StartAppearAnimation);
}

// A new sound type needs an entry here and a case in SourceOf, which gives null for values it does
// not list.
ENGINE_REGISTER_ENUM(SoundTypes, {{"Music", SoundTypes::Music}, {"Voice", SoundTypes::Voice}});
ENGINE_REGISTER_TYPE(SoundSlider);
