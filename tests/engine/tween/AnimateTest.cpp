/*
 * Exercises the tween calls that take their settings as named arguments, on a scene object stepped
 * through a World in eighths of a second. A test starts a tween with a call on Animate, runs a
 * number of frames, then compares the transform, an alpha or a called operation with the value
 * worked out for that time. The settings arrive by name and loosely typed, so mistakes are checked
 * through a LogCapture that has to exist before the faulty call. The later tests treat a running
 * tween as a component on its object, which can be counted, found, destroyed or stopped.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/Animate.h"
#include "engine/tween/IAlphaTarget.h"

using namespace engine;

namespace {

constexpr float kStep = 0.125f;

// Stands in for a visible widget: FadeFrom reaches it through IAlphaTarget, so the test needs no
// real graphics component.
class Paper : public Component, public IAlphaTarget {
 public:
  float alpha = 1;
  float Alpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

class Wick : public Component {
 public:
  // Starts at -1, a value the 0 to 10 ramp does not produce, so an operation that was not called
  // can be told from one called with 0.
  float level = -1;
  int calls = 0;
  void SetLevel(float v) {
    level = v;
    ++calls;
  }
  // ValueTo finds the method by the string registered here, so this name and the one given as
  // "onupdate" must match.
  static void Describe(TypeBuilder<Wick>& t) { t.Operation("SetLevel", &Wick::SetLevel); }
};
ENGINE_REGISTER_TYPE(Wick);

class AnimateTest : public ::testing::Test {
 protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  World world;
  SceneObject& planet = world.ActiveScene().CreateRoot("Planet");
};

TEST_F(AnimateTest, NamesIgnoreCaseAndNumbersMayBeIntFloatOrDouble) {
  const Args tables[] = {
      Hash("x", 2, "time", 1, "easetype", "linear"),
      Args{{"X", 2.0}, {"Time", 1.0f}, {"EaseType", "Linear"}},
      Args{{"x", 2.0f}, {"TIME", 1.0}, {"easeType", Ease::Linear}},
  };
  for (const Args& args : tables) {
    // A fresh capture for each table, so the empty log at the end shows that none of its spellings
    // or number types drew a warning.
    LogCapture log;
    // The planet is shared by the passes; without this reset the second would start at x 2 and
    // miss the halfway value of 1.
    planet.SetPosition({0, 5, 0});
    Animate::MoveTo(planet, args);
    Run(4);
    EXPECT_FLOAT_EQ(planet.Position().x, 1);
    EXPECT_EQ(planet.Position().y, 5);  // axes not named keep their value
    Run(4);
    EXPECT_EQ(planet.Position(), (Vec3{2, 5, 0}));
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(AnimateTest, UnknownNamesAndWrongTypesWarnAndTheRestRuns) {
  LogCapture log;
  Animate::MoveTo(planet, Hash("y", 3, "tiem", 0.25, "z", "far", "easetype", "easeSideways"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "older tween MoveTo on 'Planet': unknown argument 'tiem'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "argument 'z' should be a number, not a string"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown ease 'easeSideways'"));
  // The misspelt time is dropped, so the tween lasts 1 s and four frames are half of it. The
  // default ease gives 1 - 2^-5 = 0.96875 there.
  Run(4);  // the default second, eased out exponentially
  EXPECT_FLOAT_EQ(planet.Position().y, 3 * 0.96875f);
  Run(4);
  EXPECT_EQ(planet.Position(), (Vec3{0, 3, 0}));
}

TEST_F(AnimateTest, FromOperationsJumpAtOnceAndPlayBack) {
  planet.SetLocalPosition({1, 1, 0});
  planet.SetLocalScale({2, 2, 2});
  planet.SetLocalEulerAngles({0, 0, 30});
  // The alpha target sits on a child, so the fade started on the planet has to look below it.
  Paper& paper = planet.CreateChild("Sheet").AddComponent<Paper>();
  Animate::MoveFrom(planet, Hash("position", Vec3{4, 4, 0}, "time", 0.5, "easetype", "spring"));
  Animate::ScaleFrom(planet, Hash("x", 0, "time", 0.5));
  Animate::RotateFrom(planet, Hash("z", 90, "time", 0.5, "islocal", true));
  Animate::FadeFrom(planet, Hash("alpha", 0.25, "time", 0.5));
  // No frame has run yet: the start values are in place when the calls return. ScaleFrom named x
  // alone, so y and z stay at 2.
  EXPECT_EQ(planet.LocalPosition(), (Vec3{4, 4, 0}));
  EXPECT_EQ(planet.LocalScale(), (Vec3{0, 2, 2}));
  EXPECT_NEAR(planet.LocalEulerAngles().z, 90, 1e-3f);
  EXPECT_EQ(paper.alpha, 0.25f);
  Run(4);
  EXPECT_EQ(planet.LocalPosition(), (Vec3{1, 1, 0}));
  EXPECT_EQ(planet.LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_NEAR(planet.LocalEulerAngles().z, 30, 1e-3f);
  EXPECT_EQ(paper.alpha, 1);
}

TEST_F(AnimateTest, ValueToCallsTheNamedOperation) {
  SceneObject& lamp = world.ActiveScene().CreateRoot("Lamp");
  Wick& wick = lamp.AddComponent<Wick>();
  Animate::ValueTo(planet, Args{{"from", 0},
                                {"to", 10},
                                {"time", 0.5},
                                {"onupdate", "SetLevel"},
                                {"onupdatetarget", lamp},
                                {"easetype", "linear"}});
  // Two frames are 0.25 s of 0.5 s, half of the way from 0 to 10.
  Run(2);
  EXPECT_FLOAT_EQ(wick.level, 5);
  Run(2);
  EXPECT_EQ(wick.level, 10);
  EXPECT_EQ(wick.calls, 4);

  LogCapture log;
  Animate::ValueTo(planet, Hash("from", 0, "to", 1, "onupdate", "Snuff", "onupdatetarget", lamp));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no component of 'Lamp' has an operation 'Snuff'"));
}

TEST_F(AnimateTest, TheRunnerIsAComponentThatLeavesWhenDone) {
  Animate::ScaleTo(planet, Vec3{3, 3, 3}, 0.5f);
  Animate::PunchRotation(planet, Vec3{0, 0, 20}, 0.5f);
  // Two tweens on one object make two runners; the lookup for a single one gives the ScaleTo that
  // was started first.
  EXPECT_EQ(planet.GetComponents<AnimateRunner>().size(), 2u);
  EXPECT_EQ(planet.GetComponent<AnimateRunner>()->Operation(), "ScaleTo");
  Run(4);
  EXPECT_EQ(planet.GetComponent<AnimateRunner>(), nullptr);
  EXPECT_EQ(planet.LocalScale(), (Vec3{3, 3, 3}));
  EXPECT_NEAR(planet.LocalEulerAngles().z, 0, 1e-4f);  // the punch rang down to the start
}

TEST_F(AnimateTest, DestroyingTheRunnerOrStoppingTheObjectStopsWhereItIs) {
  Animate::MoveTo(planet, Hash("x", 8, "time", 1, "easetype", "linear"));
  Run(2);
  World::Destroy(*planet.GetComponent<AnimateRunner>());
  Run(1);  // destroyed at the end of this frame, like any component
  // Read after the frame that removes the runner, since the destruction is deferred and that frame
  // may still move the planet.
  const float x = planet.Position().x;
  Run(4);
  EXPECT_EQ(planet.Position().x, x);
  EXPECT_LT(x, 8);

  SceneObject& moon = planet.CreateChild("Moon");
  Animate::FadeTo(planet, 0, 1);
  Animate::PunchScale(moon, Hash("amount", Vec3{1, 1, 1}, "time", 1));
  Run(1);
  // The count takes in the child because of the true: one runner on the planet and one on the
  // moon.
  EXPECT_EQ(Animate::Stop(planet, true), 2);
  Run(1);
  EXPECT_EQ(planet.GetComponent<AnimateRunner>(), nullptr);
  EXPECT_EQ(moon.GetComponent<AnimateRunner>(), nullptr);
}

}  // namespace
