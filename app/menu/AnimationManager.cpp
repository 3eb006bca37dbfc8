/*
 * Plays the menu's animations: the entrance, the planets view moving between full size at the
 * centre and half size at the side, the click punch and the older tale preview. OnSceneStart locks
 * the menu, and timed calls later unlock it and start the tutorial. A drag moves the planets view
 * directly and on release hands over to ShowPlanet or to the menu variant without entries and
 * video. The text and preview fades are value tweens that call setters of this class by name.
 */
#include "app/menu/AnimationManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/menu/LockScreen.h"
#include "app/menu/MenuVideo.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/Tutorial.h"
#include "app/screens/Hero.h"
#include "app/screens/SecondScreen.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Animate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using engine::Animate;
using engine::Ease;
using engine::Hash;
using engine::Log;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr Vec3 kHalf{0.5f, 0.5f, 0.5f};
constexpr Vec3 kFull{1, 1, 1};

// The object behind a reference to it or to one of its components, or null with a warning
// naming the field, so one unwired reference stops only the step that needs it.
template <class T>
SceneObject* ObjectOf(const AnimationManager& self, const engine::Ref<T>& ref, const char* field) {
  if (T* target = ref.Get()) {
    if constexpr (std::is_same_v<T, SceneObject>)
      return target;
    else
      return &target->Owner();
  }
  Log::Warning(fmt::format("AnimationManager on {}: {} is not set", self.Owner().Path(), field));
  return nullptr;
}

}  // namespace

// Start

void AnimationManager::OnSceneStart() {
  // The menu is optional: without a PlanetUIManager the locking steps drop out and the entrance
  // still plays.
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  if (menu && menu->lockScreen) {
    // The lock screen is up without its text during the entrance, until RemoveLockScreen takes it
    // down.
    menu->lockScreen->Owner().SetActive(true);
    if (menu->lockScreen->lockText) menu->lockScreen->lockText->Owner().SetActive(false);
  }
  SetPlanetsClipping(false);
  engine::Application::SetTargetFrameRate(60);
  // Taken from mainMenu; OnFrame gives this position to the planets view when space is released.
  if (SceneObject* m = ObjectOf(*this, mainMenu, "mainMenu")) startPos = m->Position();
  if (menu) menu->doNotUpdate = true;

  // The From tweens are given the start value and end at what the scene has set: on a screen 1920
  // high the planets travel from y -1920 to their own place.
  if (SceneObject* p = ObjectOf(*this, planets, "planets"))
    Animate::MoveFrom(*p, Hash("y", -engine::Screen::Height(), "time", 0.5, "delay", 0.15,
                               "easeType", Ease::Linear));
  Invoke("RotatePlanet", 0.05f);
  // Outlasts the entrance, whose longest tweens end at 0.15 + 1.0 = 1.15 s.
  Invoke("RemoveLockScreen", 1.2f);

  SceneObject* text = ObjectOf(*this, startText, "startText");
  SceneObject* button = ObjectOf(*this, startButton, "startButton");
  for (SceneObject* o : {ObjectOf(*this, menuButton, "menuButton"), text, button})
    if (o) Animate::FadeFrom(*o, Hash("alpha", 0, "time", 1));
  for (SceneObject* o : {text, button})
    if (o)
      Animate::ScaleFrom(
          *o, Hash("scale", kHalf, "time", 1.0, "delay", 0.15, "easeType", Ease::OutBack));
  if (button)
    Animate::RotateFrom(*button,
                        Hash("z", 90.0, "time", 1.0, "delay", 0.15, "easeType", Ease::Linear));

  // The listeners hold references instead of raw pointers, so a click that comes after the manager
  // or the button's object is gone does nothing.
  engine::Ref<AnimationManager> self = this;
  for (const auto& b : punchGameObjects) {
    if (!b) continue;
    engine::Ref<SceneObject> target = &b->Owner();
    b->onClick.AddListener([self, target] {
      if (self && target) self->PlayClickAnimation(target.Get());
    });
  }
  // Starts invisible; ShowStoryPrewiew fades it in.
  if (closeStory) closeStory->color.a = 0;
  Invoke("ShowTutorial", 1.5f);
}

void AnimationManager::OnFrame() {
  if (!engine::Input::GetKeyUp("space")) return;
  if (SceneObject* view = PlanetsView()) view->SetPosition(startPos);
}

void AnimationManager::RotatePlanet() {
  if (SceneObject* p = ObjectOf(*this, planets, "planets"))
    Animate::RotateFrom(
        *p, Hash("rotation", Vec3{0, 0, -90}, "time", 0.5, "delay", 0.1, "easeType", Ease::Linear));
}

// Lifts both halves of the start lock, the overlay and the menu's doNotUpdate. The flag is cleared
// even when no lock screen is wired, or the menu would stay frozen.
void AnimationManager::RemoveLockScreen() {
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  if (!menu) return;
  if (menu->lockScreen) menu->lockScreen->Owner().SetActive(false);
  menu->doNotUpdate = false;
}

// In the else branch ObjectOf is called just for its warning; the null it returns is dropped.
void AnimationManager::ShowTutorial() {
  if (tutorial)
    tutorial->ShowTutorial();
  else
    ObjectOf(*this, tutorial, "tutorial");
}

// Side menu and planets view

SceneObject* AnimationManager::PlanetsView() const {
  return ObjectOf(*this, planetsMaskIphoneX, "planetsMaskIphoneX");
}

// Clipping is on while the planets stand beside the menu and off at full size. An unset mask is
// passed over without a warning.
void AnimationManager::SetPlanetsClipping(bool on) {
  if (planetsMaskIphoneX) planetsMaskIphoneX->SetEnabled(on);
}

void AnimationManager::SetBigBackButtonActive(bool active) {
  if (SceneObject* o = ObjectOf(*this, bigBackButtonInPlanets, "bigBackButtonInPlanets"))
    o->SetActive(active);
}

// The part both menu variants share. Each step checks its own references, so a missing rightPoint
// still lets the view shrink, only in place.
void AnimationManager::ShrinkPlanetsAside() {
  if (SceneObject* view = PlanetsView()) {
    Animate::ScaleTo(*view, kHalf, 1);
    if (SceneObject* r = ObjectOf(*this, rightPoint, "rightPoint"))
      Animate::MoveTo(*view, r->Position(), 1);
  }
  SceneObject* menu = ObjectOf(*this, menuButton, "menuButton");
  if (menu) Animate::FadeTo(*menu, 0, 1);
  // The back button sets out from the menu button's position, so this step needs both objects.
  if (SceneObject* back = ObjectOf(*this, backToPlanetsButton, "backToPlanetsButton"); back && menu)
    Animate::MoveFrom(*back, Hash("position", menu->Position(), "time", 1, "easeType",
                                  Ease::OutSine, "islocal", true));
}

void AnimationManager::ShowMenu() {
  ShrinkPlanetsAside();
  const float width = static_cast<float>(engine::Screen::Width());
  for (std::size_t i = 0; i < menuStuff.size(); ++i) {
    SceneObject* entry = menuStuff[i].Get();
    if (!entry) continue;
    const Vec3 right = entry->Rotation() * Vec3{1, 0, 0};
    // The start lies two screen widths against the entry's own right axis. On a screen 1080 wide
    // an unrotated entry at x 100 gets 100 - 2160 = -2060; one turned half round about y has
    // right.x = -1 and gets 2260.
    const float v = entry->Position().x - right.x * width * 2;
    // Entries follow each other at quarter seconds by list index, so the third waits 0.5 s. An
    // empty slot still uses up its turn.
    Animate::MoveFrom(*entry, Hash("x", v, "time", 0.5, "delay", static_cast<float>(i) * 0.25f,
                                   "easeType", Ease::OutSine, "islocal", true));
  }
  SetPlanetsClipping(true);
  SetBigBackButtonActive(true);
  if (menuVideo)
    menuVideo->Show();
  else
    ObjectOf(*this, menuVideo, "menuVideo");
  // One line per opening, as ShowPlanet writes one per closing; the entries' start offsets
  // told a reader nothing.
  Log::Info("ShowMenu");
}

// Sends the planets back aside after a drag that was too short. ShowMenu would replay the slide of
// the entries and call the video's Show again.
void AnimationManager::ShowMenuButDoNotTouchButtonsAndVideo() {
  ShrinkPlanetsAside();
  SetPlanetsClipping(true);
  SetBigBackButtonActive(true);
}

void AnimationManager::ShowPlanet() {
  if (SceneObject* view = PlanetsView()) {
    Animate::ScaleTo(*view, kFull, 0.3f);
    if (SceneObject* c = ObjectOf(*this, centerPoint, "centerPoint"))
      Animate::MoveTo(*view, c->Position(), 0.3f);
  }
  if (SceneObject* menu = ObjectOf(*this, menuButton, "menuButton"))
    Animate::FadeTo(*menu, 1, 0.3f);
  SetPlanetsClipping(false);
  SetBigBackButtonActive(false);
  if (menuVideo) menuVideo->PauseWithDelay(0.3f);
  Log::Info("ShowPlanet");
}

// While a finger is down the first touch counts, otherwise the mouse, so the drag methods work
// with both.
engine::Vec2 AnimationManager::PointerPosition() {
  if (engine::Input::TouchCount() > 0) return engine::Input::GetTouch(0).position;
  return engine::Input::MousePosition();
}

// OnDragPlanetsInMenu measures from this point, so this has to run at the start of each drag.
void AnimationManager::OnBeginDragPlanetsInMenu() { startPointOfDragInMenu = PointerPosition(); }

void AnimationManager::OnDragPlanetsInMenu() {
  SceneObject* view = PlanetsView();
  SceneObject* r = ObjectOf(*this, rightPoint, "rightPoint");
  SceneObject* c = ObjectOf(*this, centerPoint, "centerPoint");
  const float width = static_cast<float>(engine::Screen::Width());
  // Scale and position have to move together, so one missing object stops the whole step; the
  // width test keeps the division below from dividing by zero.
  if (!view || !r || !c || width <= 0) return;
  // How far the pointer has gone left, in screen widths, held to 0..1. From x 800 to 530 on a
  // screen 1080 wide t is 0.25, which gives scale 0.625 and a place a quarter of the way from
  // rightPoint to centerPoint. A drag to the right gives 0.
  const float t = std::clamp((startPointOfDragInMenu.x - PointerPosition().x) / width, 0.0f, 1.0f);
  const float s = 0.5f + 0.5f * t;
  view->SetLocalScale({s, s, s});
  view->SetPosition(r->Position() + (c->Position() - r->Position()) * t);
}

// Reads the progress of the drag back from the scale that OnDragPlanetsInMenu wrote: 0.55 there
// corresponds to t = 0.1.
void AnimationManager::OnEndDragPlanetsInMenu() {
  SceneObject* view = PlanetsView();
  if (!view) return;
  // A drag of more than a tenth of the screen width opens the planets.
  if (view->LocalScale().y > 0.55f)
    ShowPlanet();
  else
    ShowMenuButDoNotTouchButtonsAndVideo();
}

void AnimationManager::PlayClickAnimation(SceneObject* go) {
  if (go) Animate::PunchScale(*go, {1.2f, 1.2f, 1.2f}, 0.3f);
}

void AnimationManager::InstantFadeOutMenuButton() {
  if (SceneObject* menu = ObjectOf(*this, menuButton, "menuButton")) Animate::FadeTo(*menu, 0, 0);
}

// Older tale preview

void AnimationManager::ShowStoryPrewiew() {
  if (SceneObject* close = ObjectOf(*this, closeStory, "closeStory")) Animate::FadeTo(*close, 1, 1);
  if (SceneObject* menu = ObjectOf(*this, menuButton, "menuButton")) Animate::FadeTo(*menu, 0, 1);

  // The highest point; of equal heights, the last in the list.
  SceneObject* from = nullptr;
  for (const auto& p : animPointsCircle)
    if (p && (!from || p->Position().y >= from->Position().y)) from = p.Get();
  // With no usable point in animPointsCircle the panel does not fly in, and the remaining steps go
  // on.
  if (SceneObject* panel = ObjectOf(*this, storyPrewiew, "storyPrewiew"); panel && from)
    Animate::MoveFrom(*panel, Hash("position", from->Position(), "time", 1));

  SecondScreen* preview = secondScreen.Get();
  if (!preview) {
    ObjectOf(*this, secondScreen, "secondScreen");
    return;
  }
  if (preview->description)
    Animate::FadeFrom(preview->description->Owner(), Hash("alpha", 0, "time", 0.75));
  if (preview->play) {
    SceneObject& play = preview->play->Owner();
    Animate::FadeFrom(play, Hash("alpha", 0, "time", 1));
    Animate::PunchRotation(play, {0, 0, 180}, 1);
    Animate::ScaleFrom(play, Hash("scale", Vec3{0, 0, 0}, "time", 1));
  }
  if (preview->inRoles)
    Animate::FadeFrom(preview->inRoles->Owner(), Hash("alpha", 0, "time", 1.15));
  // The heroes pop up in turn once the first second is over: delays of 1.0, 1.15 and 1.3 s for the
  // first three. An empty slot keeps its turn.
  for (std::size_t i = 0; i < preview->heros.size(); ++i) {
    Hero* hero = preview->heros[i].Get();
    if (!hero) continue;
    Animate::ScaleFrom(hero->Owner(),
                       Hash("scale", Vec3{0, 0, 0}, "time", 0.5, "delay",
                            1.0f + static_cast<float>(i) * 0.15f, "easeType", Ease::OutBounce));
  }
}

// Schedules the form without arguments, the one registered under this name.
void AnimationManager::ShowStory(float delay) { Invoke("ShowStory", delay); }

void AnimationManager::ShowStory() {
  if (secondScreen && secondScreen->textBackground)
    secondScreen->textBackground->Owner().SetActive(true);
  else
    Log::Warning(
        fmt::format("AnimationManager on {}: the preview has no textBackground", Owner().Path()));
  if (SceneObject* close = ObjectOf(*this, closeStory, "closeStory")) Animate::FadeTo(*close, 0, 1);
  // The tween calls FadeInTextCanvasGroup on the owner with each new value. With the delay the
  // text is fully visible after 0.25 + 0.9 = 1.15 s.
  Animate::ValueTo(Owner(),
                   Hash("from", 0, "to", 1, "time", 0.9, "delay", 0.25, "onupdatetarget", Owner(),
                        "onupdate", "FadeInTextCanvasGroup", "easetype", Ease::OutQuad));
}

// Runs the text fade backwards, in 0.5 s and without a delay. The text background that ShowStory
// switched on stays active.
void AnimationManager::HideStory() {
  if (SceneObject* close = ObjectOf(*this, closeStory, "closeStory")) Animate::FadeTo(*close, 1, 1);
  Animate::ValueTo(Owner(), Hash("from", 1, "to", 0, "time", 0.5, "onupdatetarget", Owner(),
                                 "onupdate", "FadeInTextCanvasGroup", "easetype", Ease::OutQuad));
}

void AnimationManager::HideTalePrewiew() {
  // Kept so that ResetAlphaMenu can stop this tween before it restores the alpha.
  _previewFade = &Animate::ValueTo(
      Owner(), Hash("from", 1, "to", 0, "time", 0.5, "onupdatetarget", Owner(), "onupdate",
                    "FadeInTalePrewiewCanvasGroup", "easetype", Ease::OutQuad));
  if (SceneObject* menu = ObjectOf(*this, menuButton, "menuButton"))
    Animate::FadeTo(*menu, 1, 0.5f);
  // The same half second as the fade, so the group is switched off when it has become invisible.
  Invoke("ResetAlphaMenu", 0.5f);
  Log::Info("HideStory");
}

void AnimationManager::ResetAlphaMenu() {
  // The fade ends in this same frame; its last step would otherwise leave the group at 0.
  if (_previewFade) _previewFade->Stop();
  if (!talePrewiewCanvasGroup) {
    ObjectOf(*this, talePrewiewCanvasGroup, "talePrewiewCanvasGroup");
    return;
  }
  // Switched off before the alpha returns to 1, so the preview does not flash up; the next time it
  // is activated it starts opaque.
  talePrewiewCanvasGroup->Owner().SetActive(false);
  talePrewiewCanvasGroup->alpha = 1;
}

// Runs at each step of the text fades, so a missing group is ignored quietly; a warning here would
// repeat throughout the fade.
void AnimationManager::FadeInTextCanvasGroup(float newValue) {
  if (textCanvasGroup) textCanvasGroup->alpha = newValue;
}

void AnimationManager::FadeInTalePrewiewCanvasGroup(float newValue) {
  if (talePrewiewCanvasGroup) talePrewiewCanvasGroup->alpha = newValue;
}

void AnimationManager::Describe(engine::TypeBuilder<AnimationManager>& t) {
  t.Field("mainMenu", &AnimationManager::mainMenu);
  t.Field("menuButton", &AnimationManager::menuButton);
  t.Field("backToPlanetsButton", &AnimationManager::backToPlanetsButton);
  t.Field("rightPoint", &AnimationManager::rightPoint);
  t.Field("centerPoint", &AnimationManager::centerPoint);
  t.Field("menuStuff", &AnimationManager::menuStuff);
  t.Field("planets", &AnimationManager::planets);
  t.Field("startText", &AnimationManager::startText);
  t.Field("startButton", &AnimationManager::startButton);
  t.Field("punchGameObjects", &AnimationManager::punchGameObjects);
  t.Field("closeStory", &AnimationManager::closeStory);
  t.Field("storyPrewiew", &AnimationManager::storyPrewiew);
  t.Field("animPointsCircle", &AnimationManager::animPointsCircle);
  t.Field("secondScreen", &AnimationManager::secondScreen);
  t.Field("storyScreenButtons", &AnimationManager::storyScreenButtons);
  t.Field("closeStoryPrewiewButton", &AnimationManager::closeStoryPrewiewButton);
  t.Field("textCanvasGroup", &AnimationManager::textCanvasGroup);
  t.Field("talePrewiewCanvasGroup", &AnimationManager::talePrewiewCanvasGroup);
  t.Field("planetsMaskIphoneX", &AnimationManager::planetsMaskIphoneX);
  t.Field("tutorial", &AnimationManager::tutorial);
  t.Field("bigBackButtonInPlanets", &AnimationManager::bigBackButtonInPlanets);
  t.Field("menuVideo", &AnimationManager::menuVideo);

  t.Operation("ShowMenu", &AnimationManager::ShowMenu);
  t.Operation("ShowPlanet", &AnimationManager::ShowPlanet);
  t.Operation("OnBeginDragPlanetsInMenu", &AnimationManager::OnBeginDragPlanetsInMenu);
  t.Operation("OnDragPlanetsInMenu", &AnimationManager::OnDragPlanetsInMenu);
  t.Operation("OnEndDragPlanetsInMenu", &AnimationManager::OnEndDragPlanetsInMenu);
  t.Operation("PlayClickAnimation", &AnimationManager::PlayClickAnimation);
  t.Operation("ShowStoryPrewiew", &AnimationManager::ShowStoryPrewiew);
  // By name only the waiting-free form: ShowStory(delay) schedules it.
  t.Operation("ShowStory", engine::Overload<>(&AnimationManager::ShowStory));
  t.Operation("HideStory", &AnimationManager::HideStory);
  t.Operation("HideTalePrewiew", &AnimationManager::HideTalePrewiew);
  t.Operation("InstantFadeOutMenuButton", &AnimationManager::InstantFadeOutMenuButton);
  t.Operation("ShowTutorial", &AnimationManager::ShowTutorial);
  t.Operation("RotatePlanet", &AnimationManager::RotatePlanet);
  t.Operation("RemoveLockScreen", &AnimationManager::RemoveLockScreen);
  t.Operation("ShowMenuButDoNotTouchButtonsAndVideo",
              &AnimationManager::ShowMenuButDoNotTouchButtonsAndVideo);
  // This and the next two are reached by string from this class, through Invoke and the tweens'
  // onupdate, so a name changed here has to change there too.
  t.Operation("ResetAlphaMenu", &AnimationManager::ResetAlphaMenu);
  t.Operation("FadeInTextCanvasGroup", &AnimationManager::FadeInTextCanvasGroup);
  t.Operation("FadeInTalePrewiewCanvasGroup", &AnimationManager::FadeInTalePrewiewCanvasGroup);
}

ENGINE_REGISTER_TYPE(AnimationManager);
