/*
 * Shows a tale as one scrolling text that keeps step with its narrator. Init looks up the text,
 * gives the clips to the MusicManager, then either fills the scrolling text or passes the story on
 * to the slide reader. While autoScroll is on, OnFixedStep turns the voice's progress into a
 * scrollbar position. A press or a wheel turn clears that flag, and the release goes the other
 * way, sending the scrollbar's position to the voice. OnPointerDown saves the flag and both mute
 * states, and OnPointerUp depends on those saved values.
 */
#include "app/screens/StoryViewer.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/audio/MusicManager.h"
#include "app/content/Story.h"
#include "app/content/TextManager.h"
#include "app/menu/PlanetUIManager.h"
#include "app/screens/ThirdScreenFlat.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/AudioSource.h"

namespace {

struct TaleMusic {
  const char* taleId;
  float volume;
};

// Reading music is mixed per tale under the narrator.
constexpr TaleMusic kTaleMusic[] = {
    {"Shelkynchik", 0.07f}, {"Bremenskie", 0.07f}, {"Kolobok", 0.1f},
    {"Repka", 0.13f},       {"Masha", 0.1f},       {"Alice", 0.035f},
    {"RedHat", 0.13f},      {"Koza", 0.055f},      {"BeautyAndTheBeast", 0.08f},
    {"IvanKing", 0.13f},
};
// For a tale whose name is not in the table; louder than every entry there.
constexpr float kOtherTaleMusic = 0.25f;

void Show(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->Owner().SetActive(shown);
}

}  // namespace

// The name must match exactly, case included: "Repka" gives 0.13, while "repka" runs through the
// whole table and gets 0.25.
float StoryViewer::ThirdScreenMusicVolume(const std::string& taleId) {
  for (const TaleMusic& t : kTaleMusic)
    if (taleId == t.taleId) return t.volume;
  return kOtherTaleMusic;
}

MusicManager* StoryViewer::Manager() const {
  MusicManager* m = MusicManager::inst.Get();
  if (!m)
    engine::Log::Warning(fmt::format("StoryViewer on {}: there is no MusicManager", Owner().Path()));
  return m;
}

// The pointer to member lets Voice and Music share one lookup and its warnings. The result is null
// when the manager or the source is missing, so callers test it or pass it to SetMute, which
// accepts null.
engine::AudioSource* StoryViewer::Source(engine::Ref<engine::AudioSource> MusicManager::*source,
                                         const char* name) const {
  MusicManager* m = Manager();
  if (!m) return nullptr;
  engine::AudioSource* s = (m->*source).Get();
  if (!s)
    engine::Log::Warning(
        fmt::format("StoryViewer on {}: MusicManager has no {}", Owner().Path(), name));
  return s;
}

engine::AudioSource* StoryViewer::Voice() const {
  return Source(&MusicManager::thirdScreenVoice, "thirdScreenVoice");
}

engine::AudioSource* StoryViewer::Music() const {
  return Source(&MusicManager::thirdScreenMusic, "thirdScreenMusic");
}

engine::Scrollbar* StoryViewer::Scroll() const {
  engine::Scrollbar* s = _components.scroll.Get();
  if (!s)
    engine::Log::Warning(
        fmt::format("StoryViewer on {}: components.scroll is not set", Owner().Path()));
  return s;
}

void StoryViewer::SetMute(engine::AudioSource* source, bool mute) {
  if (source) source->mute = mute;
}

void StoryViewer::Init(std::shared_ptr<const Story> story) {
  if (!story)
    throw std::invalid_argument(fmt::format("StoryViewer on {}: no story to show", Owner().Path()));
  const std::string& taleId = story->name;
  const TextManager* texts = TextManager::inst.Get();
  if (!texts)
    throw std::runtime_error(fmt::format(
        "StoryViewer on {}: there is no TextManager to give the text of '{}'", Owner().Path(),
        taleId));
  // Looked up before anything changes, so a tale without a text leaves the menu, its music
  // and the reader as they were. The slide reader needs the same text.
  std::string text = texts->GetText(taleId);

  // The front() below needs at least one clip, so it relies on HasSlides being true only for a
  // story with a non-empty slides list.
  const bool hasSlides = story->HasSlides();
  // Without a manager only the sound is left out; the text or the slides are still shown.
  if (MusicManager* m = Manager()) {
    const Story::Clip& voice = hasSlides ? story->slides.front() : story->storyVoice;
    m->InitTale(story->startScreenMusic, story->storyTextMusic, voice,
                ThirdScreenMusicVolume(taleId), hasSlides);
    m->PlaySecondScreen();
  }
  // Copied, not moved, because the slide branch still has to hand the pointer on. taleId refers
  // into the same record, which this copy keeps alive.
  _story = story;

  if (hasSlides) {
    PlanetUIManager* menu = PlanetUIManager::instance.Get();
    ThirdScreenFlat* reader = menu ? menu->thirdScreenFlat.Get() : nullptr;
    if (!reader) {
      engine::Log::Warning(fmt::format(
          "StoryViewer on {}: no slide reader (PlanetUIManager.thirdScreenFlat) for '{}'",
          Owner().Path(), taleId));
      return;
    }
    // The reader fetches and cuts the text itself, so for a tale with slides the text found above
    // serves only as the early check.
    reader->Init(std::move(story));
    return;
  }
  PutText(text);
}

void StoryViewer::ShowText(const std::string& taleId) {
  const TextManager* texts = TextManager::inst.Get();
  if (!texts)
    throw std::runtime_error(fmt::format(
        "StoryViewer on {}: there is no TextManager to give the text of '{}'", Owner().Path(),
        taleId));
  std::string text = texts->GetText(taleId);
  // Read in one piece, the slide breaks become paragraph breaks.
  const std::string marker = ThirdScreenFlat::kSlideMarker;
  // Each search resumes where the last marker was cut out, since the erase has moved the following
  // text to that spot. Two markers side by side are therefore both removed: "a<slide><slide>b"
  // becomes "ab".
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
    text.erase(at, marker.size());
  PutText(text);
}

void StoryViewer::ReadAsText(const std::string& taleId) {
  // Comes first so that a missing text throws before the manager's clips are changed.
  ShowText(taleId);
  // A scrolling tale was made ready for this by Init.
  if (!_story || !_story->HasSlides()) return;
  if (_story->name != taleId) {
    engine::Log::Warning(fmt::format(
        "StoryViewer on {}: '{}' is read as text while '{}' is the tale loaded; no voice for it",
        Owner().Path(), taleId, _story->name));
    return;
  }
  // engStoryVoice is used only when storyVoice is empty; if both are empty, the text stays on show
  // and the warning below is logged.
  const Story::Clip& voice = _story->storyVoice ? _story->storyVoice : _story->engStoryVoice;
  if (!voice) {
    engine::Log::Warning(fmt::format("StoryViewer on {}: '{}' has no whole-tale voice to read its text with",
                                     Owner().Path(), taleId));
    return;
  }
  // The closing false takes the manager out of slide mode, the state ReadAsSlides checks for
  // before it switches back.
  if (MusicManager* m = Manager())
    m->InitTale(nullptr, nullptr, voice, ThirdScreenMusicVolume(taleId), false);
}

void StoryViewer::ReadAsSlides() {
  // Asks for the instance directly instead of through Manager, so a missing manager ends the call
  // without a warning.
  MusicManager* m = MusicManager::inst.Get();
  // Only a text reading took the slides away.
  if (!_story || !_story->HasSlides() || !m || m->TaleHasSlides()) return;
  // No voice is given here because SetSlide below supplies the clip of the current slide.
  m->InitTale(nullptr, nullptr, nullptr, ThirdScreenMusicVolume(_story->name), true);
  const PlanetUIManager* menu = PlanetUIManager::instance.Get();
  const ThirdScreenFlat* reader = menu ? menu->thirdScreenFlat.Get() : nullptr;
  // A slide past the last clip keeps the last clip, as the reader itself leaves it.
  const int last = static_cast<int>(_story->slides.size()) - 1;
  // Without a reader this falls back to slide 0. With three clips last is 2, so slide 4 gives clip
  // 2. The HasSlides test above is what keeps last from being -1, which clamp could not take as an
  // upper bound.
  const int slide = std::clamp(reader ? reader->CurrentSlide() : 0, 0, last);
  m->SetSlide(_story->slides[static_cast<std::size_t>(slide)]);
}

void StoryViewer::PutText(const std::string& text) {
  if (engine::RichText* out = _components.storyText.Get())
    out->SetText(text);
  else
    engine::Log::Warning(
        fmt::format("StoryViewer on {}: components.storyText is not set", Owner().Path()));
}

// Both buttons hang on autoScroll alone, so when both are set exactly one is shown. The mute
// buttons are not touched.
void StoryViewer::UpdateUI() {
  Show(autoScrolRun, !autoScroll);
  Show(autoScrolstop, autoScroll);
}

// Scrollbar 1 and voice time 0 are the same place, the start of the tale. Clearing the wait keeps
// an earlier flick from moving the voice after the reset. Following is switched on here, but no
// source is started; StartAutoscroll does that.
void StoryViewer::ResetParams() {
  SetMute(Voice(), false);
  SetMute(Music(), false);
  _voiceAwaitsRest = false;
  if (engine::Scrollbar* s = Scroll()) s->SetValue(1);
  if (MusicManager* m = Manager()) m->SetVoiceTime(0);
  autoScroll = true;
  UpdateUI();
}

void StoryViewer::StartAutoscroll() {
  // A flick still coasting: the voice goes on from where the text is now, not from where the
  // finger let go, so the text does not jump back.
  if (_voiceAwaitsRest) {
    _voiceAwaitsRest = false;
    if (engine::ScrollRect* view = _components.scrollRect.Get()) view->StopMovement();
    // The bar runs from 1 at the top to 0 at the bottom, the voice from 0 to 1, so a bar at 0.75
    // sends the voice to 0.25. It is read after StopMovement, once the text has been told to stand
    // still.
    if (engine::Scrollbar* s = Scroll())
      if (MusicManager* m = Manager()) m->SetVoiceTime(1 - s->value);
  }
  autoScroll = true;
  // A source that already plays (restarted on return from the background) must not start
  // over, or the text would jump back to the top.
  for (engine::AudioSource* s : {Voice(), Music()})
    if (s && !s->IsPlaying()) s->Play();
  UpdateUI();
}

// With the flag down OnFixedStep no longer writes the scrollbar, so the text can be moved by hand
// while both sources are paused.
void StoryViewer::StopAutoscroll() {
  autoScroll = false;
  for (engine::AudioSource* s : {Voice(), Music()})
    if (s) s->Pause();
  UpdateUI();
}

void StoryViewer::MuteVoice() {
  SetMute(Voice(), true);
  UpdateUI();
}

void StoryViewer::UnmuteVoice() {
  SetMute(Voice(), false);
  UpdateUI();
}

void StoryViewer::MuteMusic() {
  SetMute(Music(), true);
  UpdateUI();
}

void StoryViewer::UnmuteMusic() {
  SetMute(Music(), false);
  UpdateUI();
}

void StoryViewer::OnPointerDown() {
  _voiceAwaitsRest = false;
  _privAutoScroolState = autoScroll;
  engine::AudioSource* voice = Voice();
  engine::AudioSource* music = Music();
  // Saved before the muting below, or the release would restore silence. A missing source counts
  // as not muted.
  _voiceWasMuted = voice && voice->mute;
  _musicWasMuted = music && music->mute;
  // Both go on playing silently under the finger. The buttons keep the state from before.
  SetMute(voice, true);
  SetMute(music, true);
  // From here OnFixedStep leaves the scrollbar to the finger; otherwise it would pull the text
  // back to the voice on every step.
  autoScroll = false;
}

void StoryViewer::OnPointerUp() {
  // Without this the next followed step would scroll the text back to where the voice had got to
  // during the drag.
  if (engine::Scrollbar* s = Scroll())
    if (MusicManager* m = Manager()) m->SetVoiceTime(1 - s->value);
  // Text that stood still before the press stays still after it, as OnPointerDown has left the
  // flag false.
  if (_privAutoScroolState) autoScroll = true;
  SetMute(Voice(), _voiceWasMuted);
  SetMute(Music(), _musicWasMuted);
  // Following the voice, the text stays where the voice was sent; left to itself, it may
  // coast on, and the voice follows it to where it stops.
  if (autoScroll) {
    if (engine::ScrollRect* view = _components.scrollRect.Get()) view->StopMovement();
  } else {
    _voiceAwaitsRest = true;
  }
}

void StoryViewer::FollowTheTextToRest() {
  if (!_voiceAwaitsRest) return;
  engine::ScrollRect* view = _components.scrollRect.Get();
  engine::Scrollbar* s = _components.scroll.Get();
  MusicManager* m = MusicManager::inst.Get();
  // A missing piece ends the wait, so it is not looked for again on each step.
  if (!view || !s || !m) {
    _voiceAwaitsRest = false;
    return;
  }
  // Still coasting: the flag stays up and the next fixed step asks again.
  if (!view->IsSettled()) return;
  _voiceAwaitsRest = false;
  m->SetVoiceTime(1 - s->value);
}

void StoryViewer::OnWheel() {
  constexpr double kRest = 0.35;  // seconds without a turn that end the gesture
  // Only the first turn counts as a press; pressing again on later turns would save the muted
  // state as the one to restore.
  if (!_wheeling) OnPointerDown();
  _wheeling = true;
  // Each turn moves the end on: turns at 10.0 and 10.2 seconds let go at the first fixed step from
  // 10.55.
  _wheelRestsAt = engine::Time::UnscaledTime() + kRest;
}

void StoryViewer::OnFixedStep() {
  if (_wheeling && engine::Time::UnscaledTime() >= _wheelRestsAt) {
    _wheeling = false;
    OnPointerUp();
  }
  // Has to come before the autoScroll test, because a coast is awaited after a release with
  // autoScroll off, just when that test returns.
  FollowTheTextToRest();
  if (!autoScroll) return;
  MusicManager* m = MusicManager::inst.Get();
  engine::Scrollbar* s = _components.scroll.Get();
  if (!m || !s) {
    if (!_fixedStepWarned)
      engine::Log::Warning(fmt::format("StoryViewer on {}: cannot follow the voice without {}",
                                       Owner().Path(), m ? "components.scroll" : "a MusicManager"));
    _fixedStepWarned = true;
    return;
  }
  float p = m->voiceProgress;
  if (!(p >= 0)) p = 0;  // NaN included: show the top
  if (p > 1) p = 1;
  // A progress of 0.25 puts the bar at 0.75, a quarter of the way down; 1.2 was cut to 1 and gives
  // 0, the bottom.
  s->SetValue(1 - p);
}

// The registered names are separate strings and can differ from the members, as "components" does
// from _components. The coasting and wheel state is not registered.
void StoryViewer::Describe(engine::TypeBuilder<StoryViewer>& t) {
  t.Field("components", &StoryViewer::_components);
  t.Field("voiceMute", &StoryViewer::voiceMute);
  t.Field("voiceUnmute", &StoryViewer::voiceUnmute);
  t.Field("musicMute", &StoryViewer::musicMute);
  t.Field("musicUnmute", &StoryViewer::musicUnmute);
  t.Field("autoScrolRun", &StoryViewer::autoScrolRun);
  t.Field("autoScrolstop", &StoryViewer::autoScrolstop);
  t.Field("autoScroll", &StoryViewer::autoScroll);
  t.Field("privAutoScroolState", &StoryViewer::_privAutoScroolState);
  t.Field("voiceWasMuted", &StoryViewer::_voiceWasMuted);
  t.Field("musicWasMuted", &StoryViewer::_musicWasMuted);
  t.Operation("UpdateUI", &StoryViewer::UpdateUI);
  t.Operation("ResetParams", &StoryViewer::ResetParams);
  t.Operation("StartAutoscroll", &StoryViewer::StartAutoscroll);
  t.Operation("StopAutoscroll", &StoryViewer::StopAutoscroll);
  t.Operation("MuteVoice", &StoryViewer::MuteVoice);
  t.Operation("UnmuteVoice", &StoryViewer::UnmuteVoice);
  t.Operation("MuteMusic", &StoryViewer::MuteMusic);
  t.Operation("UnmuteMusic", &StoryViewer::UnmuteMusic);
  t.Operation("OnPointerDown", &StoryViewer::OnPointerDown);
  t.Operation("OnPointerUp", &StoryViewer::OnPointerUp);
  t.Operation("OnWheel", &StoryViewer::OnWheel);
}

ENGINE_REGISTER_TYPE(StoryViewer);
