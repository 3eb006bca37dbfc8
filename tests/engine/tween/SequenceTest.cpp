/*
 * Checks how a sequence places tweens, pauses and callbacks on one timeline and plays them as a
 * unit. The fixture advances the TweenManager directly and numbers its updates, and Mark turns a
 * callback into an entry such as "flip@6", so a single list shows both the order and the frame of
 * what ran. Most positions use linear steps, which lets the expected value be worked out from the
 * time alone. The tests go from plain playback through large steps, loops, nesting and killing to
 * the rule that a placed tween moves with its sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr float kStep = 0.125f;

class SequenceTest : public ::testing::Test {
 protected:
  void Run(int frames, float dt = kStep) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the update, so a callback fired by the first update is recorded as frame 1.
      ++frame;
      tweens.Update(dt, dt);
    }
  }
  std::function<void()> Mark(std::string what) {
    // The name is copied because the closure runs long after Mark returns; the frame is read when
    // it fires, not when it is made.
    return [this, what] { calls.push_back(what + "@" + std::to_string(frame)); };
  }
  Tween X(float end, float duration) {
    return Tweens::LocalMoveX(card, end, duration).SetEase(Ease::Linear);
  }

  // Must stay above the manager and the card, whose initialisers take references out of it;
  // members are built in the order they are declared.
  World world;
  TweenManager& tweens = TweenManager::Of(world);
  SceneObject& card = world.ActiveScene().CreateRoot("Card");
  std::vector<std::string> calls;
  int frame = 0;
};

// A card flies up while growing, slides sideways, pauses, turns over.
Sequence CardEntrance(SceneObject& card, std::function<void()> landed, std::function<void()> flip) {
  // Rise and growth fill 0 to 0.5 s, the pause lasts to 0.75, where flip fires, and the turn ends
  // at 1.25. The two inserts lie inside that span, the slide from 0.25 to 0.75 and landed at 0.5,
  // so they do not lengthen it.
  return Sequence::Create()
      .Append(Tweens::LocalMoveY(card, 4, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(card, 2.0f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.25f)
      .AppendCallback(std::move(flip))
      .Append(Tweens::LocalRotate(card, {0, 0, 90}, 0.5f).SetEase(Ease::Linear))
      .Insert(0.25f, Tweens::LocalMoveX(card, 2, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.5f, std::move(landed));
}

TEST_F(SequenceTest, CardEntranceFiresEachStepAtItsTime) {
  Vec3 atLanded, atFlip;
  Sequence s = CardEntrance(
      card,
      [&] {
        // Packs x, y and the scale into one vector. At 0.5 s the slide is halfway to 2 and the
        // rise and growth are over, hence (1, 4, 2).
        atLanded = {card.LocalPosition().x, card.LocalPosition().y, card.LocalScale().x};
      },
      [&] {
        atFlip = {card.LocalPosition().x, card.LocalEulerAngles().z, 0};
      });
  s.InsertCallback(0, Mark("begin")).OnComplete(Mark("done"));
  s.InsertCallback(0.5f, Mark("landed")).InsertCallback(0.75f, Mark("flip"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  Run(2);
  EXPECT_FLOAT_EQ(card.LocalPosition().y, 2);
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 0);  // the inserted slide has not begun
  Run(8);
  // Times turn into frames by dividing by 0.125: 0.5 s is frame 4, 0.75 s is frame 6 and the end
  // at 1.25 s is frame 10.
  EXPECT_EQ(calls, (std::vector<std::string>{"begin@1", "landed@4", "flip@6", "done@10"}));
  EXPECT_EQ(atLanded, (Vec3{1, 4, 2}));
  EXPECT_EQ(atFlip, (Vec3{2, 0, 0}));
  EXPECT_NEAR(card.LocalEulerAngles().z, 90, 1e-3f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AFrameJumpingOverCallbacksRunsThemInOrderAtTheirPlace) {
  Vec3 atLanded, atFlip;
  Sequence s = CardEntrance(
      card,
      [&] {
        atLanded = {card.LocalPosition().x, card.LocalPosition().y, card.LocalScale().x};
      },
      [&] {
        atFlip = {card.LocalPosition().x, card.LocalEulerAngles().z, 0};
      });
  s.InsertCallback(0.5f, Mark("landed")).InsertCallback(0.75f, Mark("flip"));
  // Added last but due between the other two, so the expected order follows the time on the
  // timeline and not the order of the calls.
  s.InsertCallback(0.6f, Mark("between"));
  // One update covers both callbacks, yet they must see the card as it was at 0.5 and 0.75 s, not
  // at 1 s. The turn is then 0.25 s into its 0.5 s, which gives 45 degrees.
  Run(1, 1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"landed@1", "between@1", "flip@1"}));
  EXPECT_EQ(atLanded, (Vec3{1, 4, 2}));
  EXPECT_EQ(atFlip, (Vec3{2, 0, 0}));
  EXPECT_NEAR(card.LocalEulerAngles().z, 45, 1e-3f);
}

TEST_F(SequenceTest, PrependShiftsWhatIsAlreadyPlaced) {
  float a = 0, b = 0;
  // The first tween begins at 0, moves to 0.25 when the other is put before it, and to 0.5 when
  // the interval goes in front of both. So b plays from 0.25 to 0.5 s and a from 0.5 to 1 s.
  Sequence s = Sequence::Create()
                   .Append(Tweens::To(a, 1, 0.5f).SetEase(Ease::Linear))
                   .Prepend(Tweens::To(b, 1, 0.25f).SetEase(Ease::Linear))
                   .PrependInterval(0.25f);
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  Run(2);
  EXPECT_EQ(b, 0);
  Run(2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 0);
  Run(2);
  EXPECT_FLOAT_EQ(a, 0.5f);
}

struct SeqLoopCase {
  LoopType type;
  float atOneAndQuarter, atEnd;
};

TEST_F(SequenceTest, RestartAndYoyoLoopsEndWhereTheyShould) {
  // One pass takes 1 s. At 1.25 s Restart is 0.25 s into the first step, at 0.5, while Yoyo has
  // come back to 0.75 s, halfway between 1 and 3.
  const SeqLoopCase cases[] = {{LoopType::Restart, 0.5f, 3}, {LoopType::Yoyo, 2, 0}};
  for (const auto& c : cases) {
    calls.clear();
    card.SetLocalPosition({0, 0, 0});
    Sequence s = Sequence::Create().Append(X(1, 0.5f)).Append(X(3, 0.5f));
    s.InsertCallback(0, Mark("start")).AppendCallback(Mark("end")).SetLoops(2, c.type);
    // The count is set back so that both cases can be compared with frame numbers starting at 1.
    frame = 0;
    Run(10);
    // Restarting shows the first step from its own start, not the second one's.
    EXPECT_FLOAT_EQ(card.LocalPosition().x, c.atOneAndQuarter) << static_cast<int>(c.type);
    Run(6);
    EXPECT_FLOAT_EQ(card.LocalPosition().x, c.atEnd) << static_cast<int>(c.type);
    EXPECT_FALSE(s.IsActive());
    // In frame 8 a restart passes the end and then the new start. Yoyo turns round there, so "end"
    // fires once, and "start" comes again when the way back reaches 0.
    const std::vector<std::string> expected =
        c.type == LoopType::Restart
            ? std::vector<std::string>{"start@1", "end@8", "start@8", "end@16"}
            : std::vector<std::string>{"start@1", "end@8", "start@16"};
    EXPECT_EQ(calls, expected) << static_cast<int>(c.type);
  }
}

TEST_F(SequenceTest, GoingBackOverAStepBoundaryLeavesTheEarlierStepsValue) {
  Sequence::Create().Append(X(1, 0.5f)).Append(X(3, 0.5f)).SetLoops(2, LoopType::Yoyo);
  Run(1, 0.875f);
  // 0.375 s into the second step, three quarters of the way from 1 to 3.
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 2.5f);
  Run(1, 0.5f);  // on the way back, at 0.625
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 1.5f);
  Run(1, 0.25f);  // back past the second step's start, to 0.375
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 0.75f);
}

TEST_F(SequenceTest, NestedSequencesReplayEachLoop) {
  int inner = 0;
  Sequence in = Sequence::Create().AppendCallback([&] { ++inner; }).Append(X(1, 0.25f));
  Sequence out = Sequence::Create().Append(in).Append(X(2, 0.25f)).SetLoops(3);
  // The outer loop is 0.5 s long: the nested sequence, then the move from 1 to 2, which is half
  // done after three frames.
  Run(3);
  EXPECT_EQ(inner, 1);
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 1.5f);
  Run(3);
  EXPECT_EQ(inner, 2);
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 1);  // the second step, at its start
  // Eight frames are exactly two loops, so the third has just begun: the nested callback has fired
  // again and the card is back at 0.
  Run(2);
  EXPECT_EQ(inner, 3);
  EXPECT_EQ(card.LocalPosition().x, 0);
  in.Kill();  // the outer sequence plays on without it
  Run(2);
  EXPECT_EQ(inner, 3);
  EXPECT_TRUE(out.IsActive());
  // Twelve frames make the full 1.5 s, so the killed sequence keeps its place in the timing of the
  // last loop.
  Run(2);
  EXPECT_FALSE(out.IsActive());
  EXPECT_EQ(card.LocalPosition().x, 2);
}

TEST_F(SequenceTest, KillStopsWithoutCompletingAndCompleteJumpsToTheEnd) {
  Sequence s = Sequence::Create().Append(X(2, 1)).AppendCallback(Mark("end"));
  s.OnComplete(Mark("complete")).OnKill(Mark("kill"));
  Run(4);
  s.Kill();
  Run(8);
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"kill@4"});

  calls.clear();
  Sequence t = Sequence::Create().Append(X(5, 1)).AppendCallback(Mark("end"));
  t.OnComplete(Mark("complete"));
  Run(1);
  // Works without another update, which is why the completion is still recorded under frame 13.
  t.Complete();
  EXPECT_EQ(card.LocalPosition().x, 5);
  EXPECT_EQ(calls, std::vector<std::string>{"complete@13"});  // placed callbacks skipped
}

TEST_F(SequenceTest, PlacedTweensFollowTheSequenceOnly) {
  // A live tween that the manager would play by itself if it were not placed. While the sequence
  // is paused it must neither move nor end.
  Tween step = X(4, 1);
  Sequence s = Sequence::Create().Append(step).Pause();
  Run(4);
  EXPECT_EQ(card.LocalPosition().x, 0);
  EXPECT_TRUE(step.IsActive());
  s.Play();
  Run(4);
  EXPECT_FLOAT_EQ(card.LocalPosition().x, 2);

  LogCapture log;
  Tween playing = Tweens::Scale(card, 3.0f, 1);
  // One update makes the tween a running one before it is appended, which is what the warning is
  // about.
  Run(1);
  Sequence::Create().Append(playing);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already playing"));
}

}  // namespace
