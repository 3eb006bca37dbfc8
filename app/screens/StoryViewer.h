#pragma once
#include <memory>
#include <string>

#include "app/screens/StoryViewerComponents.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
class AudioSource;
template <class T>
class TypeBuilder;
}  // namespace engine

class MusicManager;
class Story;

// The reading screen of a tale without slides: the text rolls up with the narrator. The
// scroll position is a pure function of the voice's progress, read every fixed step.
class StoryViewer : public engine::Component {
  // Filled by the scene although not public.
  StoryViewerComponents _components;

 public:
  // Bound in the scene to the mute operations; not read here.
  engine::Ref<engine::Button> voiceMute;
  engine::Ref<engine::Button> voiceUnmute;
  engine::Ref<engine::Button> musicMute;
  engine::Ref<engine::Button> musicUnmute;
  engine::Ref<engine::Button> autoScrolRun;   // shown while the text does not follow the voice
  engine::Ref<engine::Button> autoScrolstop;  // shown while it does
  bool autoScroll = false;

  // Prepares the music manager and the reader for a loaded tale and starts the card music.
  // Throws MissingTextError, with nothing changed, when the tale has no text in the current
  // language.
  void Init(std::shared_ptr<const Story> story);
  // Puts a tale's text, without its slide marks, into the scrolling text, for reading a tale
  // with slides as text (Init leaves the text alone for those). Throws MissingTextError, with
  // nothing changed.
  void ShowText(const std::string& taleId);
  // Reading a tale with slides as one text (the older preview's text button): its text, and
  // the whole-tale voice instead of the slide clips, so it is narrated and scrolls like any
  // scrolling tale. Throws MissingTextError, with nothing changed.
  void ReadAsText(const std::string& taleId);
  // Back to the slides after that: the slide reader's clip and the slide mode again.
  void ReadAsSlides();
  void UpdateUI();
  // Opening the reading screen: both sources audible, the text and the voice at the start.
  void ResetParams();
  void StartAutoscroll();
  void StopAutoscroll();
  void MuteVoice();
  void UnmuteVoice();
  void MuteMusic();
  void UnmuteMusic();
  // A press on the text hands the scroll position to the finger and silences both sources;
  // the release moves the voice to what the text shows and restores the rest.
  void OnPointerDown();
  void OnPointerUp();
  // The mouse wheel over the text: a turn or a run of turns counts as one short drag, let go
  // once the wheel has rested a moment.
  void OnWheel();

  // The reading-music volume of a tale, by the asset name of its record.
  static float ThirdScreenMusicVolume(const std::string& taleId);

  static void Describe(engine::TypeBuilder<StoryViewer>& t);

 protected:
  void OnFixedStep() override;

 private:
  // The piece, or null with a warning naming what is missing.
  MusicManager* Manager() const;
  engine::AudioSource* Source(engine::Ref<engine::AudioSource> MusicManager::*source,
                              const char* name) const;
  engine::AudioSource* Voice() const;
  engine::AudioSource* Music() const;
  engine::Scrollbar* Scroll() const;
  void SetMute(engine::AudioSource* source, bool mute);
  void PutText(const std::string& text);
  // A flick goes on coasting after the release; with the text its own master the voice is
  // moved again once the text has come to rest, so the two agree.
  void FollowTheTextToRest();

  // The last tale Init prepared, for reading a tale with slides as text and back.
  std::shared_ptr<const Story> _story;
  bool _voiceAwaitsRest = false;
  bool _wheeling = false;
  double _wheelRestsAt = 0;  // unscaled time

  bool _privAutoScroolState = false;
  bool _voiceWasMuted = false;
  bool _musicWasMuted = false;
  // The fixed step runs fifty times a second: a missing piece is reported once.
  bool _fixedStepWarned = false;
};
