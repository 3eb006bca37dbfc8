/*
 * Shows a tale's text slide by slide and plays the clip that goes with each slide. Init cuts the
 * text at its markers and shows the first piece; the slide buttons go through ShowSlide, which
 * stops the voice, changes text and clip, and shifts the content value. Three kept sequences time
 * the end of the voice, the hint on a button and the content value. Their handles are killed when
 * a slide changes, so nothing from the old slide acts on the new one. Show and Hide switch the sky
 * between this reader's content value and the menu's.
 */
#include "app/screens/ThirdScreenFlat.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

#include "app/audio/MusicManager.h"
#include "app/content/Story.h"
#include "app/content/TextManager.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/SkyController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"

using engine::Sequence;
using engine::Tweens;

namespace {
MusicManager* Music(const ThirdScreenFlat& reader) {
  MusicManager* m = MusicManager::inst.Get();
  if (!m)
    engine::Log::Warning(
        fmt::format("ThirdScreenFlat on {}: there is no MusicManager", reader.Owner().Path()));
  return m;
}

// The sky is reached through the menu, so a missing menu and an unset skyController give the same
// warning and null.
SkyController* Sky(const ThirdScreenFlat& reader) {
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  SkyController* sky = menu ? menu->skyController.Get() : nullptr;
  if (!sky)
    engine::Log::Warning(fmt::format(
        "ThirdScreenFlat on {}: no sky (PlanetUIManager.skyController) to hand the position to",
        reader.Owner().Path()));
  return sky;
}
}  // namespace

void ThirdScreenFlat::OnCreate() {
  Listen(privSlide, &ThirdScreenFlat::PrivSlide);
  Listen(nextSlide, &ThirdScreenFlat::NextSlide);
  Listen(voiceButtonSilence, &ThirdScreenFlat::OnPlayVoice);
  Listen(voiceButtonWaves, &ThirdScreenFlat::OnStopVoice);
}

// A button that is already gone tests false and is skipped; the others lose exactly the listener
// that Listen added.
void ThirdScreenFlat::OnDestroy() {
  for (auto& [button, id] : _listeners)
    if (button) button->onClick.RemoveListener(id);
  _listeners.clear();
}

// Keeps the button together with the listener's id, which OnDestroy needs for the removal. An
// unset button is skipped. The callback holds a Ref and tests it, so a click does nothing once the
// reader is gone.
void ThirdScreenFlat::Listen(const engine::Ref<engine::Button>& button,
                             void (ThirdScreenFlat::*fn)()) {
  if (!button) return;
  engine::Ref<ThirdScreenFlat> self = this;
  _listeners.emplace_back(button, button->onClick.AddListener([self, fn] {
    if (self) (self.Get()->*fn)();
  }));
}

std::vector<std::string> ThirdScreenFlat::SplitSlides(const std::string& text) {
  const std::string marker = kSlideMarker;
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(marker, from)) != std::string::npos;
       from = at + marker.size())
    pieces.push_back(text.substr(from, at - from));
  // What follows the last marker, or the whole text when there is none. "a<slide>b<slide>" gives
  // "a", "b" and an empty third piece, so the result is never empty.
  pieces.push_back(text.substr(from));
  return pieces;
}

void ThirdScreenFlat::Init(std::shared_ptr<const Story> story) {
  if (!story)
    throw std::invalid_argument(
        fmt::format("ThirdScreenFlat on {}: no story to read", Owner().Path()));
  // Taken over before the lookup, because story is empty after the move and the name is read from
  // _story from here on.
  _story = std::move(story);
  const TextManager* texts = TextManager::inst.Get();
  if (!texts)
    throw std::runtime_error(
        fmt::format("ThirdScreenFlat on {}: there is no TextManager to give the text of '{}'",
                    Owner().Path(), _story->name));
  // A missing text escapes here, before the slides change.
  _textSlidesArray = SplitSlides(texts->GetText(_story->name));
  // ShowSlide steps from the current index, so this must be 0 first; a skip of 0 then shows slide
  // 0 and leaves the content target where it was.
  _currentSlide = 0;
  ShowSlide(0);
  // One frame on, in real time: the voice the slide change may have left running is stopped
  // once the sources have settled.
  engine::Ref<ThirdScreenFlat> self = this;
  Sequence::Create()
      .SetTarget(*this)
      .SetUpdate(true)
      .AppendInterval(engine::Time::DeltaTime())
      .AppendCallback([self] {
        if (self) self->OnStopVoice();
      });
  StopAllTutorails();
  ShowTutorPlayButton();
}

void ThirdScreenFlat::ShowSlide(int skip) {
  // Done first, so the old slide's end-of-voice wait cannot fire on the new one.
  OnStopVoice();
  const int n = static_cast<int>(_textSlidesArray.size());
  if (n == 0) return;  // not initialised yet
  // In C++ the remainder of a negative number is not positive, hence the added n: with four
  // slides, -1 from slide 0 gives (-1 + 4) % 4 = 3, and +1 from slide 3 gives 0.
  _currentSlide = ((_currentSlide + skip) % n + n) % n;
  std::string& slide = _textSlidesArray[_currentSlide];
  if (!slide.empty() && slide.front() == '\n') slide.erase(0, 1);
  if (textOutput)
    textOutput->SetText(slide);
  else
    engine::Log::Warning(
        fmt::format("ThirdScreenFlat on {}: textOutput is not set", Owner().Path()));
  // The first slide hides one button and the last hides the other, so clicks do not reach the wrap
  // above. A single slide hides both.
  SetShown(privSlide, _currentSlide != 0);
  SetShown(nextSlide, _currentSlide != n - 1);
  // Pieces of text and clips are counted separately. With five pieces and four clips, index 4 sets
  // no clip and the manager is left with the one it had.
  if (_story && _currentSlide < static_cast<int>(_story->slides.size()))
    if (MusicManager* m = Music(*this)) m->SetSlide(_story->slides[_currentSlide]);
  // Stopped before ChangeBack starts the next one, so that this animation does not go on writing
  // _contentValue beside it.
  _contentValueAnim.Kill();
  StopAllTutorails();
  // One slide forward moves the target by 0.5, one back by -0.5.
  ChangeBack(static_cast<float>(skip) * 0.5f);
  ShowTutorPlayButton();
}

void ThirdScreenFlat::NextSlide() {
  ShowTutorPlayButton();
  ShowSlide(+1);
}

void ThirdScreenFlat::PrivSlide() { ShowSlide(-1); }

void ThirdScreenFlat::OnPlayVoice() {
  engine::Log::Info("play voice");
  MusicManager* m = Music(*this);
  // Without a manager the length is 0, so the wait ends almost at once and the buttons return to
  // silent.
  const float length = m ? m->PlayVoice() : 0.0f;
  SwitchButtons(true);
  // When play is pressed again, the earlier wait would otherwise report the end too soon.
  _voiceDuration.Kill();
  engine::Ref<ThirdScreenFlat> self = this;
  _voiceDuration =
      Sequence::Create().SetTarget(*this).SetUpdate(true).AppendInterval(length).AppendCallback(
          [self] {
            if (self) self->EndOfVoice();
          });
  // The previous position animation, if still running, is left to finish beside this one.
  ChangeBack(0.5f);
}

// Reached only when the wait from OnPlayVoice runs out. OnStopVoice kills that wait, so a voice
// stopped early brings no hint to move on.
void ThirdScreenFlat::EndOfVoice() {
  SwitchButtons(false);
  StopAllTutorails();
  ShowTutorNextButton();
}

void ThirdScreenFlat::OnStopVoice() {
  if (MusicManager* m = Music(*this)) m->StopVoice();
  _voiceDuration.Kill();
  SwitchButtons(false);
}

void ThirdScreenFlat::OnAppPause(bool paused) {
  // The background stops the voice and a return does not restart a slide's clip, so the
  // buttons and the end-of-voice wait must not go on as if it still played.
  if (paused && voiceButtonWaves && voiceButtonWaves->Owner().ActiveSelf()) OnStopVoice();
}

void ThirdScreenFlat::SwitchButtons(bool isPlaying) {
  SetShown(voiceButtonSilence, !isPlaying);
  SetShown(voiceButtonWaves, isPlaying);
}

void ThirdScreenFlat::SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->Owner().SetActive(shown);
}

// Adds to the target, not to the value on its way there, so quick steps add up: at 0.2 on the way
// to 0.5, another step forward aims for 1.0. The new animation starts from the present value and
// takes one second.
void ThirdScreenFlat::ChangeBack(float change) {
  _seekingContentValue += change;
  engine::Ref<ThirdScreenFlat> self = this;
  _contentValueAnim = Sequence::Create().SetTarget(*this).Append(
      Tweens::Float(_contentValue, _seekingContentValue, 1.0f, [self](float v) {
        if (self) self->_contentValue = v;
      }));
}

void ThirdScreenFlat::StopAllTutorails() {
  _tutorialButtonsAnim.Kill();
  // A hint killed in mid-shake leaves its button tilted, so both buttons that can carry one are
  // set straight.
  for (const auto* button : {&nextSlide, &voiceButtonSilence})
    if (*button) (*button)->Owner().SetLocalEulerAngles({0, 0, 0});
}

// Builds an endless hint: a one-second shake about z, then 0.05 seconds back to zero so that each
// round starts straight. The one-second pause comes before the shake or after it, so a round lasts
// 2.05 seconds either way and waitFirst only decides whether the first shake is delayed.
Sequence ThirdScreenFlat::Hint(engine::SceneObject& button, bool waitFirst) const {
  Sequence s = Sequence::Create().SetTarget(button);
  if (waitFirst) s.AppendInterval(1.0f);
  s.Append(Tweens::PunchRotation(button, {0, 0, 15}, 1.0f, 10, 1.0f));
  s.Append(Tweens::LocalRotate(button, {0, 0, 0}, 0.05f));
  if (!waitFirst) s.AppendInterval(1.0f);
  return s.SetLoops(-1, engine::LoopType::Restart);
}

// Both hints share one handle, so starting either ends the other. The tilt is not reset here;
// StopAllTutorails does that.
void ThirdScreenFlat::ShowTutorPlayButton() {
  _tutorialButtonsAnim.Kill();
  if (voiceButtonSilence) _tutorialButtonsAnim = Hint(voiceButtonSilence->Owner(), true);
}

void ThirdScreenFlat::ShowTutorNextButton() {
  _tutorialButtonsAnim.Kill();
  if (nextSlide) _tutorialButtonsAnim = Hint(nextSlide->Owner(), false);
}

void ThirdScreenFlat::Show() {
  Owner().SetActive(true);
  if (SkyController* sky = Sky(*this)) sky->contentValueSource = engine::Ref<IContentValue>(this);
}

void ThirdScreenFlat::Hide() {
  Owner().SetActive(false);
  // The menu becomes the sky's source again, while _contentValue keeps its value for the next
  // Show.
  if (SkyController* sky = Sky(*this)) sky->contentValueSource = PlanetUIManager::instance;
}

// Members with a leading underscore are registered with it. The story, the cut slides and the
// sequences are not registered.
void ThirdScreenFlat::Describe(engine::TypeBuilder<ThirdScreenFlat>& t) {
  t.Field("privSlide", &ThirdScreenFlat::privSlide);
  t.Field("nextSlide", &ThirdScreenFlat::nextSlide);
  t.Field("voiceButtonWaves", &ThirdScreenFlat::voiceButtonWaves);
  t.Field("voiceButtonSilence", &ThirdScreenFlat::voiceButtonSilence);
  t.Field("textOutput", &ThirdScreenFlat::textOutput);
  t.Field("_currentSlide", &ThirdScreenFlat::_currentSlide);
  t.Field("_contentValue", &ThirdScreenFlat::_contentValue);
  t.Field("_seekingContentValue", &ThirdScreenFlat::_seekingContentValue);
  t.Operation("OnPlayVoice", &ThirdScreenFlat::OnPlayVoice);
  t.Operation("OnStopVoice", &ThirdScreenFlat::OnStopVoice);
  t.Operation("SwitchButtons", &ThirdScreenFlat::SwitchButtons);
  t.Operation("NextSlide", &ThirdScreenFlat::NextSlide);
  t.Operation("PrivSlide", &ThirdScreenFlat::PrivSlide);
  t.Operation("Show", &ThirdScreenFlat::Show);
  t.Operation("Hide", &ThirdScreenFlat::Hide);
  t.Operation("ShowTutorPlayButton", &ThirdScreenFlat::ShowTutorPlayButton);
  t.Operation("ShowTutorNextButton", &ThirdScreenFlat::ShowTutorNextButton);
  t.Operation("StopAllTutorails", &ThirdScreenFlat::StopAllTutorails);
}

ENGINE_REGISTER_TYPE(ThirdScreenFlat);
