#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioSource.h"

namespace engine {
class AudioClip;
template <class T>
class TypeBuilder;
}  // namespace engine

// Plays the sound of the tale flow: menu (screen 1), tale card (2) and reading screen (3) with
// the narrator, and publishes how far the narrator has got (the scrolling viewer's clock).
// Going to the background stops it all; coming back starts the current screen's sound again,
// with the mutes and volumes the user had chosen on the reading screen.
class MusicManager : public engine::Component {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  // Weak, so a destroyed manager reads as none.
  static inline engine::Ref<MusicManager> inst;

  engine::Ref<engine::AudioSource> mainMenuMusic;
  engine::Ref<engine::AudioSource> secondScreenMusic;
  engine::Ref<engine::AudioSource> thirdScreenMusic;
  engine::Ref<engine::AudioSource> thirdScreenVoice;
  engine::Ref<engine::AudioSource> clickSound;
  float voiceProgress = 0;

  // Absent clips keep the source's previous clip. Nothing starts playing.
  void InitTale(Clip secondScreenClip, Clip thirdScreenClip, Clip thirdScreenVoiceClip,
                float thirdScreenMusicVolume, bool hasSlides);
  void SetSlide(Clip slide);
  void PlayFirstScreen();
  void PlaySecondScreen();
  void PlayThirdScreen();
  // The voice clip's whole length in seconds; 0 (and no playback) without a clip.
  float PlayVoice();
  void StopVoice();
  void PauseAll();
  void SetThirdScreenMusicVolume(float volume);
  void SetThirdScreenVoiceVolume(float volume);
  void PlayClickSound();
  void MuteThirdScreenVoice(bool mute);
  void MuteThirdScreenMusic(bool mute);
  void SetVoiceTime(float vProgress);

  int CurrentScreen() const { return _currentScreen; }
  bool TaleHasSlides() const { return _taleHasSlides; }

  static void Describe(engine::TypeBuilder<MusicManager>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override { OnPauseOrFocus(paused); }
  void OnAppFocus(bool focused) override { OnPauseOrFocus(!focused); }

 private:
  // What the user set on a source with the reading controls.
  struct Choice {
    bool mute = false;
    float volume = 1;
  };
  static Choice ChoiceOf(const engine::AudioSource* source);
  static void Keep(engine::AudioSource* source, const Choice& choice);

  void UpdateVoiceProgress();
  void OnPauseOrFocus(bool pause);
  // The source, or null with a warning naming the field.
  engine::AudioSource* Source(const engine::Ref<engine::AudioSource>& source,
                              const char* field) const;

  int _currentScreen = 0;
  // The last values given to the mute operations; the controls also mute the sources
  // directly, so a resume goes by the sources' own flags.
  bool _muteThirdScreenVoice = false;
  bool _muteThirdScreenMusic = false;
  bool _taleHasSlides = false;
};
