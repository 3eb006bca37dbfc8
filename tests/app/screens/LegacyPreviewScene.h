/*
 * Builds the older preview in code, so that tests can open, hide and read tales without loading
 * the main scene. The constructor first clears the shared settings and services, then creates the
 * objects, links them to each other and runs one frame to start them. Tests drive the result
 * through its public pointers and advance time with Run or RunUntil. The destructor clears the
 * shared state again, so one test's language, settings or queued work does not reach the next.
 */
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/MusicManager.h"
#include "app/menu/AnimationManager.h"
#include "app/menu/PlanetUIManager.h"
#include "app/screens/Hero.h"
#include "app/screens/SecondScreen.h"
#include "app/screens/SecondScreenFlat.h"
#include "app/screens/ThirdScreenFlat.h"
#include "engine/assets/Picture.h"
#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/LocalizationManager.h"
#include "engine/services/ReviewManager.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace legacytest {

using namespace engine;

// A fully opaque white picture. The size is multiplied as size_t, so large dimensions do not
// overflow int.
inline std::shared_ptr<const Picture> Pic(int width, int height) {
  auto p = std::make_shared<Picture>();
  p->width = width;
  p->height = height;
  p->rgba.assign(std::size_t(width) * height * 4, 255);
  return p;
}

// The older preview wired as the main scene wires it: a root with cloud, background,
// characters, texts and a hero template under a list, the older menu animations, the music
// manager and a menu with a card and a slide reader (their own start-up left out).
class PreviewScene {
 public:
  static constexpr float kStep = 1 / 64.0f;

  PreviewScene() {
    // These stores are static and outlive any one scene, so they are emptied before the first
    // component exists and could read them.
    Settings::DeleteKey(SecondScreen::kRatingRequested);
    ClearForcedReviewErrors();
    MainThreadQueue::Clear();
    LocalizationManager::Reset();
    Screen::Reset();

    music = &world.ActiveScene().CreateRoot("Music").AddComponent<MusicManager>();
    SceneObject& menuObject = world.ActiveScene().CreateRoot("Menu");
    // Switched off before the components are added, since it is the inactive parent that keeps
    // their start-up from running.
    menuObject.SetActive(false);
    menu = &menuObject.AddComponent<PlanetUIManager>();
    menu->secondScreenFlat = &menuObject.CreateChild("Card").AddComponent<SecondScreenFlat>();
    menu->thirdScreenFlat = &menuObject.CreateChild("Slides").AddComponent<ThirdScreenFlat>();

    SceneObject& o = world.ActiveScene().CreateRoot("Preview");
    screen = &o.AddComponent<SecondScreen>();
    SceneObject& root = o.CreateChild("Root");
    // Starts hidden, so a test that finds the root active knows that Init showed it.
    root.SetActive(false);
    screen->root = &root;
    screen->cloud = &Rect(root, "Cloud", {50, 60, 0}).AddComponent<Image>();
    screen->background = &Rect(root, "Background", {}).AddComponent<Image>();
    // The depth of 5 matters: after Init a test expects z to be 0, so the placed depth must not be
    // carried over.
    screen->characters = &Rect(root, "Characters", {10, 20, 5}).AddComponent<Image>();
    screen->description = &root.CreateChild("Description").AddComponent<Text>();
    screen->inRoles = &root.CreateChild("InRoles").AddComponent<Text>();
    screen->play = &root.CreateChild("Play").AddComponent<Button>();
    heroList = &root.CreateChild("Heroes");
    SceneObject& templ = heroList->CreateChild("HeroTemplate");
    // The template only serves to be copied; it stays inactive while its copies are switched on.
    templ.SetActive(false);
    Hero& hero = templ.AddComponent<Hero>();
    hero.heroName = &templ.CreateChild("Name").AddComponent<Text>();
    hero.heroImage = &templ.CreateChild("Picture").AddComponent<Image>();
    hero.aspectRatioFitter = &templ.AddComponent<AspectRatioFitter>();
    screen->hero = &hero;
    SceneObject& text = world.ActiveScene().CreateRoot("TextBackground");
    // The resting place to which closing the text must return this object after it has been
    // scrolled.
    text.SetPosition({0, -300, 0});
    text.SetActive(false);
    screen->textBackground = &text.AddComponent<Image>();
    screen->planetManager = menu;
    for (int i = 0; i < 2; ++i) {
      Button& b = world.ActiveScene().CreateRoot("PlayButton").AddComponent<Button>();
      // Disabled from the start, so a test can see that Init enables every button in the list.
      b.SetEnabled(false);
      screen->playButtons.push_back(&b);
    }

    anim = &world.ActiveScene().CreateRoot("Animations").AddComponent<AnimationManager>();
    anim->secondScreen = screen;
    anim->textCanvasGroup = &world.ActiveScene().CreateRoot("Text").AddComponent<CanvasGroup>();
    // The group sits on the root itself, so fading the preview out also ends with the root being
    // switched off.
    anim->talePrewiewCanvasGroup = &root.AddComponent<CanvasGroup>();
    // The screen and the animations refer to each other, so this link can only be made once both
    // exist.
    screen->animationManager = anim;
    Run(kStep);  // the scene starts
  }
  // The body runs before the members are destroyed, so the world and its components still exist
  // while the shared state is reset.
  ~PreviewScene() {
    Settings::DeleteKey(SecondScreen::kRatingRequested);
    ClearForcedReviewErrors();
    MainThreadQueue::Clear();
    LocalizationManager::Reset();
    Application::Reset();
    Screen::Reset();
  }

  static void ClearForcedReviewErrors() {
    Settings::DeleteKey(ReviewManager::kForceRequestErrorSetting);
    Settings::DeleteKey(ReviewManager::kForceLaunchErrorSetting);
  }

  // EnsureRect comes first so that the object has a rect, which tests later measure. The position
  // is set through SetPosition and is read back through Position, not as a local one.
  static SceneObject& Rect(SceneObject& parent, const char* name, Vec3 at) {
    SceneObject& o = parent.CreateChild(name);
    o.EnsureRect();
    o.SetPosition(at);
    return o;
  }

  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kStep) world.Step(kStep);
  }
  // Frames until `done` holds, for work that finishes on a worker; false after a few seconds.
  template <class Done>
  bool RunUntil(Done done) {
    // The limit is in real time, not in world time, because a worker thread runs by the clock and
    // not by the frames stepped here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world.Step(kStep);
      // Gives the worker time to run instead of spinning through frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<SceneObject*> HeroObjects() const {
    std::vector<SceneObject*> out;
    // Entries whose hero is gone are skipped, so the result can be shorter than the screen's list.
    for (const auto& h : screen->heros)
      if (h) out.push_back(&h->Owner());
    return out;
  }

  World world;
  // These pointers own nothing: the objects belong to the world above and are valid only as long
  // as it lives.
  MusicManager* music = nullptr;
  PlanetUIManager* menu = nullptr;
  SecondScreen* screen = nullptr;
  AnimationManager* anim = nullptr;
  SceneObject* heroList = nullptr;
};

}  // namespace legacytest
