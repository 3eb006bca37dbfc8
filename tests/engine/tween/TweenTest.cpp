/*
 * Covers the tween engine from the ease curves up to whole tweens on floats, scene objects and
 * values behind getters and setters. The fixture takes the TweenManager of its own World and
 * usually updates it by hand, so time moves by known amounts. Tests that depend on the time scale
 * or on the phase in which tweens run step the World instead. A tween is set up through a chained
 * handle, does nothing until the next update unless From is used, and leaves the manager when it
 * completes, is killed or loses its target. The callbacks and the active count are used to check
 * which of these happened.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Steps of 1/8 s add up exactly, so the frame a tween ends in is never in doubt.
constexpr float kStep = 0.125f;

class TweenTest : public ::testing::Test {
 protected:
  void Run(int frames, float dt = kStep) {
    // The two arguments are equal, so tweens on game time and on real time advance alike here.
    for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
  }
  World world;
  TweenManager& tweens = TweenManager::Of(world);
  SceneObject& obj = world.ActiveScene().CreateRoot("Lantern");
};

struct EasePoint {
  Ease ease;
  float t, expected;
};

TEST(EaseTest, KnownPoints) {
  // Worked from the formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and OutExpo at 0.5 is 1 -
  // 2^-5 = 0.96875. The In and Out forms mirror each other, so InBounce is 1 - 0.765625 =
  // 0.234375.
  const EasePoint points[] = {
      {Ease::Linear, 0.5f, 0.5f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutCirc, 0.5f, 0.86602540f},  {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InOutBack, 0.5f, 0.5f},       {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const auto& p : points)
    EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-5f) << static_cast<int>(p.ease);

  const EnumInfo* names = TypeRegistry::FindEnum(typeid(Ease));
  ASSERT_NE(names, nullptr);
  // Walks the enum by number, so InOutBounce has to stay the last ease and the values must have no
  // gaps; one added after it would go unchecked.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const auto ease = static_cast<Ease>(e);
    // Compared without a tolerance. A bare exponential such as 2^(10 * (t - 1)) is about 0.001 at
    // 0, so such curves need their ends pinned.
    EXPECT_EQ(EaseValue(ease, 0), 0.0f);
    EXPECT_EQ(EaseValue(ease, 1), 1.0f);
    EXPECT_NE(names->NameOf(e), nullptr) << e;
  }
  // Scene data and arguments can name an ease by text, so the lookup must also work from name to
  // value.
  EXPECT_EQ(*names->ValueOf("OutBack"), static_cast<std::int64_t>(Ease::OutBack));
}

TEST(EaseTest, BackOvershootsByTenPercent) {
  float most = 0, least = 0;
  for (int i = 0; i <= 10000; ++i) {
    // The peak lies somewhere inside the curve, so it is searched for in steps of 1/10000, fine
    // enough for the tolerance of 0.001.
    most = std::max(most, EaseValue(Ease::OutBack, i / 10000.0f));
    least = std::min(least, EaseValue(Ease::InBack, i / 10000.0f));
  }
  // The overshoot 1.70158 is the one that swings 10% past the end.
  EXPECT_NEAR(most, 1.1f, 1e-3f);
  EXPECT_NEAR(least, -0.1f, 1e-3f);
}

TEST_F(TweenTest, StartsNextUpdateEasesOutQuadAndEndsExactly) {
  float v = 2;
  bool completed = false;
  // The tween writes to v by reference, so v has to live for as long as the tween is updated.
  Tween t = Tweens::To(v, 10, 1).OnComplete([&] { completed = true; });
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(v, 2);  // nothing before the next update
  Run(4);
  EXPECT_FLOAT_EQ(v, 2 + 8 * 0.75f);  // OutQuad by default
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
  Run(4);
  EXPECT_EQ(v, 10);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(t.IsActive());
  // After completion the handle refers to nothing, and a whole chain of calls on it must still be
  // harmless.
  t.SetDelay(3).SetEase(Ease::Linear).Kill();  // a dead handle shrugs
}

TEST_F(TweenTest, ZeroDurationCompletesAtNextUpdate) {
  float v = 0;
  int completed = 0;
  Tweens::To(v, 5, 0).OnComplete([&] { ++completed; });
  // Even an update of no length is enough: the end value and a single completion do not wait for
  // time to pass.
  Run(1, 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItPasses) {
  obj.SetLocalPosition({1, 0, 0});
  Tween t = Tweens::LocalMoveX(obj, 3, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  Run(2);
  // Comes 0.25 s into the delay of 0.5 s. The start is read when the delay is over, so the move
  // goes from 2 to 3 and is at 2.5 halfway.
  obj.SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  Run(2 + 4);
  EXPECT_FLOAT_EQ(obj.LocalPosition().x, 2.5f);
  Run(4);
  EXPECT_EQ(obj.LocalPosition().x, 3);
  EXPECT_FALSE(t.IsActive());
}

struct LoopCase {
  LoopType type;
  int loops;
  float atOneAndHalf, atEnd;
};

TEST_F(TweenTest, LoopsEndWhereTheyShould) {
  // At 1.5 s the second loop is half done: Restart is at 0.5 going up, Yoyo at 0.5 going down, and
  // Incremental adds the finished loop to reach 1.5. Yoyo ends at 0 after an even number of loops
  // and at 1 after an odd one.
  const LoopCase cases[] = {
      {LoopType::Restart, 2, 0.5f, 1},
      {LoopType::Yoyo, 2, 0.5f, 0},
      {LoopType::Yoyo, 3, 0.5f, 1},
      {LoopType::Incremental, 3, 1.5f, 3},
  };
  for (const auto& c : cases) {
    float v = 0;
    Tweens::To(v, 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Run(12);
    EXPECT_FLOAT_EQ(v, c.atOneAndHalf) << static_cast<int>(c.type) << " x" << c.loops;
    // With the 12 frames before, this runs past the end of each case. The tween must be over
    // before v goes out of scope at the end of the pass.
    Run(8 * c.loops);
    EXPECT_FLOAT_EQ(v, c.atEnd) << static_cast<int>(c.type) << " x" << c.loops;
  }
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilKilled) {
  float v = 0;
  Tween t = Tweens::To(v, 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Run(8 * 10 + 6);  // 21.5 half-second loops: half-way back
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FLOAT_EQ(v, 0.5f);
  t.Pause();
  Run(1);
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  // One frame is a quarter of a 0.5 s loop, so v falls from 0.5 to 0.25; the paused frame left no
  // time to catch up.
  Run(1);
  EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenTest, KillLeavesTheValueAndSkipsOnComplete) {
  float v = 0;
  std::vector<std::string> calls;
  Tween t = Tweens::To(v, 8, 1).SetEase(Ease::Linear);
  t.OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
  Run(2);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  Run(8);
  // Two frames of eight took v a quarter of the way to 8, and it stays there.
  EXPECT_EQ(v, 2);
  EXPECT_EQ(calls, std::vector<std::string>{"kill"});

  calls.clear();
  Tween u = Tweens::To(v, 20, 1).OnComplete([&] { calls.push_back("complete"); });
  u.OnKill([&] { calls.push_back("kill"); });
  Run(1);
  // With true the tween is finished first: the value goes to its end and "complete" is recorded
  // before "kill".
  u.Kill(true);
  EXPECT_EQ(v, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenTest, FromJumpsAtOnceAndPlaysBack) {
  obj.SetLocalPosition({1, 1, 1});
  // The given value becomes the start and the current position the end, so it plays from x 5 back
  // to 1.
  Tweens::LocalMove(obj, {5, 1, 1}, 1).From();
  EXPECT_EQ(obj.LocalPosition(), (Vec3{5, 1, 1}));  // before any update
  Run(8);
  EXPECT_EQ(obj.LocalPosition(), (Vec3{1, 1, 1}));

  // A start passed to From leaves the end as it was given, so this grows from 0 to 2 and ignores
  // the present scale.
  Tweens::Scale(obj, 2.0f, 1).From(Vec3{0, 0, 0}).SetEase(Ease::Linear);
  EXPECT_EQ(obj.LocalScale(), (Vec3{0, 0, 0}));
  Run(4);
  EXPECT_FLOAT_EQ(obj.LocalScale().x, 1);
  Run(4);
  EXPECT_EQ(obj.LocalScale(), (Vec3{2, 2, 2}));

  // Relative: the end is an offset from where it was.
  Tweens::LocalMoveX(obj, 3, 1).SetRelative().From();
  // The offset 3 is added to the x of 1, giving 4; taken as an absolute value it would have jumped
  // to 3.
  EXPECT_EQ(obj.LocalPosition().x, 4);
  Run(8);
  EXPECT_EQ(obj.LocalPosition().x, 1);
}

TEST_F(TweenTest, PunchLeavesTowardsThePunchAndReturnsExactly) {
  // Values such as 0.3 and -1.7 have no exact binary form, so adding an offset and taking it away
  // again could miss them; the checks after the loop ask for the start itself.
  obj.SetLocalPosition({0.3f, -1.7f, 2});
  obj.SetLocalScale({1.1f, 1.1f, 1.1f});
  Tweens::PunchPosition(obj, {0, 2, 0}, 1);
  Tweens::PunchScale(obj, {0.5f, 0.5f, 0.5f}, 1, 4, 0.5f);
  Run(1, 1 / 60.0f);
  EXPECT_GT(obj.LocalPosition().y, -1.7f);
  EXPECT_GT(obj.LocalScale().x, 1.1f);
  bool sawBelow = false;
  // With the frame above this makes 81 steps of 1/60 s, about 1.35 s, so both punches are over
  // when the loop ends.
  for (int i = 0; i < 80; ++i) {
    Run(1, 1 / 60.0f);
    sawBelow |= obj.LocalPosition().y < -1.7f;
  }
  EXPECT_TRUE(sawBelow);  // full elasticity swings past the start
  EXPECT_EQ(obj.LocalPosition(), (Vec3{0.3f, -1.7f, 2}));
  EXPECT_EQ(obj.LocalScale(), (Vec3{1.1f, 1.1f, 1.1f}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, JumpMakesItsArcsAndLandsExactly) {
  obj.SetPosition({0, 0, 0});
  const Vec3 end{10, 0.5f, -3};
  Tweens::Jump(obj, end, 2, 3, 1).SetEase(Ease::Linear);
  std::vector<float> ys;
  // 130 steps of 1/120 s go a little past the one second of the jump, so the samples include the
  // landing.
  for (int i = 0; i < 130; ++i) {
    tweens.Update(1 / 120.0f, 1 / 120.0f);
    ys.push_back(obj.Position().y);
  }
  int maxima = 0;
  float highest = 0;
  for (std::size_t i = 1; i + 1 < ys.size(); ++i) {
    // Strict on the left and loose on the right, so a top sampled as two equal heights counts
    // once, and the level stretch after the landing does not count.
    if (ys[i] > ys[i - 1] && ys[i] >= ys[i + 1]) ++maxima;
    highest = std::max(highest, ys[i]);
  }
  EXPECT_EQ(maxima, 3);
  // The last of three arcs peaks at 5/6 of the time, where the base has risen to about 0.417, so
  // the top is near 2.417.
  EXPECT_NEAR(highest, 2 + 0.5f * 5 / 6, 0.05f);  // the last arc, over the rising base
  EXPECT_EQ(obj.Position(), end);
}

TEST_F(TweenTest, RotateTakesTheShortWayUnlessToldOtherwise) {
  Tweens::LocalRotate(obj, {0, 0, 350}, 1).SetEase(Ease::Linear);
  Run(4);
  EXPECT_NEAR(obj.LocalEulerAngles().z, 355, 1e-3f);  // through -5, not 175
  Run(4);
  EXPECT_NEAR(obj.LocalEulerAngles().z, 350, 1e-3f);

  obj.SetLocalEulerAngles({0, 0, 0});
  float turns = 0, previous = 0;
  bool onlyUp = true;
  Tweens::LocalRotate(obj, {0, 0, 720}, 1, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .OnUpdate([&] {
        // The angle read back wraps at 360; count the turns by its drops.
        const float z = obj.LocalEulerAngles().z;
        // The turn makes 90 degrees a frame, so a wrap shows as a drop of about 270, well over the
        // threshold of 180, while normal frames only rise.
        if (z < previous - 180) turns += 360;
        onlyUp &= z + 1e-3f >= previous || z < previous - 180;
        previous = z;
      });
  Run(2);
  EXPECT_NEAR(obj.LocalEulerAngles().z, 180, 1e-2f);
  Run(6);
  EXPECT_TRUE(onlyUp);
  EXPECT_EQ(turns, 720);  // two full turns
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  float game = 0, real = 0;
  Tweens::To(game, 1, 1).SetEase(Ease::Linear);
  Tweens::To(real, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0.25f);
  // Goes through the World, as Run would hand both kinds of tween the same time. Half a second
  // passes, of which the scaled tween sees a quarter, 0.125 s.
  for (int i = 0; i < 4; ++i) world.Step(kStep);
  EXPECT_FLOAT_EQ(real, 0.5f);
  EXPECT_FLOAT_EQ(game, 0.125f);
}

TEST_F(TweenTest, KillByTargetReachesTweensAndSequences) {
  SceneObject& other = world.ActiveScene().CreateRoot("Other");
  float v = 0;
  Tweens::Move(obj, {1, 0, 0}, 1);
  Tweens::Scale(obj, 2.0f, 1);
  // A plain float belongs to no object; the handle ties this tween to the lantern so that killing
  // by target finds it.
  Tweens::To(v, 1, 1, obj.Handle());
  Tween inner = Tweens::Scale(other, 3.0f, 1);
  Sequence s = Sequence::Create().Append(Tweens::Rotate(obj, {0, 0, 90}, 1)).Join(inner);
  Tween theirs = Tweens::Move(other, {4, 0, 0}, 1);
  Run(1);
  EXPECT_TRUE(Tweens::IsTweening(obj.Handle()));
  // The move, the scale, the float tied by handle and the rotation inside the sequence. The other
  // object's two tweens are not counted.
  EXPECT_EQ(Tweens::Kill(obj), 4);
  EXPECT_FALSE(Tweens::IsTweening(obj.Handle()));
  EXPECT_TRUE(s.IsActive());  // the sequence is not the object's; its other step plays on
  EXPECT_TRUE(theirs.IsActive());
  Run(8);
  EXPECT_EQ(other.LocalScale(), (Vec3{3, 3, 3}));
}

class Lamp : public Component {
 public:
  float glow = 0;
};

TEST_F(TweenTest, GenericToDrivesAnyValueThroughItsSetter) {
  struct Shade {
    Color tint{1, 1, 1, 1};
    Vec2 size{10, 10};
  } shade;
  // The getter supplies the start and the setter receives each new value, so a type without its
  // own tween function can still be driven. Halfway, red has gone from 1 to 0.5 and green from 1
  // to 0.75.
  Tweens::To([&] { return shade.tint; }, [&](Color c) { shade.tint = c; }, Color{0, 0.5f, 1, 0}, 1)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return shade.size; }, [&](Vec2 v) { shade.size = v; }, Vec2{30, 0}, 1)
      .SetEase(Ease::InQuad);
  Run(4);
  EXPECT_EQ(shade.tint, (Color{0.5f, 0.75f, 1, 0.5f}));
  // InQuad at half time is 0.25, so the width is 10 + 20 * 0.25 = 15 and the height 10 - 10 * 0.25
  // = 7.5.
  EXPECT_EQ(shade.size, (Vec2{15, 7.5f}));
  Run(4);
  EXPECT_EQ(shade.tint, (Color{0, 0.5f, 1, 0}));
  EXPECT_EQ(shade.size, (Vec2{30, 0}));
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
  std::vector<std::string> calls;
  // Makes one callback per name; the inner closure copies the pointer, since the parameter is gone
  // by the time it is called.
  auto record = [&](const char* what) { return [&calls, what] { calls.push_back(what); }; };
  Tweens::Move(obj, {3, 0, 0}, 1)
      .OnUpdate(record("update"))
      .OnComplete(record("complete"))
      .OnKill(record("kill"));
  SceneObject& holder = world.ActiveScene().CreateRoot("Holder");
  Lamp& lamp = holder.AddComponent<Lamp>();
  // Both closures hold a bare reference to the lamp. The handle passed last is what lets the tween
  // end before they are called on a destroyed component.
  Tween glow = Tweens::To([&lamp] { return lamp.glow; }, [&lamp](float g) { lamp.glow = g; }, 1.0f,
                          1, lamp.Handle())
                   .OnKill(record("kill"));
  // Without SetTarget a sequence does not belong to the object its steps move; with it, destroying
  // the object ends the sequence too.
  Sequence s = Sequence::Create().Append(Tweens::Scale(obj, 2.0f, 1)).SetTarget(obj);
  s.OnComplete(record("complete")).OnKill(record("kill"));
  Run(1);
  // Drops the updates recorded while the targets were alive, so the list stays empty only if no
  // callback, not even the one for a kill, runs afterwards.
  calls.clear();
  World::DestroyImmediate(obj);
  World::DestroyImmediate(lamp);
  Run(10);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(glow.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensStartedInACallbackStartAtTheNextUpdate) {
  float a = 0, b = 0;
  Tween second;
  // Completes during the second update. The new tween must not take part in that same update, so b
  // is still 0 after it and gets its first eighth in the third.
  Tweens::To(a, 1, 0.25f).OnComplete([&] { second = Tweens::To(b, 1, 1).SetEase(Ease::Linear); });
  Run(2);
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(b, 0);
  Run(1);
  EXPECT_FLOAT_EQ(b, 0.125f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndStopsOnlyItself) {
  LogCapture log;
  float a = 0, b = 0;
  // Throws on each update, yet a must still reach 1: the exception is logged and costs neither
  // this tween nor its neighbour their progress.
  Tweens::To(a, 1, 1).OnUpdate([] { throw std::runtime_error("lantern went out"); });
  Tweens::To(b, 1, 1).SetEase(Ease::Linear);
  Run(8);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "lantern went out"));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(TweenTest, RunsInTheWorldsTweensPhaseAndDiesWithIt) {
  // Declared outside the block so that the handle outlives the manager it came from and can be
  // tried afterwards.
  Tween t;
  {
    World inner;  // a world of its own, with a manager of its own
    float v = 0;
    // No world is named here, so the tween goes to the current manager, which is the inner world's
    // while that world exists.
    t = Tweens::To(v, 1, 1).SetEase(Ease::Linear);
    inner.Step(kStep);
    EXPECT_FLOAT_EQ(v, 0.125f);
    EXPECT_NE(&Tweens::Manager(), &tweens);
  }
  EXPECT_FALSE(t.IsActive());
  t.Kill();
  SceneObject& card = world.ActiveScene().CreateRoot("Card");
  card.EnsureRect().anchoredPosition = {0, 0};
  Tweens::AnchoredPosition(card, {10, 20}, 0.5f);
  // Stepping the World alone must move the tween, with no direct call to the manager; four steps
  // make up its 0.5 s.
  for (int i = 0; i < 4; ++i) world.Step(kStep);
  EXPECT_EQ(card.Rect()->anchoredPosition, (Vec2{10, 20}));
}

}  // namespace
