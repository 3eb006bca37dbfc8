/*
 * Switches the sound between three screens: each screen's method first quiets the others through
 * PauseAll, then starts its own source and records its number. OnPauseOrFocus uses that number to
 * start the right sound again when the app returns. InitTale and SetSlide put clips in place ahead
 * of playing, and for a tale with slides PlayThirdScreen leaves starting the voice to a separate
 * PlayVoice call. While the voice plays, OnFrame publishes its position in voiceProgress as a
 * share of the clip.
 */
#include "app/audio/MusicManager.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/AudioClip.h"
#include "engine/services/LocalizationManager.h"

namespace {
// Above the source's range on purpose: it is limited to full volume.
constexpr float kNarratorOn = 100.0f;
}  // namespace

void MusicManager::OnCreate() { inst = this; }

void MusicManager::OnDestroy() {
  // Cleared only while it still names this object, so destroying an older manager does not
  // unregister a newer one.
  if (inst.Get() == this) inst.Reset();
}

engine::AudioSource* MusicManager::Source(const engine::Ref<engine::AudioSource>& source,
                                          const char* field) const {
  engine::AudioSource* s = source.Get();
  if (!s)
    engine::Log::Warning(fmt::format("MusicManager on {}: {} is not set", Owner().Path(), field));
  return s;
}

void MusicManager::InitTale(Clip secondScreenClip, Clip thirdScreenClip, Clip thirdScreenVoiceClip,
                            float thirdScreenMusicVolume, bool hasSlides) {
  if (secondScreenClip)
    if (auto* s = Source(secondScreenMusic, "secondScreenMusic"))
      s->clip = std::move(secondScreenClip);
  if (auto* s = Source(thirdScreenMusic, "thirdScreenMusic")) {
    if (thirdScreenClip) s->clip = std::move(thirdScreenClip);
    // Applied even when no new clip came, so a kept clip still gets this tale's volume.
    s->SetVolume(thirdScreenMusicVolume);
  }
  // PlayThirdScreen reads this flag to decide whether to start the voice, so InitTale has to run
  // before it.
  _taleHasSlides = hasSlides;
  if (auto* s = Source(thirdScreenVoice, "thirdScreenVoice")) {
    if (thirdScreenVoiceClip) s->clip = std::move(thirdScreenVoiceClip);
    s->playOnAwake = hasSlides;
  }
}

// StopVoice also disables the source, so the new clip stays silent until PlayVoice enables it
// again. The voice is stopped before the swap, while the source still holds the old clip.
void MusicManager::SetSlide(Clip slide) {
  StopVoice();
  if (auto* s = Source(thirdScreenVoice, "thirdScreenVoice")) s->clip = std::move(slide);
}

// The menu music is paused and so keeps its place, while the other screens' sources are stopped
// and start from the beginning next time. The click sound is left to finish.
void MusicManager::PauseAll() {
  if (auto* s = Source(mainMenuMusic, "mainMenuMusic")) s->Pause();
  if (auto* s = Source(secondScreenMusic, "secondScreenMusic")) s->Stop();
  if (auto* s = Source(thirdScreenMusic, "thirdScreenMusic")) s->Stop();
  if (auto* s = Source(thirdScreenVoice, "thirdScreenVoice")) s->Stop();
}

void MusicManager::PlayFirstScreen() {
  PauseAll();
  if (auto* s = Source(mainMenuMusic, "mainMenuMusic")) s->Play();
  _currentScreen = 1;
}

void MusicManager::PlaySecondScreen() {
  PauseAll();
  if (auto* s = Source(secondScreenMusic, "secondScreenMusic")) s->Play();
  _currentScreen = 2;
}

void MusicManager::PlayThirdScreen() {
  PauseAll();
  if (auto* s = Source(thirdScreenMusic, "thirdScreenMusic")) s->Play();
  // Outside Russian the narrator is silent but still runs, as it clocks the auto-scroll.
  const bool narrated = engine::LocalizationManager::CurrentLanguage() == "Russian";
  // This overwrites whatever volume the voice had, which is why OnPauseOrFocus saves the user's
  // choice before calling this method.
  if (auto* s = Source(thirdScreenVoice, "thirdScreenVoice"))
    s->SetVolume(narrated ? kNarratorOn : 0.0f);
  if (!_taleHasSlides) PlayVoice();
  _currentScreen = 3;
}

float MusicManager::PlayVoice() {
  engine::Log::Info("music manager play voice");
  engine::AudioSource* s = Source(thirdScreenVoice, "thirdScreenVoice");
  if (!s) return 0;
  if (!s->clip) {
    // A length of 0 lets the slide reader switch its buttons back at once.
    engine::Log::Warning(
        fmt::format("MusicManager on {}: the voice has no clip to play", Owner().Path()));
    return 0;
  }
  // StopVoice, and SetSlide through it, leave the source disabled, so it has to be enabled before
  // Play.
  s->SetEnabled(true);
  s->Play();
  return s->ClipLength();
}

void MusicManager::StopVoice() {
  engine::Log::Info("music manager stop voice");
  if (auto* s = Source(thirdScreenVoice, "thirdScreenVoice")) {
    s->Stop();
    s->SetEnabled(false);
  }
}

void MusicManager::SetThirdScreenMusicVolume(float volume) {
  if (auto* s = Source(thirdScreenMusic, "thirdScreenMusic")) s->SetVolume(volume);
}

void MusicManager::SetThirdScreenVoiceVolume(float volume) {
  if (auto* s = Source(thirdScreenVoice, "thirdScreenVoice")) s->SetVolume(volume);
}

void MusicManager::PlayClickSound() {
  if (auto* s = Source(clickSound, "clickSound")) s->Play();
}

void MusicManager::MuteThirdScreenVoice(bool mute) {
  _muteThirdScreenVoice = mute;
  if (auto* s = Source(thirdScreenVoice, "thirdScreenVoice")) s->mute = mute;
}

void MusicManager::MuteThirdScreenMusic(bool mute) {
  _muteThirdScreenMusic = mute;
  if (auto* s = Source(thirdScreenMusic, "thirdScreenMusic")) s->mute = mute;
}

// Runs each frame during playback, so a missing source or clip is passed over without a warning.
// The length check also prevents a division by zero, and voiceProgress then keeps its last value.
// For example, 30 s into a 120 s clip gives 0.25.
void MusicManager::UpdateVoiceProgress() {
  engine::AudioSource* s = thirdScreenVoice.Get();
  if (!s || s->ClipLength() <= 0) return;
  voiceProgress = s->Time() / s->ClipLength();
}

void MusicManager::SetVoiceTime(float vProgress) {
  engine::AudioSource* s = Source(thirdScreenVoice, "thirdScreenVoice");
  if (!s) return;
  if (s->ClipLength() <= 0) {
    engine::Log::Warning(
        fmt::format("MusicManager on {}: the voice has no clip to seek in", Owner().Path()));
    return;
  }
  // The reverse of UpdateVoiceProgress: 0.25 of a 120 s clip seeks to 30 s.
  s->SetTime(s->ClipLength() * vProgress);
  // Published here because OnFrame refreshes the value only while the voice is playing; after a
  // seek on a silent voice, readers would otherwise see the old position.
  voiceProgress = vProgress;
}

void MusicManager::OnFrame() {
  // Skipping a voice that is not playing leaves the last progress in place after a pause or stop.
  if (auto* s = thirdScreenVoice.Get(); s && s->IsPlaying()) UpdateVoiceProgress();
}

// A missing source yields the defaults, unmuted at volume 1; they go nowhere, as Keep ignores a
// missing source as well.
MusicManager::Choice MusicManager::ChoiceOf(const engine::AudioSource* source) {
  return source ? Choice{source->mute, source->Volume()} : Choice{};
}

void MusicManager::Keep(engine::AudioSource* source, const Choice& choice) {
  if (!source) return;
  source->mute = choice.mute;
  source->SetVolume(choice.volume);
}

// Both the pause and the focus callbacks arrive here, the focus one inverted, so gaining focus
// also starts the current screen's sound again.
void MusicManager::OnPauseOrFocus(bool pause) {
  if (pause) {
    PauseAll();
    return;
  }
  switch (_currentScreen) {
    case 3: {
      // The user's mute and volume choices, which the reading controls show, survive the
      // trip: the sources hold them (the story viewer and the sliders set them there), and
      // the background only stopped them.
      const Choice voice = ChoiceOf(thirdScreenVoice.Get());
      const Choice music = ChoiceOf(thirdScreenMusic.Get());
      PlayThirdScreen();
      // Has to follow PlayThirdScreen, which sets the voice volume itself. With a Russian voice
      // turned down to 0.4, that call raises it to full and this one puts 0.4 back.
      Keep(thirdScreenVoice.Get(), voice);
      Keep(thirdScreenMusic.Get(), music);
      break;
    }
    case 2:
      PlaySecondScreen();
      break;
    // Covers screen 1 and also 0, the value before any screen has been played, so a return that
    // early starts the menu music.
    default:
      PlayFirstScreen();
      break;
  }
}

void MusicManager::Describe(engine::TypeBuilder<MusicManager>& t) {
  t.Field("mainMenuMusic", &MusicManager::mainMenuMusic);
  t.Field("secondScreenMusic", &MusicManager::secondScreenMusic);
  t.Field("thirdScreenMusic", &MusicManager::thirdScreenMusic);
  t.Field("thirdScreenVoice", &MusicManager::thirdScreenVoice);
  t.Field("clickSound", &MusicManager::clickSound);
  t.Field("voiceProgress", &MusicManager::voiceProgress);
  // The private fields are described without their leading underscore, so these strings differ
  // from the member names.
  t.Field("currentScreen", &MusicManager::_currentScreen);
  t.Field("muteThirdScreenVoice", &MusicManager::_muteThirdScreenVoice);
  t.Field("muteThirdScreenMusic", &MusicManager::_muteThirdScreenMusic);
  t.Field("taleHasSlides", &MusicManager::_taleHasSlides);
  t.Operation("PlayFirstScreen", &MusicManager::PlayFirstScreen);
  t.Operation("PlaySecondScreen", &MusicManager::PlaySecondScreen);
  t.Operation("PlayThirdScreen", &MusicManager::PlayThirdScreen);
  t.Operation("PlayVoice", &MusicManager::PlayVoice);
  t.Operation("StopVoice", &MusicManager::StopVoice);
  t.Operation("PauseAll", &MusicManager::PauseAll);
  t.Operation("SetThirdScreenMusicVolume", &MusicManager::SetThirdScreenMusicVolume);
  t.Operation("SetThirdScreenVoiceVolume", &MusicManager::SetThirdScreenVoiceVolume);
  t.Operation("PlayClickSound", &MusicManager::PlayClickSound);
  t.Operation("MuteThirdScreenVoice", &MusicManager::MuteThirdScreenVoice);
  t.Operation("MuteThirdScreenMusic", &MusicManager::MuteThirdScreenMusic);
  t.Operation("SetVoiceTime", &MusicManager::SetVoiceTime);
}

ENGINE_REGISTER_TYPE(MusicManager);
