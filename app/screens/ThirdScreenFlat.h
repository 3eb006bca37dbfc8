#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/content/IContentValue.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Button;
class RichText;
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

class Story;

// The slide reader: a tale's text one slide at a time, one voice clip per slide. Its content
// value follows the slides, so the sky can follow it while the reader is shown.
class ThirdScreenFlat : public engine::Component, public IContentValue {
 public:
  static constexpr const char* kSlideMarker = "<slide>";

  engine::Ref<engine::Button> privSlide;
  engine::Ref<engine::Button> nextSlide;
  engine::Ref<engine::Button> voiceButtonWaves;    // shown while the voice plays
  engine::Ref<engine::Button> voiceButtonSilence;  // shown while it is silent
  engine::Ref<engine::RichText> textOutput;

 private:
  std::vector<std::string> _textSlidesArray;
  int _currentSlide = 0;
  std::shared_ptr<const Story> _story;
  engine::Sequence _voiceDuration;
  engine::Sequence _tutorialButtonsAnim;
  engine::Sequence _contentValueAnim;

 public:
  // Never reset: it carries on from tale to tale for the life of the scene.
  float _contentValue = 0;

 private:
  float _seekingContentValue = 0;

 public:
  float ContentValue() const override { return _contentValue; }

  // Throws when the tale's text cannot be found; the record is kept, the slides are not
  // touched.
  void Init(std::shared_ptr<const Story> story);
  void OnPlayVoice();
  void OnStopVoice();
  void SwitchButtons(bool isPlaying);
  void NextSlide();
  void PrivSlide();
  void Show();
  void Hide();
  void ShowTutorPlayButton();
  void ShowTutorNextButton();
  void StopAllTutorails();

  // Cut at every marker, empty pieces kept: n markers give n + 1 slides.
  static std::vector<std::string> SplitSlides(const std::string& text);

  const std::vector<std::string>& Slides() const { return _textSlidesArray; }
  int CurrentSlide() const { return _currentSlide; }
  float SeekingContentValue() const { return _seekingContentValue; }

  static void Describe(engine::TypeBuilder<ThirdScreenFlat>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnAppPause(bool paused) override;

 private:
  void ShowSlide(int skip);
  void ChangeBack(float change);
  void EndOfVoice();
  void Listen(const engine::Ref<engine::Button>& button, void (ThirdScreenFlat::*fn)());
  engine::Sequence Hint(engine::SceneObject& button, bool waitFirst) const;
  static void SetShown(const engine::Ref<engine::Button>& button, bool shown);

  std::vector<std::pair<engine::Ref<engine::Button>, engine::Event<>::ListenerId>> _listeners;
};
