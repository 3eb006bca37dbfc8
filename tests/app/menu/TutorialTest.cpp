/*
 * Plays the looping hand hint against a hand-stepped clock and checks its phases, its restart, its
 * stop and the carousel positions that dismiss it. Hint builds the scene with the holder hidden;
 * ShowTutorial() then reveals it and starts the cycle, and Run() advances time in 60ths of a
 * second. The count of running routines serves throughout as the proof that cycles neither pile up
 * nor linger.
 */
#include "app/menu/Tutorial.h"

#include <gtest/gtest.h>

#include "app/menu/PlanetUIManager.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

// A hidden hint under its holder, starting at (0, 0) and gliding to (100, 50).
struct Hint {
  Hint() {
    SceneObject& menuObject = world.ActiveScene().CreateRoot("Menu");
    menuObject.SetActive(false);  // only its carousel positions are read
    menu = &menuObject.AddComponent<PlanetUIManager>();
    SceneObject& points = world.ActiveScene().CreateRoot("Points");
    SceneObject& start = points.CreateChild("Start");
    SceneObject& end = points.CreateChild("End");
    end.SetLocalPosition({100, 50, 0});
    holder.SetActive(false);
    group = &holder.AddComponent<CanvasGroup>();
    tutorial = &hint.AddComponent<Tutorial>();
    tutorial->canvasGroup = group;
    tutorial->startPos = &start;
    tutorial->moveToTransform = &end;
    tutorial->planetUIManager = menu;
    // Away from the start point, so a test can tell that ShowTutorial() itself moves the hint
    // there.
    hint.SetLocalPosition({-40, -40, 0});
  }
  void Run(float seconds) {
    // The small margin absorbs rounding in the summed time, which could otherwise add one frame
    // too many.
    for (float t = 0; t < seconds - 1e-4f; t += 1 / 60.0f) world.Step(1 / 60.0f);
  }

  // Must be declared before holder and hint, whose initialisers create objects in it.
  World world;
  PlanetUIManager* menu = nullptr;
  SceneObject& holder = world.ActiveScene().CreateRoot("Hint");
  SceneObject& hint = holder.CreateChild("Hand");
  CanvasGroup* group = nullptr;
  Tutorial* tutorial = nullptr;
};

}  // namespace

TEST(TutorialTest, HintShrinksWhileFadingInGlidesWaitsAndStartsOver) {
  Hint h;
  h.world.Step(1 / 60.0f);
  h.tutorial->ShowTutorial();
  EXPECT_TRUE(h.holder.ActiveSelf());
  EXPECT_EQ(h.hint.Position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(h.hint.LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_LT(h.group->alpha, 0.05f);  // almost transparent at once

  h.Run(0.5f);
  EXPECT_NEAR(h.group->alpha, 0.5f, 0.05f);
  // The shrink runs ahead of the fade: an even change from 1 to 0.5 over the same second would
  // still be at 0.75 here.
  EXPECT_LT(h.hint.LocalScale().x, 0.6f);
  EXPECT_GT(h.hint.LocalScale().x, 0.5f);
  EXPECT_EQ(h.hint.Position(), (Vec3{0, 0, 0}));

  h.Run(0.6f);  // faded in; the glide has begun
  EXPECT_GE(h.group->alpha, 1.0f);
  EXPECT_NEAR(h.hint.LocalScale().x, 0.5f, 1e-3f);
  EXPECT_GT(h.hint.Position().x, 0);

  h.Run(0.95f);  // 2.05 s: arrived, waiting
  EXPECT_NEAR(h.hint.Position().x, 100, 0.5f);
  EXPECT_NEAR(h.hint.Position().y, 50, 0.5f);

  h.Run(0.3f);  // 2.35 s: the next cycle, from the start point again
  EXPECT_EQ(h.hint.Position(), (Vec3{0, 0, 0}));
  EXPECT_GT(h.hint.LocalScale().x, 0.6f);
  EXPECT_LT(h.group->alpha, 0.3f);
  // The loop goes round inside the same routine instead of starting another one each cycle.
  EXPECT_EQ(h.world.Routines().Count(), 1u);
}

TEST(TutorialTest, ShowingAgainRestartsTheOneCycleFromTheStart) {
  Hint h;
  h.world.Step(1 / 60.0f);
  h.tutorial->ShowTutorial();
  // Stops in mid-glide, so there is a running movement for the restart to cancel.
  h.Run(1.5f);
  h.tutorial->ShowTutorial();
  h.tutorial->ShowTutorial();
  EXPECT_EQ(h.hint.Position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(h.hint.LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(h.world.Routines().Count(), 1u);
  h.Run(0.5f);  // the stopped glide moves it no more
  EXPECT_EQ(h.hint.Position(), (Vec3{0, 0, 0}));
  EXPECT_NEAR(h.group->alpha, 0.5f, 0.05f);
}

TEST(TutorialTest, TurningEitherCarouselPastTheMarkHidesTheHint) {
  struct Case {
    float ru, en;
    bool hidden;
  };
  // The mark is exclusive: 0.8 on both carousels keeps the hint, and 0.81 on either one is enough
  // to hide it.
  for (const Case& c : {Case{0.8f, 0.8f, false}, Case{0.81f, 0, true}, Case{0, 0.81f, true}}) {
    SCOPED_TRACE(testing::Message() << c.ru << " " << c.en);
    Hint h;
    h.world.Step(1 / 60.0f);
    h.menu->contentValue = c.ru;
    h.menu->engContentValue = c.en;
    h.tutorial->ShowTutorial();
    h.world.Step(1 / 60.0f);
    EXPECT_EQ(h.holder.ActiveSelf(), !c.hidden);
    // Longer than a full cycle, so the visible hint must survive its own restart and the hidden
    // one must not come back with a new cycle.
    h.Run(3.0f);
    EXPECT_EQ(h.holder.ActiveSelf(), !c.hidden);
    EXPECT_EQ(h.world.Routines().Count(), c.hidden ? 0u : 1u);
  }
}

TEST(TutorialTest, StopHidesAndHaltsTheCycle) {
  Hint h;
  h.world.Step(1 / 60.0f);
  h.tutorial->ShowTutorial();
  // The glide starts after about one second, so the hint is on the move when it is stopped.
  h.Run(1.3f);
  h.tutorial->StopTutorial();
  EXPECT_FALSE(h.holder.ActiveSelf());
  const Vec3 where = h.hint.Position();
  h.holder.SetActive(true);  // shown by other means: nothing runs on
  h.Run(1.0f);
  EXPECT_EQ(h.hint.Position(), where);
  EXPECT_EQ(h.world.Routines().Count(), 0u);
  for (const char* op : {"ShowTutorial", "StopTutorial"})
    EXPECT_NE(TypeOf<Tutorial>().FindOperation(op), nullptr) << op;
}
