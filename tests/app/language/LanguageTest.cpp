/*
 * Covers language choice: the controller that switches and reloads the scene, the panel that
 * offers the choice, the button picture and the button's press animation. Time moves only through
 * Steps, a tenth of a second each, and checks on both sides of a moment pin down when something
 * happens. The current language and LanguageIsSelected are static and survive a world, so the base
 * fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/language/LanguageButton.h"
#include "app/language/LanguageButtonAnimation.h"
#include "app/language/LanguageController.h"
#include "app/language/LanguagePanel.h"
#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/Image.h"
#include "tests/engine/scene/TempPack.h"

using namespace engine;

namespace {

constexpr float kStep = 0.1f;

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    LocalizationManager::SetCurrentLanguage("Russian");
    LanguageController::LanguageIsSelected = false;
  }
  ~LanguageTest() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    LanguageController::LanguageIsSelected = false;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  World world;
  LogCapture log;
};

class LanguageSwitchTest : public LanguageTest {
 protected:
  // A reload needs a project with a real scene to load again, so a one-object scene is written to
  // a temporary pack. EXPECT is used because gtest's ASSERT macros cannot return from a
  // constructor.
  LanguageSwitchTest() {
    pack.Write("project.json", R"({"scenes": ["scenes/lang.scene.json"]})");
    pack.Write(
        "scenes/lang.scene.json",
        R"({"objects": [{"name": "Controller", "components": [{"type": "LanguageController"}]}]})");
    Scenes::UseProject(Project::Load(pack.Dir()), pack.Dir());
    EXPECT_TRUE(Scenes::LoadNow("lang"));
    controller = World::FindFirst<LanguageController>();
  }
  TempPack pack;
  // A Ref turns empty when its component is destroyed, which is how the tests detect that the
  // scene was reloaded.
  Ref<LanguageController> controller;
};

TEST_F(LanguageSwitchTest, SwitchesToTheOtherLanguageAfterAPauseAndReloads) {
  struct Case {
    const char* start;
    const char* asked;
    const char* result;
  };
  // An empty request means "the other language", so Russian becomes English in the third case.
  for (const Case c : {Case{"Russian", "English", "English"}, Case{"English", "Russian", "Russian"},
                       Case{"Russian", "", "English"}}) {
    SCOPED_TRACE(std::string(c.start) + " asked " + c.asked);
    // The previous case left the flag true, so without this reset the later check would pass by
    // itself.
    LanguageController::LanguageIsSelected = false;
    LocalizationManager::SetCurrentLanguage(c.start);
    // The previous case's reload destroyed the old controller, so each case has to find the new
    // one.
    controller = World::FindFirst<LanguageController>();
    ASSERT_TRUE(controller);
    controller->ChangeLanguageTo(c.asked);
    // After 0.4 s nothing has changed yet; after 0.6 s the language is switched and the old
    // controller is gone. The pause therefore ends between those two moments.
    Steps(4);
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), c.start);
    EXPECT_TRUE(controller);
    Steps(2);
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), c.result);
    EXPECT_TRUE(LanguageController::LanguageIsSelected);
    EXPECT_FALSE(controller) << "the scene was not reloaded";
    EXPECT_NE(World::FindFirst<LanguageController>(), nullptr);
  }
}

TEST_F(LanguageSwitchTest, AskingForTheCurrentLanguageChangesNothing) {
  controller->ChangeLanguageTo("Russian");
  // A full second is well past the switching pause, so a delayed change would have shown up by
  // now.
  Steps(10);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Russian");
  EXPECT_FALSE(LanguageController::LanguageIsSelected);
  EXPECT_TRUE(controller);
}

class LanguagePanelTest : public LanguageTest {
 protected:
  LanguagePanelTest() {
    SceneObject& lock = world.ActiveScene().CreateRoot("Lock");
    lockImage = &lock.AddComponent<Image>();
    lock.SetActive(false);
    SceneObject& p = world.ActiveScene().CreateRoot("Panel");
    // A height that Show never uses, so a panel still at 200 was never told to appear.
    p.EnsureRect().anchoredPosition = {0, 200};
    panelImage = &p.AddComponent<Image>();
    panel = &p.AddComponent<LanguagePanel>();
    panel->lockScreen = &lock;
    controller = &world.ActiveScene().CreateRoot("Controller").AddComponent<LanguageController>();
    controller->languagePanel = panel;
  }
  SceneObject& Lock() { return lockImage->Owner(); }
  Vec2 Position() { return panel->Owner().Rect()->anchoredPosition; }

  Image* lockImage = nullptr;
  Image* panelImage = nullptr;
  LanguagePanel* panel = nullptr;
  LanguageController* controller = nullptr;
};

TEST_F(LanguagePanelTest, ShowSlidesInOverDimmedScreenAndHideSlidesOut) {
  controller->ShowPanelIfLanguageWasNotSelected();
  EXPECT_TRUE(Lock().ActiveSelf());
  // Show puts the panel at its starting pose at once, before any frame: below its target,
  // transparent and slightly stretched.
  EXPECT_FLOAT_EQ(Position().y, -535.1f);
  EXPECT_FLOAT_EQ(panelImage->color.a, 0);
  EXPECT_FLOAT_EQ(panel->Owner().LocalScale().y, 1.05f);
  // In 0.6 s the panel has risen by 500, from -535.1 to -35.1. The stretch takes longer to settle
  // and is checked at 1.2 s.
  Steps(6);
  EXPECT_NEAR(Position().y, -35.1f, 1e-3);
  EXPECT_FLOAT_EQ(panelImage->color.a, 1);
  EXPECT_NEAR(lockImage->color.a, 0.6f, 1e-5);
  Steps(6);
  EXPECT_FLOAT_EQ(panel->Owner().LocalScale().y, 1);

  panel->Hide();
  // The overlay must stay active while it fades, so it is still on at 0.4 s and off at 0.6 s. The
  // panel's own object is never switched off, only moved away and made transparent.
  Steps(4);
  EXPECT_TRUE(Lock().ActiveSelf());
  Steps(2);
  EXPECT_FALSE(Lock().ActiveSelf());
  EXPECT_TRUE(panel->Owner().ActiveSelf());
  EXPECT_NEAR(Position().y, -535.1f, 1e-3);
  EXPECT_FLOAT_EQ(panelImage->color.a, 0);
  EXPECT_FLOAT_EQ(lockImage->color.a, 0);

  // A second opening starts from the same pose as the first.
  panel->Show();
  EXPECT_FLOAT_EQ(Position().y, -535.1f);
  EXPECT_FLOAT_EQ(panelImage->color.a, 0);
}

TEST_F(LanguagePanelTest, ShowRightAfterHideKeepsTheOverlay) {
  panel->Show();
  Steps(12);
  panel->Hide();
  // Show comes 0.2 s into the hiding, before the overlay would be switched off. The ten steps that
  // follow run past that moment, so a leftover switch-off from Hide would be caught.
  Steps(2);
  panel->Show();
  Steps(10);
  EXPECT_TRUE(Lock().ActiveSelf());
  EXPECT_NEAR(lockImage->color.a, 0.6f, 1e-5);
}

TEST_F(LanguagePanelTest, NoPanelOnceALanguageWasSelected) {
  LanguageController::LanguageIsSelected = true;
  controller->ShowPanelIfLanguageWasNotSelected();
  Steps(6);
  EXPECT_FALSE(Lock().ActiveSelf());
  EXPECT_FLOAT_EQ(Position().y, 200);
}

TEST_F(LanguageTest, ButtonShowsThePictureOfTheCurrentLanguage) {
  auto eng = std::make_shared<Picture>();
  auto rus = std::make_shared<Picture>();
  auto other = std::make_shared<Picture>();
  const std::pair<const char*, std::shared_ptr<const Picture>> cases[] = {
      {"Russian", rus}, {"English", eng}, {"German", other}};
  for (const auto& [language, shown] : cases) {
    SCOPED_TRACE(language);
    // A fresh world for each case gives a new button that starts up under that language.
    World local;
    LocalizationManager::SetCurrentLanguage(language);
    SceneObject& b = local.ActiveScene().CreateRoot("Button");
    Image& image = b.AddComponent<Image>();
    // The starting picture differs from both flags, so the German case can show that an unknown
    // language leaves it untouched.
    image.sprite = other;
    LanguageButton& button = b.AddComponent<LanguageButton>();
    button.Eng = eng;
    button.Rus = rus;
    local.Step(kStep);
    EXPECT_EQ(image.sprite, shown);
  }
}

TEST_F(LanguageTest, ButtonEventFollowsTheReleaseAnimation) {
  SceneObject& b = world.ActiveScene().CreateRoot("Button");
  auto& anim = b.AddComponent<LanguageButtonAnimation>();
  int ended = 0;
  anim.UpAnimationEnded.AddListener([&] { ++ended; });
  EXPECT_TRUE(anim.HandlesPointerEvent(PointerEventType::PointerDown));
  EXPECT_TRUE(anim.HandlesPointerEvent(PointerEventType::PointerUp));

  anim.StartDownAnimation();
  Steps(5);
  EXPECT_NEAR(b.LocalScale().x, 0.8f, 1e-5);
  EXPECT_EQ(ended, 0);
  anim.StartUpAnimation();
  // The release swings past full size before it settles, so the scale is above 1 at 0.3 s. The
  // event waits for the end of the movement, which is reached by 0.5 s.
  Steps(3);
  EXPECT_GT(b.LocalScale().x, 1);
  EXPECT_EQ(ended, 0);
  Steps(2);
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(b.LocalScale().x, 1);

  // A press during the release animation cancels its event.
  anim.StartUpAnimation();
  Steps(2);
  anim.StartDownAnimation();
  // Counted from the release, 0.7 s have gone by, past the 0.5 s at which it would have ended, and
  // the count is still 1.
  Steps(5);
  EXPECT_EQ(ended, 1);
}

}  // namespace
