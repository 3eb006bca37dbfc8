#pragma once
#include <memory>

#include "app/platform/Singleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/AudioSource.h"

namespace engine {
class AudioClip;
template <class T>
class TypeBuilder;
}  // namespace engine

// The scene-bound sound service: one music track at a time, gated by the menu and story
// switches, and a story voice started after a delay with the music ducked under it. Keeps the
// screen awake while the app runs.
class AudioManagerr : public Singleton::Singleton<AudioManagerr> {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  float startDelay = 0;
  float voiceDelay = 0;
  Clip mainMenuMusic;
  engine::Ref<engine::AudioSource> musicSource;
  engine::Ref<engine::AudioSource> voiceSource;
  engine::Ref<engine::AudioSource> clickSource;
  Clip startScreenMusic;
  bool isVoicePlaying = true;
  bool canPlayInMenu = true;
  bool canPlayInStory = true;
  Clip currentMusic;
  Clip nextStoryTextMusic;
  Clip storyVoice;

  bool IsVoicePlaying() const { return isVoicePlaying; }
  void SetPlayInMenu(bool value);
  void SetPlayInStory(bool value);
  void SetNextStoryTextMusic(Clip clip);
  void PlayNextStoryTextMusic();
  // Restarts the clip on the music source unless its kind of music is switched off, in which
  // case the music pauses. An absent clip is ignored.
  void Play(Clip clip);
  void PlayClickSound();
  void PlayMenuMusic();
  void SetStoryVoice(Clip clip);
  void CurrentStoryVoiceDelayedPlay();
  // Progress runs backwards: 1 is just after the start (L/50), 0 the end.
  void PlayStoryVoice(float voiceProgress);
  float VoiceProgress();
  void MuteStoryVoice();
  void MuteStoryVoiceAndMusic();
  void UnMuteStoryVoice();
  void PauseStoryVoice();
  void PlaySartScreenMusic();
  void PointerDown() {}
  void PointerUp() {}

  static void Describe(engine::TypeBuilder<AudioManagerr>& t);

 protected:
  void OnCreate() override;

 private:
  engine::Routine DelayedPlayStartMusic();
  engine::Routine DelayedVoicePlayCor();
  // The source, or null with a warning naming the field.
  engine::AudioSource* Source(const engine::Ref<engine::AudioSource>& source,
                              const char* field) const;
  // The voice source when it has a clip to measure, or null with a warning.
  engine::AudioSource* VoiceWithClip(const char* operation) const;
};
