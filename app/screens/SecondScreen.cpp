/*
 * Fills the tale preview from a tale record, starts a reading as text or as slides, and closes
 * both the text and the preview. Init belongs after the scene start, because it places widgets
 * from the positions captured there, and it stores the tale that both play operations use. Closing
 * is a chain of delayed calls, Hide to HideRoot to ResetAfterHide; Init also runs the last one
 * directly to clear the previous tale. An unset reference usually costs a warning and one step,
 * and the rest goes on.
 */
#include "app/screens/SecondScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "app/audio/MusicManager.h"
#include "app/content/StoryController.h"
#include "app/menu/AnimationManager.h"
#include "app/screens/AutoCell.h"
#include "app/screens/Hero.h"
#include "app/screens/SecondScreenFlat.h"
#include "app/screens/StoryViewer.h"
#include "app/screens/ThirdScreenFlat.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/services/LocalizationManager.h"
#include "engine/services/ReviewManager.h"
#include "engine/tween/AnimateRunner.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using engine::Log;
using engine::SceneObject;

namespace {

// The field's target, or null with a warning naming the component and the field, so one
// unwired reference stops only the step that needs it.
template <class T>
T* Wired(const engine::Component& self, const engine::Ref<T>& ref, const char* field) {
  if (T* target = ref.Get()) return target;
  Log::Warning(fmt::format("SecondScreen on {}: {} is not set", self.Owner().Path(), field));
  return nullptr;
}

// Looked up on each call; a null result lets the caller finish its screen change without music.
MusicManager* Music() {
  if (MusicManager* m = MusicManager::inst.Get()) return m;
  Log::Warning("SecondScreen: there is no MusicManager in the scene");
  return nullptr;
}

// For any other language Init blanks the description and MakeHeroes blanks the names, so only the
// pictures remain.
bool IsRussian() { return engine::LocalizationManager::CurrentLanguage() == "Russian"; }

}  // namespace

void SecondScreen::OnCreate() { engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep); }

// Captures the positions laid out in the scene before a tale moves anything. Init and
// TextSetActiveFalse return to them, so this must run before either.
void SecondScreen::OnSceneStart() {
  if (characters) {
    const engine::Vec3 p = characters->Owner().Position();
    defaultCharacterPosition = {p.x, p.y};
  }
  // Kept in the parent's space: the text is put back while the reading screen it sits on is
  // still sliding away, and a world position taken now would carry that slide into every later
  // reading.
  if (textBackground) {
    const SceneObject& t = textBackground->Owner();
    const engine::Vec2 xy = engine::Layout::LocalXY(t);
    defaultTextPosition = {xy.x, xy.y, t.LocalPosition().z};
  }
  if (cloud) defaultCloudPosition = cloud->Owner().Position();
}

void SecondScreen::Init(const PlanetUIManager::TalePriwiew& tale) {
  // Run directly, not through Invoke, so the old preview is down before the new tale is filled in.
  // It also closes the tale card.
  ResetAfterHide();
  for (const auto& h : heros)
    if (h) engine::World::Destroy(h->Owner());
  // MakeHeroes numbers its copies from heros.size(), so emptying the list also restarts the names
  // at 1.
  heros = {};

  if (engine::Image* bg = Wired(*this, background, "background"))
    bg->SetPicture(engine::Resources::Picture(tale.id));
  if (engine::Image* c = Wired(*this, cloud, "cloud")) {
    c->SetPicture(tale.cloud);
    c->SetEnabled(tale.showCloud);
    SceneObject& o = c->Owner();
    // Added to the captured default, not to the current position, so the offsets of successive
    // tales do not add up: a default x of 10 with offsets 2 and then 3 gives 12 and then 13.
    o.SetPosition(defaultCloudPosition + tale.cloudOffset);
    o.SetLocalScale(tale.cloudScale);
  }
  const bool russian = IsRussian();
  if (engine::Text* d = Wired(*this, description, "description"))
    d->SetText(russian ? tale.description : std::string());
  if (engine::Image* ch = Wired(*this, characters, "characters")) ch->SetPicture(tale.heros);
  MakeHeroes(tale, russian);

  // The native size comes from the picture, so this has to follow SetPicture.
  if (cloud) cloud->SetNativeSize();
  PlaceCharacters(tale);
  if (SceneObject* r = Wired(*this, root, "root")) r->SetActive(true);
  if (AnimationManager* a = Wired(*this, animationManager, "animationManager"))
    a->ShowStoryPrewiew();
  // The only place where taleCurrent changes; until here TaleCurrent() still returns the previous
  // tale.
  taleCurrent = tale;
}

void SecondScreen::MakeHeroes(const PlanetUIManager::TalePriwiew& tale, bool russian) {
  Hero* templ = Wired(*this, hero, "hero");
  if (!templ) return;
  SceneObject& original = templ->Owner();
  for (const std::string& x : tale.names) {
    SceneObject& copy = engine::World::Instantiate(original, original.Parent());
    // Numbered from 1, so each entry has a path of its own beside the template.
    copy.SetName(fmt::format("{}{}", original.Name(), heros.size() + 1));
    Hero* h = copy.GetComponent<Hero>();
    if (h->heroName) h->heroName->SetText(russian ? x : std::string());
    // The index is that of the first equal name, not of the loop step, so a repeated name shares
    // one picture: names A, B, A use sprites 0, 1, 0.
    const auto j = static_cast<std::size_t>(
        std::distance(tale.names.begin(), std::find(tale.names.begin(), tale.names.end(), x)));
    // A sprite list shorter than the names gives null here; the entry is still made, with a
    // warning and no picture.
    const auto picture = j < tale.sprites.size() ? tale.sprites[j] : nullptr;
    if (!picture)
      Log::Warning(fmt::format("SecondScreen: tale '{}' has no picture for hero '{}' (index {})",
                               tale.id, x, j));
    if (h->heroImage) h->heroImage->SetPicture(picture);
    // Width over height, so 300 by 200 gives 1.5. The height test keeps a picture of zero height
    // from causing a division by zero.
    if (h->aspectRatioFitter && picture && picture->height > 0)
      h->aspectRatioFitter->SetAspectRatio(static_cast<float>(picture->width) /
                                           static_cast<float>(picture->height));
    // Lets the template itself stay inactive in the scene, since each copy is switched on
    // explicitly.
    copy.SetActive(true);
    heros.push_back(h);
  }
}

void SecondScreen::PlaceCharacters(const PlanetUIManager::TalePriwiew& tale) {
  if (!characters) return;
  characters->SetNativeSize();
  SceneObject& o = characters->Owner();
  // Back to the captured x and y with z at 0 before the offset is added, for the same reason as
  // with the cloud: a default of (10, 20) and an offset of (1, -2, 0) end at (11, 18, 0).
  o.SetPosition({defaultCharacterPosition.x, defaultCharacterPosition.y, 0});
  o.SetPosition(o.Position() + tale.offset);
  o.SetLocalScale(tale.charectersScaleOveride);
}

// Invoke finds the method by name, and Describe registers HideRoot, ResetAfterHide and
// TextSetActiveFalse under these names, so a rename must change both. Counted from this call,
// HideRoot comes at 0.5 s and ResetAfterHide at about 1.05 s.
void SecondScreen::Hide() { Invoke("HideRoot", 0.5f); }

void SecondScreen::HideRoot() {
  if (AnimationManager* a = Wired(*this, animationManager, "animationManager"))
    a->HideTalePrewiew();
  Invoke("ResetAfterHide", 0.55f);
  if (MusicManager* m = Music()) m->PlayFirstScreen();
}

void SecondScreen::ResetAfterHide() {
  if (SceneObject* r = Wired(*this, root, "root")) {
    // Only the runner component is destroyed, not the root object, which is used again for the
    // next tale.
    if (auto* running = r->GetComponent<engine::AnimateRunner>()) engine::World::Destroy(*running);
    r->SetActive(false);
  }
  if (PlanetUIManager* pm = Wired(*this, planetManager, "planetManager")) {
    // Starts the card's own 1.0 s closing. A card shown right after Init is not shut by it,
    // because SecondScreenFlat::Show kills that sequence.
    if (SecondScreenFlat* card = pm->secondScreenFlat.Get())
      card->Hide();
    else
      Log::Warning("SecondScreen: the menu has no secondScreenFlat to close");
  }
  if (AnimationManager* a = Wired(*this, animationManager, "animationManager"))
    if (a->talePrewiewCanvasGroup) a->talePrewiewCanvasGroup->alpha = 1;
  // Undoes SecondScreenFlat::Init, which disables these buttons. The card must therefore be filled
  // after this has run, or the buttons come back on beneath it.
  for (const auto& b : playButtons)
    if (b) b->SetEnabled(true);
}

// Two links can be absent, the controller and its viewer; each gives its own warning, and the
// caller gets null for both.
StoryViewer* SecondScreen::Viewer() const {
  StoryController* sc = Wired(*this, storyController, "storyController");
  if (!sc) return nullptr;
  StoryViewer* viewer = sc->Viewer();
  if (!viewer) Log::Warning("SecondScreen: the story controller has no storyViewer");
  return viewer;
}

void SecondScreen::OnPlayStory() {
  // The viewer leaves the scrolling text and the whole-tale voice alone for a tale with
  // slides, so reading one as text would show nothing, or the last tale read, in silence.
  if (!taleCurrent.id.empty())
    if (StoryViewer* viewer = Viewer()) {
      try {
        viewer->ReadAsText(taleCurrent.id);
      } catch (const std::exception& e) {
        Log::Error(fmt::format("SecondScreen: cannot show the text of '{}': {}", taleCurrent.id,
                               e.what()));
        // Leaves before any animation or music starts, so after a failure the preview stays as it
        // was.
        return;
      }
    }
  if (AnimationManager* a = Wired(*this, animationManager, "animationManager")) {
    // The delayed fade starts from nothing; a text left opaque would show, then blink out.
    if (a->textCanvasGroup) a->textCanvasGroup->alpha = 0;
    a->ShowStory(0.1f);
  }
  if (MusicManager* m = Music()) m->PlayThirdScreen();
}

void SecondScreen::OnPlayStoryBySlides() {
  // A reading as text lent the slides' voice to the whole tale; the slides take it back.
  if (!taleCurrent.id.empty() && storyController)
    if (StoryViewer* viewer = Viewer()) viewer->ReadAsSlides();
  if (PlanetUIManager* pm = Wired(*this, planetManager, "planetManager")) {
    if (ThirdScreenFlat* slides = pm->thirdScreenFlat.Get())
      slides->Show();
    else
      Log::Warning("SecondScreen: the menu has no thirdScreenFlat to show");
  }
  if (MusicManager* m = Music()) m->PlayThirdScreen();
}

void SecondScreen::HideText() {
  // The text object stays active for 0.5 s while HideStory runs, and only then is it switched off
  // and put back.
  Invoke("TextSetActiveFalse", 0.5f);
  if (AnimationManager* a = Wired(*this, animationManager, "animationManager")) a->HideStory();
  if (MusicManager* m = Music()) m->PlaySecondScreen();
  if (engine::Settings::HasKey(kRatingRequested)) return;
  // Stored before asking, so a failed request is not repeated.
  engine::Settings::SetInt(kRatingRequested, 1);
  StartRoutine(AndroidReview());
}

void SecondScreen::TextSetActiveFalse() {
  if (engine::Image* t = Wired(*this, textBackground, "textBackground")) {
    SceneObject& o = t->Owner();
    o.SetActive(false);
    engine::Layout::MoveTo(o, {defaultTextPosition.x, defaultTextPosition.y});
    // MoveTo takes only x and y, so z is restored separately. The position is read again after the
    // move to keep the x and y it has just set.
    const engine::Vec3 local = o.LocalPosition();
    o.SetLocalPosition({local.x, local.y, defaultTextPosition.z});
  }
}

// Runs as a routine: the launch needs the info from the first request, so the two are awaited in
// turn. The manager is a local of the routine and so lives across both waits. An error is logged
// and ends the attempt.
engine::Routine SecondScreen::AndroidReview() {
  engine::ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  co_await request;
  if (request.Error() != engine::ReviewErrorCode::NoError) {
    Log::Error(engine::ReviewErrorCodeName(request.Error()));
    co_return;
  }
  const engine::ReviewInfo info = request.GetResult();
  auto launch = manager.LaunchReviewFlow(info);
  co_await launch;
  if (launch.Error() != engine::ReviewErrorCode::NoError)
    Log::Error(engine::ReviewErrorCodeName(launch.Error()));
}

// heros, the default positions and taleCurrent are left out, since they are filled at run time.
void SecondScreen::Describe(engine::TypeBuilder<SecondScreen>& t) {
  t.Field("cloud", &SecondScreen::cloud);
  t.Field("background", &SecondScreen::background);
  t.Field("play", &SecondScreen::play);
  t.Field("description", &SecondScreen::description);
  t.Field("hero", &SecondScreen::hero);
  t.Field("characters", &SecondScreen::characters);
  t.Field("root", &SecondScreen::root);
  t.Field("planetManager", &SecondScreen::planetManager);
  t.Field("textBackground", &SecondScreen::textBackground);
  t.Field("inRoles", &SecondScreen::inRoles);
  t.Field("animationManager", &SecondScreen::animationManager);
  t.Field("storyController", &SecondScreen::storyController);
  t.Field("heroCells", &SecondScreen::heroCells);
  t.Field("playButtons", &SecondScreen::playButtons);
  t.Operation("Hide", &SecondScreen::Hide);
  t.Operation("OnPlayStory", &SecondScreen::OnPlayStory);
  t.Operation("OnPlayStoryBySlides", &SecondScreen::OnPlayStoryBySlides);
  t.Operation("HideText", &SecondScreen::HideText);
  t.Operation("HideRoot", &SecondScreen::HideRoot);
  t.Operation("ResetAfterHide", &SecondScreen::ResetAfterHide);
  t.Operation("TextSetActiveFalse", &SecondScreen::TextSetActiveFalse);
}

ENGINE_REGISTER_TYPE(SecondScreen);
