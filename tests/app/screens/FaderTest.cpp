/*
 * Checks how Fader drives the alpha of the CanvasGroup beside it. A fade sets the starting alpha
 * at once, waits out its delay, moves to the other end and then calls the completion action once.
 * The tests step a small world frame by frame and look at alpha before, during and after the fade,
 * and also cover a zero duration and an object without a group.
 */
#include "app/screens/Fader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

constexpr float kFrame = 1 / 64.0f;

struct FadedGroup {
  World world;
  SceneObject& object = world.ActiveScene().CreateRoot("Title");
  CanvasGroup& group = object.AddComponent<CanvasGroup>();
  Fader& fader = object.AddComponent<Fader>();
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Step(kFrame);
  }
};

TEST(FaderTest, JumpsToTheFarEndThenFadesAfterTheDelayAndReportsTheEnd) {
  struct Case {
    Fader::FadeType type;
    float start, end;
  };
  for (const Case& c :
       {Case{Fader::FadeType::FadeIn, 0, 1}, Case{Fader::FadeType::FadeOut, 1, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    FadedGroup g;
    // Neither end of the fade, so the check after the call proves that Fade itself set the start.
    g.group.alpha = 0.5f;
    int completed = 0;
    g.fader.Fade(c.type, 0.5f, 0.25f, [&] { ++completed; });
    EXPECT_EQ(g.group.alpha, c.start);
    g.Run(0.2f);  // still waiting out the delay
    EXPECT_EQ(g.group.alpha, c.start);
    // About 0.5 s in: the 0.25 s delay is over and the 0.5 s fade is near its middle.
    g.Run(0.3f);
    EXPECT_GT(std::abs(g.group.alpha - c.start), 0.1f);
    EXPECT_GT(std::abs(g.group.alpha - c.end), 0.1f);
    EXPECT_EQ(completed, 0);
    g.Run(0.3f);
    EXPECT_EQ(g.group.alpha, c.end);
    EXPECT_EQ(completed, 1);
    g.Run(1);
    EXPECT_EQ(completed, 1);
  }
}

TEST(FaderTest, ZeroTimeCompletesAtTheNextUpdateAndNoActionIsFine) {
  FadedGroup g;
  g.fader.Fade(Fader::FadeType::FadeOut, 0, 0);
  EXPECT_EQ(g.group.alpha, 1);
  g.Run(kFrame);
  EXPECT_EQ(g.group.alpha, 0);
}

TEST(FaderTest, WithoutACanvasGroupItReportsTheObjectAndDoesNothing) {
  LogCapture log;
  World world;
  SceneObject& o = world.ActiveScene().CreateRoot("Bare");
  Fader& fader = o.AddComponent<Fader>();
  bool completed = false;
  fader.Fade(Fader::FadeType::FadeIn, 0.1f, 0, [&] { completed = true; });
  // Twenty frames are about 0.31 s, well past the 0.1 s fade, so a late completion would show.
  for (int i = 0; i < 20; ++i) world.Step(kFrame);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bare"));
  EXPECT_FALSE(completed);
}

}  // namespace
