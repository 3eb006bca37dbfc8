/*
 * Drives the older menu's animations and checks poses, colours and active states at chosen
 * moments. The fixture wires one AnimationManager to bare scene objects, and the tests call its
 * methods or feed input and then advance time with Run. Most timing checks come in pairs, just
 * before and just after the moment in question. Tests other than the intro's first let the intro
 * finish through Started, since it moves and fades the same objects. Input, screen size,
 * application state and PlanetUIManager::instance are global, so the fixture sets them up and
 * clears them again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu/AnimationManager.h"
#include "app/menu/LockScreen.h"
#include "app/menu/PlanetUIManager.h"
#include "app/screens/Hero.h"
#include "app/screens/SecondScreen.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/tween/AnimateRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// A power of two is exact in binary, so adding up steps gathers no rounding error.
constexpr float kStep = 1 / 64.0f;
constexpr Vec3 kRight{600, -200, 0};
constexpr Vec3 kCenter{0, 0, 0};

// The older menu on a 1080 x 1920 screen: a planets view between a centre and a right-hand
// point, the menu button, side-menu entries, the start prompt and the preview's parts.
class LegacyMenu : public ::testing::Test {
 protected:
  LegacyMenu() {
    Input::Reset();
    Screen::SetSize(1080, 1920);
    Application::Reset();
    SceneObject& menuObject = scene().CreateRoot("Menu");
    menuObject.SetActive(false);  // only its fields are read here
    menu = &menuObject.AddComponent<PlanetUIManager>();
    PlanetUIManager::instance = menu;
    SceneObject& lockObject = scene().CreateRoot("Lock");
    lockObject.SetActive(false);
    lock = &lockObject.AddComponent<LockScreen>();
    lock->lockText = &lockObject.CreateChild("LockText").AddComponent<Text>();
    menu->lockScreen = lock;

    SceneObject& o = scene().CreateRoot("Animations");
    anim = &o.AddComponent<AnimationManager>();
    anim->mainMenu = &scene().CreateRoot("MainMenu");
    // An unusual position, so a view that returns to it cannot be mistaken for one resting at the
    // origin.
    anim->mainMenu->SetPosition({5, 6, 0});
    anim->menuButton = &WithImage("MenuButton");
    anim->menuButton->SetPosition({-400, 800, 0});
    anim->backToPlanetsButton = &WithImage("BackToPlanets");
    anim->rightPoint = &scene().CreateRoot("Right");
    anim->rightPoint->SetPosition(kRight);
    anim->centerPoint = &scene().CreateRoot("Center");
    anim->planets = &scene().CreateRoot("Planets");
    anim->startText = &scene().CreateRoot("StartText").AddComponent<Text>();
    startButton = &WithImage("StartButton").AddComponent<Button>();
    anim->startButton = startButton;
    punch = &WithImage("Punch").AddComponent<Button>();
    anim->punchGameObjects = {punch};
    anim->closeStory = &WithImage("CloseStory").AddComponent<Image>();
    // Three different channels make it visible if a fade changes more than the alpha.
    anim->closeStory->color = {0.2f, 0.4f, 0.6f, 1};
    SceneObject& view = scene().CreateRoot("PlanetsView");
    mask = &view.AddComponent<Mask>();
    anim->planetsMaskIphoneX = mask;
    SceneObject& big = scene().CreateRoot("BigBack");
    anim->bigBackButtonInPlanets = &big.AddComponent<Button>();
    big.SetActive(false);
    anim->textCanvasGroup = &scene().CreateRoot("Text").AddComponent<CanvasGroup>();
    anim->talePrewiewCanvasGroup = &scene().CreateRoot("Preview").AddComponent<CanvasGroup>();
  }
  ~LegacyMenu() override {
    // The destructor body runs before the members are destroyed, so the static pointer is cleared
    // while the menu it names still exists.
    PlanetUIManager::instance = nullptr;
    Application::Reset();
    Screen::Reset();
    Input::Reset();
  }

  Scene& scene() { return world.ActiveScene(); }
  SceneObject& WithImage(const char* name) {
    SceneObject& o = scene().CreateRoot(name);
    o.AddComponent<Image>();
    return o;
  }
  SceneObject& View() { return mask->Owner(); }
  // Rounds the time up to whole steps of 1/64 s: 0.05 s runs 4 steps, or 0.0625 s. The small
  // tolerance keeps an exact multiple such as 0.25 s at 16 steps, without an extra one.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kStep) {
      Input::BeginFrame();
      world.Step(kStep);
    }
  }
  // Starts the scene and lets the intro play out.
  void Started() {
    Run(kStep);
    Run(2);
  }
  static void Pointer(Vec2 at) {
    Input::BeginFrame();
    Input::FeedMousePosition(at);
  }
  // Both signs are required. A half-finished switch, with the mask on but the big back button
  // hidden, counts as not being in the menu.
  bool InMenuState() {
    return mask->Enabled() && anim->bigBackButtonInPlanets->Owner().ActiveSelf();
  }

  World world;
  PlanetUIManager* menu = nullptr;
  LockScreen* lock = nullptr;
  AnimationManager* anim = nullptr;
  Button* startButton = nullptr;
  Button* punch = nullptr;
  Mask* mask = nullptr;
};

TEST_F(LegacyMenu, IntroHoldsTheOverlayForItsFirstSecondsAndRaisesThePlanets) {
  // Switched on beforehand, so the check below shows that the intro turns it off.
  mask->SetEnabled(true);
  Run(kStep);
  EXPECT_TRUE(lock->Owner().ActiveSelf());
  EXPECT_FALSE(lock->lockText->Owner().ActiveSelf());
  EXPECT_TRUE(menu->doNotUpdate);
  EXPECT_FALSE(mask->Enabled());
  EXPECT_EQ(Application::TargetFrameRate(), 60);
  EXPECT_EQ(anim->StartPos(), (Vec3{5, 6, 0}));
  // The offset is the screen height set by the fixture.
  EXPECT_EQ(anim->planets->Position().y, -1920);  // rises from below the screen
  EXPECT_EQ(anim->closeStory->color, (Color{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_LT(anim->startText->Owner().LocalScale().x, 0.6f);           // growing in from half size
  EXPECT_LT(anim->menuButton->GetComponent<Image>()->color.a, 0.2f);  // fading in from 0

  // With rounding, 1.125 s have now passed and the overlay still holds; the next run ends at about
  // 1.28 s, with it gone. It must close, and updates must resume, between the two.
  Run(1.1f);
  EXPECT_TRUE(lock->Owner().ActiveSelf());
  EXPECT_TRUE(menu->doNotUpdate);
  Run(0.15f);
  EXPECT_FALSE(lock->Owner().ActiveSelf());
  EXPECT_FALSE(menu->doNotUpdate);
  Run(1);
  EXPECT_EQ(anim->planets->Position(), (Vec3{0, 0, 0}));
  EXPECT_NEAR(anim->planets->LocalEulerAngles().z, 0, 1e-3);
  EXPECT_EQ(anim->startText->Owner().LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_NEAR(startButton->Owner().LocalEulerAngles().z, 0, 1e-3);
  EXPECT_EQ(anim->menuButton->GetComponent<Image>()->color.a, 1);
}

TEST_F(LegacyMenu, ClickOnAPunchButtonJoltsItsScaleAndSettlesBack) {
  Started();
  punch->Press();
  // Four steps in, the jolt is under way. At 0.375 s in all it has ended at exactly full size, so
  // repeated clicks cannot leave the button a little larger or smaller.
  Run(0.05f);
  EXPECT_NE(punch->Owner().LocalScale(), (Vec3{1, 1, 1}));
  Run(0.3f);
  EXPECT_EQ(punch->Owner().LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(LegacyMenu, SpaceBarPutsThePlanetsViewBackWhereTheMenuStarted) {
  Started();
  View().SetPosition({300, 300, 0});
  // Stepped by hand because Run would open another input frame after the key was fed. Pressing the
  // key moves nothing; the view returns only in the frame of the release.
  Input::BeginFrame();
  Input::FeedKey("space", true);
  world.Step(kStep);
  EXPECT_EQ(View().Position(), (Vec3{300, 300, 0}));
  Input::BeginFrame();
  Input::FeedKey("space", false);
  world.Step(kStep);
  EXPECT_EQ(View().Position(), (Vec3{5, 6, 0}));
}

TEST_F(LegacyMenu, ShowMenuShrinksThePlanetsAsideAndSlidesEntriesInOneAfterAnother) {
  Started();
  std::vector<SceneObject*> entries;
  for (int i = 0; i < 4; ++i) {
    SceneObject& e = scene().CreateRoot("Entry" + std::to_string(i));
    e.SetPosition({100.0f + 10 * i, 50, 0});
    entries.push_back(&e);
    anim->menuStuff.push_back(&e);
  }
  entries[1]->SetLocalEulerAngles({0, 0, 180});  // its right points left: it comes from the right
  // Created after the intro, so only lines from the opening are counted.
  LogCapture log;
  anim->ShowMenu();
  // Each entry starts two screen widths away, 2 x 1080 = 2160, on the side its own left direction
  // points to. Entry 0 begins at 100 - 2160 = -2060, while the turned entry 1 begins at 110 + 2160
  // = 2270. These places are taken at once, before the first frame.
  const std::vector<float> from = {100 - 2160, 110 + 2160, 120 - 2160, 130 - 2160};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(entries[i]->LocalPosition().x, from[i], 1e-2) << i;
    // One line for the opening, not one number per entry.
    EXPECT_FALSE(log.Contains(std::to_string(static_cast<int>(from[i])))) << i;
  }
  EXPECT_EQ(log.Count("ShowMenu"), 1);
  EXPECT_TRUE(InMenuState());
  EXPECT_FALSE(anim->backToPlanetsButton->Position() == Vec3{});
  // The back button starts from the menu button's place and ends at the origin, while the menu
  // button fades out.
  EXPECT_EQ(anim->backToPlanetsButton->LocalPosition(), (Vec3{-400, 800, 0}));

  // Rounded up to 47 steps, this is about 0.734 s, so entry 2 is moving and entry 3 is not. Four
  // more steps reach about 0.797 s, past the 0.75 s start of the last entry.
  Run(0.73f);
  EXPECT_NE(entries[2]->LocalPosition().x, from[2]);
  EXPECT_EQ(entries[3]->LocalPosition().x, from[3]);  // waits until 0.75 s
  Run(0.06f);
  EXPECT_NE(entries[3]->LocalPosition().x, from[3]);
  Run(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[i]->LocalPosition().x, 100.0f + 10 * i) << i;
  EXPECT_EQ(View().LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(View().Position(), kRight);
  EXPECT_EQ(anim->menuButton->GetComponent<Image>()->color.a, 0);
  EXPECT_EQ(anim->backToPlanetsButton->Position(), (Vec3{}));

  anim->ShowPlanet();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ShowPlanet"));
  EXPECT_FALSE(InMenuState());
  Run(0.35f);
  EXPECT_EQ(View().LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(View().Position(), kCenter);
  EXPECT_EQ(anim->menuButton->GetComponent<Image>()->color.a, 1);
}

TEST_F(LegacyMenu, DraggingTheHalfSizeViewFollowsThePointerAndDecidesAtATenth) {
  struct Case {
    float dx;  // leftwards, in pixels
    float scale;
    bool opensPlanets;
  };
  // The drag's share of the screen width sets both scale and position, kept between 0 and 1. A
  // drag of 108 gives 108 / 1080 = 0.1, so the scale is 0.5 + 0.5 x 0.1 = 0.55 and the view stands
  // at (540, -180). Opening needs more than a tenth: 108 falls back and 120 opens.
  const Case cases[] = {
      {-200, 0.5f, false},  // to the right: stays on the right-hand point
      {108, 0.55f, false},  // exactly a tenth: back to the menu position
      {120, 0.5f + 0.5f * 120 / 1080, true},
      {2000, 1, true},  // beyond a screen width: full size on the centre
  };
  Started();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    // The case before may have ended on the planets, so each one goes back to the menu and lets it
    // settle.
    anim->ShowMenu();
    Run(1.2f);
    // A new capture for each case keeps an earlier "ShowPlanet" from counting for this drag.
    LogCapture log;
    Pointer({700, 900});
    anim->OnBeginDragPlanetsInMenu();
    // The pointer also moves 50 up, which must not affect the result: only the sideways distance
    // counts.
    Pointer({700 - c.dx, 950});
    anim->OnDragPlanetsInMenu();
    const float t = (c.scale - 0.5f) / 0.5f;
    EXPECT_FLOAT_EQ(View().LocalScale().y, c.scale);
    EXPECT_NEAR(View().Position().x, kRight.x + (kCenter.x - kRight.x) * t, 1e-3);
    EXPECT_NEAR(View().Position().y, kRight.y + (kCenter.y - kRight.y) * t, 1e-3);
    anim->OnEndDragPlanetsInMenu();
    EXPECT_EQ(log.Contains("ShowPlanet"), c.opensPlanets);
    EXPECT_EQ(InMenuState(), !c.opensPlanets);
    Run(1.2f);
    // Wherever the drag was let go, the view finishes exactly on one of the two points and does
    // not stay part way.
    EXPECT_EQ(View().Position(), c.opensPlanets ? kCenter : kRight);
  }
}

// Opening and closing of the older preview.
class LegacyPreviewAnimations : public LegacyMenu {
 protected:
  LegacyPreviewAnimations() {
    SceneObject& o = scene().CreateRoot("SecondScreen");
    o.SetActive(false);  // its own start-up is not under test here
    preview = &o.AddComponent<SecondScreen>();
    anim->secondScreen = preview;
    preview->description = &WithImage("Description").AddComponent<Text>();
    preview->inRoles = &WithImage("InRoles").AddComponent<Text>();
    preview->play = &WithImage("Play").AddComponent<Button>();
    SceneObject& text = scene().CreateRoot("TextBackground");
    preview->textBackground = &text.AddComponent<Image>();
    // Hidden at first, so the story test can tell when ShowStory brings it up.
    text.SetActive(false);
    anim->storyPrewiew = &scene().CreateRoot("StoryPreview");
  }
  SecondScreen* preview = nullptr;
};

TEST_F(LegacyPreviewAnimations, PreviewFliesInFromTheHighestPointAndHeroesGrowInTurn) {
  Started();
  // The highest point is shared by the second and the last entry, so this also fixes how a tie is
  // settled.
  const std::vector<Vec3> points = {{10, 300, 0}, {20, 900, 0}, {30, 100, 0}, {40, 900, 0}};
  for (Vec3 p : points) {
    SceneObject& o = scene().CreateRoot("Point");
    o.SetPosition(p);
    anim->animPointsCircle.push_back(&o);
  }
  for (int i = 0; i < 5; ++i)
    preview->heros.push_back(&scene().CreateRoot("Hero").AddComponent<Hero>());
  anim->ShowStoryPrewiew();
  EXPECT_EQ(anim->storyPrewiew->Position(), (Vec3{40, 900, 0}));  // of equal heights, the last
  EXPECT_EQ(preview->play->Owner().LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(preview->description->color.a, 0);
  // This comes to 102 steps, about 1.594 s, when hero 3 has begun to grow and hero 4 has not. Four
  // more steps reach about 1.656 s, and hero 4 has started by then.
  Run(1.58f);
  EXPECT_NE(preview->heros[3]->Owner().LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(preview->heros[4]->Owner().LocalScale(), (Vec3{0, 0, 0}));
  Run(0.05f);
  EXPECT_NE(preview->heros[4]->Owner().LocalScale(), (Vec3{0, 0, 0}));
  Run(1);
  EXPECT_EQ(anim->storyPrewiew->Position(), (Vec3{}));
  EXPECT_EQ(anim->closeStory->color.a, 1);
  EXPECT_EQ(preview->heros[4]->Owner().LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(preview->play->Owner().LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_NEAR(preview->play->Owner().LocalEulerAngles().z, 0, 1e-3);
  EXPECT_EQ(preview->inRoles->color.a, 1);
}

TEST_F(LegacyPreviewAnimations, StoryTextShowsAfterTheDelayAndIsOpaqueAtOneAndAQuarterSeconds) {
  Started();
  anim->textCanvasGroup->alpha = 0;
  anim->ShowStory(0.1f);
  // Six steps make about 0.094 s, just short of the 0.1 s delay. The next two bring it to 0.125 s
  // and the background is on.
  Run(0.09f);
  EXPECT_FALSE(preview->textBackground->Owner().ActiveSelf());
  Run(0.03f);
  EXPECT_TRUE(preview->textBackground->Owner().ActiveSelf());
  // About 1.234 s after the call the text is nearly opaque but not quite. Four steps later, at
  // about 1.297 s, it must be exactly 1, so the fade ends in between.
  Run(1.1f);
  EXPECT_GT(anim->textCanvasGroup->alpha, 0.9f);
  EXPECT_LT(anim->textCanvasGroup->alpha, 1);
  Run(0.05f);
  EXPECT_EQ(anim->textCanvasGroup->alpha, 1);
  EXPECT_EQ(anim->closeStory->color.a, 0);

  anim->HideStory();
  Run(0.52f);
  EXPECT_EQ(anim->textCanvasGroup->alpha, 0);
}

TEST_F(LegacyPreviewAnimations, ClosedPreviewIsInactiveAndFullyOpaqueForTheNextOpening) {
  Started();
  // The menu button is made invisible first, so its full alpha at the end shows that closing the
  // preview brought it back.
  anim->InstantFadeOutMenuButton();
  Run(kStep);
  EXPECT_EQ(anim->menuButton->GetComponent<Image>()->color.a, 0);
  LogCapture log;
  anim->HideTalePrewiew();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "HideStory"));
  Run(0.25f);
  EXPECT_GT(anim->talePrewiewCanvasGroup->alpha, 0);
  EXPECT_LT(anim->talePrewiewCanvasGroup->alpha, 1);
  EXPECT_TRUE(anim->talePrewiewCanvasGroup->Owner().ActiveSelf());
  // At half a second the object is switched off and its alpha goes back to 1 in the same go.
  // Otherwise the next opening would show an active but invisible preview.
  Run(0.25f);
  EXPECT_FALSE(anim->talePrewiewCanvasGroup->Owner().ActiveSelf());
  EXPECT_EQ(anim->talePrewiewCanvasGroup->alpha, 1);
  EXPECT_EQ(anim->menuButton->GetComponent<Image>()->color.a, 1);
  // Another half second shows that no leftover fade pulls the restored alpha down again.
  Run(0.5f);
  EXPECT_EQ(anim->talePrewiewCanvasGroup->alpha, 1);
}

}  // namespace
