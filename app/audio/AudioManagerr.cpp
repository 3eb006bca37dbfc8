/*
 * Drives three audio sources: music, story voice and click sound. Music is started through Play,
 * which records the clip in currentMusic before it checks the menu or story switch, so that
 * flipping a switch can replay or pause the current track. The voice side works on the clip
 * already set on voiceSource: a delayed routine sets the volumes first, then starts the voice at a
 * time computed from a progress that runs backwards. Sources are looked up through Source at each
 * use, so an unset one costs a warning and that step only.
 */
#include "app/audio/AudioManagerr.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/AudioClip.h"

namespace {
// Music volume while the voice is audible, against 1 when the voice is muted.
constexpr float kDuckedMusic = 0.3f;
// Starting the voice with this progress puts it at time 0 (below the L/50 offset).
constexpr float kFromTheTop = 2.0f;
}  // namespace

void AudioManagerr::OnCreate() {
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  if (auto* s = Source(musicSource, "musicSource")) s->SetVolume(1);
  StartRoutine(DelayedPlayStartMusic());
  if (auto* s = Source(voiceSource, "voiceSource")) s->loop = false;
}

engine::AudioSource* AudioManagerr::Source(const engine::Ref<engine::AudioSource>& source,
                                           const char* field) const {
  engine::AudioSource* s = source.Get();
  if (!s)
    engine::Log::Warning(fmt::format("AudioManagerr on {}: {} is not set", Owner().Path(), field));
  return s;
}

// Both callers scale by the clip length and VoiceProgress also divides by it, so a length of 0 has
// to be turned away here.
engine::AudioSource* AudioManagerr::VoiceWithClip(const char* operation) const {
  engine::AudioSource* s = Source(voiceSource, "voiceSource");
  if (s && s->ClipLength() <= 0) {
    engine::Log::Warning(fmt::format("AudioManagerr on {}: {} needs a clip on voiceSource",
                                     Owner().Path(), operation));
    return nullptr;
  }
  return s;
}

// The clip is read after the wait, so a mainMenuMusic assigned during the delay is the one that
// plays.
engine::Routine AudioManagerr::DelayedPlayStartMusic() {
  co_await engine::WaitSeconds{startDelay};
  Play(mainMenuMusic);
}

engine::Routine AudioManagerr::DelayedVoicePlayCor() {
  co_await engine::WaitSeconds{voiceDelay};
  // The volumes are set before the start, so the voice is heard from its first moment over music
  // that is already lowered.
  UnMuteStoryVoice();
  PlayStoryVoice(kFromTheTop);
}

void AudioManagerr::Play(Clip clip) {
  if (!clip) return;
  engine::Log::Info(clip->name + " clip is playing");
  // Recorded before the source and switch checks, so a clip refused now can be started later by
  // SetPlayInMenu or SetPlayInStory.
  currentMusic = clip;
  engine::AudioSource* s = Source(musicSource, "musicSource");
  if (!s) return;
  // Only the clip equal to mainMenuMusic obeys the menu switch; other clips, startScreenMusic
  // included, go by the story switch.
  const bool allowed = clip == mainMenuMusic ? canPlayInMenu : canPlayInStory;
  if (!allowed) {
    s->Pause();
    return;
  }
  // Stop first so that the same clip, paused or playing, starts from the beginning.
  s->Stop();
  s->clip = std::move(clip);
  s->Play();
}

// Replaying through Play restarts the current track from its beginning or pauses it, by the switch
// that governs that track. With no current track nothing happens.
void AudioManagerr::SetPlayInMenu(bool value) {
  canPlayInMenu = value;
  Play(currentMusic);
}

void AudioManagerr::SetPlayInStory(bool value) {
  canPlayInStory = value;
  Play(currentMusic);
}

void AudioManagerr::SetNextStoryTextMusic(Clip clip) { nextStoryTextMusic = std::move(clip); }
void AudioManagerr::PlayNextStoryTextMusic() { Play(nextStoryTextMusic); }
void AudioManagerr::PlayMenuMusic() { Play(mainMenuMusic); }
void AudioManagerr::PlaySartScreenMusic() { Play(startScreenMusic); }

void AudioManagerr::PlayClickSound() {
  if (auto* s = Source(clickSource, "clickSource")) s->Play();
}

void AudioManagerr::SetStoryVoice(Clip clip) {
  storyVoice = clip;
  if (auto* s = Source(voiceSource, "voiceSource")) s->clip = std::move(clip);
}

void AudioManagerr::CurrentStoryVoiceDelayedPlay() {
  // Set before the delay, so IsVoicePlaying already answers true while the voice is still waiting
  // to start.
  isVoicePlaying = true;
  StartRoutine(DelayedVoicePlayCor());
}

void AudioManagerr::PlayStoryVoice(float voiceProgress) {
  engine::Log::Info("play story voice");
  engine::AudioSource* s = VoiceWithClip("PlayStoryVoice");
  if (!s) return;
  const float length = s->ClipLength();
  // For a clip of 100 s, progress 1 gives 2 + 0 = 2 s and 0.5 gives 2 + 50 = 52 s. Progress 2
  // gives 2 - 100 = -98, which is raised to 0.
  float t = length / 50 + (1 - voiceProgress) * length;
  if (t < 0) t = 0;
  // Progress 0 on a 100 s clip gives 102, past the end, so the voice starts at 98 instead, still
  // inside the clip.
  if (t > length) t = length - length / 50;
  s->SetTime(t);
  s->Play();
}

float AudioManagerr::VoiceProgress() {
  engine::AudioSource* s = VoiceWithClip("VoiceProgress");
  if (!s) return 0;
  const float length = s->ClipLength();
  // The inverse of the formula in PlayStoryVoice: at 52 s of 100 it gives 1 - 50 / 100 = 0.5.
  // Within the first L/50 the result is slightly above 1, up to 1.02 at time 0.
  return 1 - (s->Time() - length / 50) / length;
}

void AudioManagerr::UnMuteStoryVoice() {
  isVoicePlaying = true;
  if (auto* s = Source(musicSource, "musicSource")) s->SetVolume(kDuckedMusic);
  if (auto* s = Source(voiceSource, "voiceSource")) s->SetVolume(1);
}

// Works by volume alone: the voice is neither paused nor stopped, and UnMuteStoryVoice reverses
// it.
void AudioManagerr::MuteStoryVoice() {
  isVoicePlaying = false;
  if (auto* s = Source(voiceSource, "voiceSource")) s->SetVolume(0);
  if (auto* s = Source(musicSource, "musicSource")) s->SetVolume(1);
}

// Unlike MuteStoryVoice this silences the music too; either of the other two volume calls makes it
// audible again.
void AudioManagerr::MuteStoryVoiceAndMusic() {
  isVoicePlaying = false;
  if (auto* s = Source(voiceSource, "voiceSource")) s->SetVolume(0);
  if (auto* s = Source(musicSource, "musicSource")) s->SetVolume(0);
}

// Leaves isVoicePlaying alone, as that flag follows the mute calls and the delayed start.
void AudioManagerr::PauseStoryVoice() {
  if (auto* s = Source(voiceSource, "voiceSource")) s->Pause();
}

void AudioManagerr::Describe(engine::TypeBuilder<AudioManagerr>& t) {
  t.Field("startDelay", &AudioManagerr::startDelay);
  t.Field("voiceDelay", &AudioManagerr::voiceDelay);
  t.Field("mainMenuMusic", &AudioManagerr::mainMenuMusic);
  t.Field("musicSource", &AudioManagerr::musicSource);
  t.Field("voiceSource", &AudioManagerr::voiceSource);
  t.Field("clickSource", &AudioManagerr::clickSource);
  t.Field("startScreenMusic", &AudioManagerr::startScreenMusic);
  t.Field("isVoicePlaying", &AudioManagerr::isVoicePlaying);
  t.Field("canPlayInMenu", &AudioManagerr::canPlayInMenu);
  t.Field("canPlayInStory", &AudioManagerr::canPlayInStory);
  t.Field("currentMusic", &AudioManagerr::currentMusic);
  t.Field("nextStoryTextMusic", &AudioManagerr::nextStoryTextMusic);
  t.Field("storyVoice", &AudioManagerr::storyVoice);
  t.Operation("SetPlayInMenu", &AudioManagerr::SetPlayInMenu);
  t.Operation("SetPlayInStory", &AudioManagerr::SetPlayInStory);
  t.Operation("PlayNextStoryTextMusic", &AudioManagerr::PlayNextStoryTextMusic);
  t.Operation("PlayClickSound", &AudioManagerr::PlayClickSound);
  t.Operation("PlayMenuMusic", &AudioManagerr::PlayMenuMusic);
  t.Operation("CurrentStoryVoiceDelayedPlay", &AudioManagerr::CurrentStoryVoiceDelayedPlay);
  t.Operation("PlayStoryVoice", &AudioManagerr::PlayStoryVoice);
  t.Operation("MuteStoryVoice", &AudioManagerr::MuteStoryVoice);
  t.Operation("MuteStoryVoiceAndMusic", &AudioManagerr::MuteStoryVoiceAndMusic);
  t.Operation("UnMuteStoryVoice", &AudioManagerr::UnMuteStoryVoice);
  t.Operation("PauseStoryVoice", &AudioManagerr::PauseStoryVoice);
  t.Operation("PlaySartScreenMusic", &AudioManagerr::PlaySartScreenMusic);
  t.Operation("PointerDown", &AudioManagerr::PointerDown);
  t.Operation("PointerUp", &AudioManagerr::PointerUp);
}

ENGINE_REGISTER_TYPE(AudioManagerr);
