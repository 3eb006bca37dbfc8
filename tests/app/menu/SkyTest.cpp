/*
 * Steps the menu's sky colouring and its small decorations through hand-timed frames, then
 * compares the resulting colours, positions, scales and fills with values worked out
 * independently. Sky wires a SkyController to images, three palettes and a position source. Show()
 * sets the position and advances one frame, and ExpectBlend() rebuilds the palettes to find what
 * that frame should have painted. The decoration tests build smaller scenes and advance them in
 * the same way, with tolerances wide enough for a frame or two of timing error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/content/IContentValue.h"
#include "app/content/SkyPallet.h"
#include "app/menu/ArrowController.h"
#include "app/menu/CloudMovement.h"
#include "app/menu/DependentColor.h"
#include "app/menu/FollowObject.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/Rotatation.h"
#include "app/menu/ScalePancher.h"
#include "app/menu/SkyController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// A position the test sets by hand.
class SkyTestContent : public Component, public IContentValue {
 public:
  float value = 0;
  float ContentValue() const override { return value; }
};

// Palette p: every slot a colour of its own, so a wrong palette or slot shows.
std::shared_ptr<SkyPallet> Palette(int p) {
  auto pallet = std::make_shared<SkyPallet>();
  for (int k = 0; k < 5; ++k) {
    // Palette 2, slot 3 gives the circle (0.5, 0.3, 0.5, 1) and the cloud (0.3, 0.5, 1, 0.8).
    // Palette and slot trade places between red and green, so a mix-up of the two lists shows as
    // well.
    pallet->CircleColors[k] = Color{p * 0.25f, k * 0.1f, 0.5f, 1};
    pallet->CloudColors[k] = Color{k * 0.1f, p * 0.25f, 1, 0.4f + p * 0.2f};
  }
  return pallet;
}

void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// A sky of five circles and five clouds with three palettes, following a hand-set position.
struct Sky {
  Sky() {
    SceneObject& root = world.ActiveScene().CreateRoot("Sky");
    source = &root.AddComponent<SkyTestContent>();
    // The menu only lends its English position; kept off so it runs nothing of its own.
    SceneObject& menuObject = world.ActiveScene().CreateRoot("Menu");
    menuObject.SetActive(false);
    menu = &menuObject.AddComponent<PlanetUIManager>();
    for (int k = 0; k < 5; ++k) {
      circles.push_back(&root.CreateChild("Circle" + std::to_string(k)).AddComponent<Image>());
      clouds.push_back(&root.CreateChild("Cloud" + std::to_string(k)).AddComponent<Image>());
    }
    sky = &root.AddComponent<SkyController>();
    for (int k = 0; k < 5; ++k) {
      // Assigning by index relies on the controller already having five slots in both lists. It is
      // given the owning objects, not the images, so it has to find each Image itself.
      sky->Circles[k] = &circles[k]->Owner();
      sky->Clouds[k] = &clouds[k]->Owner();
    }
    sky->SkyPallets = {Palette(0), Palette(1), Palette(2)};
    sky->PlanetUIManager = menu;
    sky->contentValueSource = source;
  }
  // The position must be set before the step, because the controller reads it while the frame
  // runs.
  void Show(float value) {
    source->value = value;
    world.Step(1 / 60.0f);
  }
  // t is the share of the second palette: 0 means the first palette unchanged, 1 would mean the
  // second.
  void ExpectBlend(int from, int to, float t) {
    auto a = Palette(from), b = Palette(to);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      ExpectColor(circles[k]->color, Color::Lerp(a->CircleColors[k], b->CircleColors[k], t));
      ExpectColor(clouds[k]->color, Color::Lerp(a->CloudColors[k], b->CloudColors[k], t));
    }
  }

  World world;
  SkyTestContent* source = nullptr;
  PlanetUIManager* menu = nullptr;
  std::vector<Image*> circles, clouds;
  SkyController* sky = nullptr;
};

// Brings an angle into the range from 0 up to, but not including, 360. fmod keeps the sign of its
// input, hence the added turn and the second fmod: -90 becomes 270 and 450 becomes 90.
float Turn(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

}  // namespace

TEST(SkyTest, ColoursBlendBetweenConsecutivePalettesInACycle) {
  struct Case {
    float value;
    int from, to;
    float t;
  };
  // The whole part of the position picks the first palette modulo three and the fraction is the
  // blend: 7.75 gives 7 % 3 = 1, so palettes 1 and 2 at 0.75, while 2.5 wraps from the last
  // palette to the first. Below zero the cycle does not simply continue backwards: -0.5 expects
  // palettes 1 and 2, not 2 and 0.
  for (const Case& c : {Case{0, 0, 1, 0}, Case{0.25f, 0, 1, 0.25f}, Case{2.5f, 2, 0, 0.5f},
                        Case{3, 0, 1, 0}, Case{-0.5f, 1, 2, 0.5f}, Case{7.75f, 1, 2, 0.75f}}) {
    SCOPED_TRACE(c.value);
    // A new sky per case means the first frame has to paint, even at position 0, where the source
    // has not moved from its default.
    Sky s;
    s.Show(c.value);
    EXPECT_FLOAT_EQ(s.sky->CurColor, c.value + 1);
    EXPECT_NEAR(s.sky->lerpNum, c.t, 1e-5f);
    s.ExpectBlend(c.from, c.to, c.t);
  }
}

TEST(SkyTest, RecoloursOnlyWhenThePositionMoves) {
  Sky s;
  s.Show(0.25f);
  const Color marker{0.9f, 0.8f, 0.7f, 0.6f};
  // Painting one circle from outside reveals a rewrite: the marker survives a frame at the same
  // position and disappears once the position changes.
  s.circles[3]->color = marker;
  s.Show(0.25f);
  ExpectColor(s.circles[3]->color, marker);
  s.Show(0.5f);
  s.ExpectBlend(0, 1, 0.5f);
}

TEST(SkyTest, EnglishSkyFollowsTheEnglishCarouselWhateverTheSource) {
  Sky s;
  s.sky->isEng = true;
  s.menu->engContentValue = 0.25f;
  // The source at 2.5 would blend palettes 2 and 0 by half, so the expected result can only come
  // from the menu's value of 0.25.
  s.Show(2.5f);
  s.ExpectBlend(0, 1, 0.25f);
}

TEST(SkyTest, WithoutSourceItLogsEveryFrameAndKeepsItsColours) {
  LogCapture log;
  Sky s;
  s.sky->contentValueSource = nullptr;
  const Color before = s.circles[0]->color;
  s.Show(1.5f);
  s.Show(1.5f);
  EXPECT_EQ(log.Count("content value source is null"), 2);
  ExpectColor(s.circles[0]->color, before);
  // The position of 1.5 was never applied while the source was missing, so restoring the source
  // must paint on the next frame although the value itself has not changed.
  s.sky->contentValueSource = s.source;
  s.Show(1.5f);
  s.ExpectBlend(1, 2, 0.5f);
}

TEST(SkyTest, MissingSlotsAndPalettesAreSkipped) {
  Sky s;
  const Color untouched{0.3f, 0.3f, 0.3f, 0.3f};
  for (Image* i : s.circles) i->color = untouched;
  s.sky->Circles[2] = nullptr;
  auto shortPallet = Palette(1);
  // Slots 3 and 4 now exist in palette 0 but not in palette 1. A circle needs its colour from both
  // palettes, so circle 4 stays as it was, while the full cloud list still reaches cloud 4.
  shortPallet->CircleColors.resize(3);
  s.sky->SkyPallets[1] = shortPallet;
  s.Show(0.5f);  // palette 0 into the short palette 1
  ExpectColor(s.circles[2]->color, untouched);
  ExpectColor(s.circles[4]->color, untouched);
  ExpectColor(s.circles[1]->color,
              Color::Lerp(Palette(0)->CircleColors[1], Palette(1)->CircleColors[1], 0.5f));
  ExpectColor(s.clouds[4]->color,
              Color::Lerp(Palette(0)->CloudColors[4], Palette(1)->CloudColors[4], 0.5f));

  s.sky->SkyPallets.clear();
  s.clouds[0]->color = untouched;
  // The position has to differ from the previous 0.5; otherwise the cloud would stay untouched
  // merely because nothing moved, and the empty palette list would not be exercised.
  s.Show(1.5f);
  ExpectColor(s.clouds[0]->color, untouched);
}

TEST(SkyTest, UpdateColorsCanBeCalledByName) {
  const TypeInfo& t = TypeOf<SkyController>();
  ASSERT_NE(t.FindOperation("UpdateColors"), nullptr);
  EXPECT_EQ(t.FindOperation("UpdateColors")->arg, ArgKind::Float);
  // Lookups go by string, so renaming a registered member fails here even if the code still
  // compiles.
  for (const char* f : {"Circles", "Clouds", "SkyPallets", "CurColor", "PlanetUIManager", "isEng",
                        "lerpNum", "contentValueSource"})
    EXPECT_NE(t.FindField(f), nullptr) << f;
  EXPECT_EQ(SkyController::NumOfCircles, 5);
  EXPECT_EQ(SkyController::NumOfClouds, 5);
}

TEST(SkyDecorationsTest, CloudDriftsThereAndBackAgainAndAgain) {
  UiTestScene ui;
  // The box starts at (7, 7), away from the path, so the drift must place it by From and To rather
  // than by offset.
  SceneObject& cloud = UiTestScene::Box(ui.canvasObject, "Cloud", {7, 7}, {10, 10});
  auto& drift = cloud.AddComponent<CloudMovement>();
  drift.From = {0, 0};
  drift.To = {100, 50};
  drift.Duration = 2;
  float t = 0;
  // Duration covers one way, so a full cycle takes 4 seconds: 5 s and 9 s are one cycle apart and
  // share a position. Time carries over between rows, so they must stay in ascending order.
  for (auto [at, x, y] : {std::tuple{1.0f, 50.0f, 25.0f},
                          {2.0f, 100.0f, 50.0f},
                          {3.0f, 50.0f, 25.0f},
                          {4.0f, 0.0f, 0.0f},
                          {5.0f, 50.0f, 25.0f},
                          {9.0f, 50.0f, 25.0f}}) {
    SCOPED_TRACE(at);
    for (; t < at - 1e-4f; t += 1 / 64.0f) ui.world.Step(1 / 64.0f);
    // At its average speed the cloud moves 100 / 2 / 64, about 0.78 units, per frame horizontally
    // and half that vertically. The tolerances therefore allow about two frames.
    EXPECT_NEAR(cloud.Rect()->anchoredPosition.x, x, 1.6f);
    EXPECT_NEAR(cloud.Rect()->anchoredPosition.y, y, 0.8f);
  }
}

TEST(SkyDecorationsTest, SpinMakesFullTurnsEitherWay) {
  for (bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise);
    World world;
    SceneObject& picture = world.ActiveScene().CreateRoot("Spinner");
    // The expected angles ignore this 45 degree tilt, so the spin has to run from zero and not
    // from the picture's own rotation.
    picture.SetLocalEulerAngles({0, 0, 45});
    auto& spin = picture.AddComponent<Rotatation>();
    spin.Clockwise = clockwise;
    spin.Duration = 4;
    float t = 0;
    for (auto [at, quarter] : {std::pair{1.0f, 1}, {3.0f, 3}, {5.0f, 1}, {6.0f, 2}}) {
      SCOPED_TRACE(at);
      for (; t < at - 1e-4f; t += 1 / 64.0f) world.Step(1 / 64.0f);
      const float expected = Turn((clockwise ? 90.0f : -90.0f) * quarter);
      float off = std::fabs(Turn(picture.EulerAngles().z) - expected);
      // Takes the shorter way round, so that 359 against an expected 0 counts as 1 degree off and
      // not 359.
      off = std::min(off, 360 - off);
      EXPECT_LT(off, 3.0f) << picture.EulerAngles().z;
    }
  }
}

TEST(SkyDecorationsTest, ArrowFillsAndEmptiesOneFixedStepPerFrame) {
  // Two frame lengths with the same expectations prove that the fill advances per frame, not by
  // elapsed time.
  for (float frame : {1 / 60.0f, 1 / 20.0f}) {
    SCOPED_TRACE(frame);
    World world;
    SceneObject& o = world.ActiveScene().CreateRoot("Arrow");
    auto& image = o.AddComponent<Image>();
    image.type = Image::Type::Filled;
    image.fillClockwise = false;
    o.AddComponent<ArrowController>().img = &image;
    std::vector<float> fills;
    std::vector<bool> clockwise;
    for (int i = 0; i < 130; ++i) {
      world.Step(frame);
      fills.push_back(image.fillAmount);
      clockwise.push_back(image.fillClockwise);
    }
    EXPECT_NEAR(fills[9], 10 * Time::FixedDeltaTime(), 1e-5f);
    // The search wants exactly 1, so the fill must be clamped and not just come near. If it never
    // gets there the index is 130, and the assertion ends the test before the index is used.
    const auto top = std::find(fills.begin(), fills.end(), 1.0f) - fills.begin();
    ASSERT_LT(top, 60);
    EXPECT_GE(top, 48);
    EXPECT_FALSE(clockwise[top - 1]);
    // The direction flips in the very frame that reaches the end, not one frame later.
    EXPECT_TRUE(clockwise[top]);
    const auto bottom = std::find(fills.begin() + top, fills.end(), 0.0f) - fills.begin();
    ASSERT_LT(bottom, 130);
    EXPECT_GE(bottom - top, 49);
    EXPECT_TRUE(clockwise[bottom - 1]);
    EXPECT_FALSE(clockwise[bottom]);
    EXPECT_NEAR(fills[bottom + 1], Time::FixedDeltaTime(), 1e-5f);
    for (std::size_t i = 1; i < fills.size(); ++i) {
      EXPECT_GE(fills[i], 0);
      EXPECT_LE(fills[i], 1);
      EXPECT_LE(std::fabs(fills[i] - fills[i - 1]), Time::FixedDeltaTime() + 1e-5f);
    }
  }
}

TEST(SkyDecorationsTest, DependentButtonTakesTheColourAndIsPressableFromHalfAlpha) {
  struct Case {
    float alpha;
    bool pressable;
  };
  for (const Case& c : {Case{0, false}, Case{0.49f, false}, Case{0.5f, true}, Case{1, true}}) {
    SCOPED_TRACE(c.alpha);
    World world;
    auto& source = world.ActiveScene().CreateRoot("Source").AddComponent<Image>();
    source.color = {0.2f, 0.4f, 0.6f, c.alpha};
    SceneObject& o = world.ActiveScene().CreateRoot("Dependent");
    auto& image = o.AddComponent<Image>();
    auto& button = o.AddComponent<Button>();
    // Starts at the opposite of the expected value, so a component that never touches the button
    // fails in both directions.
    button.interactable = !c.pressable;
    o.AddComponent<DependentColor>().imageToPickColor = &source;
    world.Step(1 / 60.0f);
    ExpectColor(image.color, source.color);
    EXPECT_EQ(button.interactable, c.pressable);
  }
}

TEST(SkyDecorationsTest, FollowerSticksToTheTargetsWorldPosition) {
  World world;
  SceneObject& holder = world.ActiveScene().CreateRoot("Holder");
  // The holder's offset and scale make local and world positions differ: the target's local (-20,
  // 0) becomes 100 - 2 * 20 = 60 and 50 in the world.
  holder.SetLocalPosition({100, 50, 0});
  holder.SetLocalScale({2, 2, 2});
  SceneObject& target = holder.CreateChild("Target");
  target.SetLocalPosition({5, 5, 0});
  SceneObject& follower = world.ActiveScene().CreateRoot("Follower");
  follower.AddComponent<FollowObject>().ObjectToFolow = &target;
  world.Step(1 / 60.0f);
  EXPECT_EQ(follower.Position(), target.Position());
  target.SetLocalPosition({-20, 0, 0});
  world.Step(1 / 60.0f);
  EXPECT_EQ(follower.Position(), (Vec3{60, 50, 0}));
}

TEST(SkyDecorationsTest, SecondPressCutsTheBounceOffAndStartsAgainFromRest) {
  World world;
  SceneObject& o = world.ActiveScene().CreateRoot("Bouncy");
  o.SetLocalScale({2, 2, 2});
  auto& button = o.AddComponent<Button>();
  o.AddComponent<ScalePancher>();
  auto record = [&](int frames) {
    std::vector<Vec3> scales;
    for (int i = 0; i < frames; ++i) {
      world.Step(1 / 60.0f);
      scales.push_back(o.LocalScale());
    }
    return scales;
  };
  // No frame has run yet, so the bounce must already be hooked to the button when the component is
  // added.
  button.Press();
  const std::size_t oneBounce = Tweens::Manager().ActiveCount();
  const std::vector<Vec3> fresh = record(30);
  float swing = 0;
  for (Vec3 v : fresh) swing = std::max(swing, std::fabs(v.x - 2));
  EXPECT_GT(swing, 0.2f);
  // Half a second is enough for the bounce to end, and it must end exactly on the original scale,
  // or repeated presses would slowly change the size.
  EXPECT_EQ(fresh.back(), (Vec3{2, 2, 2}));
  button.Press();
  // Six frames leave the object in mid-bounce. Had the next press taken that scale as its rest
  // scale, the samples recorded afterwards would differ from the first run.
  record(6);
  EXPECT_NE(o.LocalScale(), (Vec3{2, 2, 2}));
  button.Press();
  EXPECT_EQ(Tweens::Manager().ActiveCount(), oneBounce);  // the cut-off bounce is gone
  const std::vector<Vec3> again = record(30);
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(again[i].x, fresh[i].x, 1e-4f);
    EXPECT_NEAR(again[i].z, fresh[i].z, 1e-4f);
  }
}

TEST(SkyDecorationsTest, SwitchedOffPancherDoesNotBounce) {
  World world;
  SceneObject& o = world.ActiveScene().CreateRoot("Bouncy");
  auto& pancher = o.AddComponent<ScalePancher>();
  o.SetActive(false);
  // Calls the method directly, since the point is the guard inside it and not the button.
  pancher.Punch();
  EXPECT_FALSE(Tweens::IsTweening(o.Handle()));
  EXPECT_NE(TypeOf<ScalePancher>().FindOperation("Punch"), nullptr);
}
