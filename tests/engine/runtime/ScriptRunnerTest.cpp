/*
 * Runs small text scripts against a world and checks the steps they take and the errors they give.
 * Run parses a script, then for every frame opens the input, ticks the runner and steps the world
 * by 1/60 s, keeping the touches of that frame. Failure wraps Run and turns a ScriptError into its
 * text, so that tests can compare whole messages. World, log and kept touches last for a whole
 * test: a later script sees what an earlier one left behind unless the test clears it.
 */
#include "engine/runtime/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/runtime/DemoOrbit.h"
#include "engine/runtime/ScriptContext.h"
#include "engine/runtime/ScriptError.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Parses without running anything, so a message returned here comes from loading alone. The word
// "accepted" cannot be mistaken for an error, as the expected errors begin with "script t.txt:".
std::string LoadError(const std::string& text) {
  try {
    ScriptRunner::FromText("t.txt", text);
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "accepted";
}

TEST(ScriptRunnerTest, RefusesBadLinesBeforeRunningNamingTheLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"# intro\n\nwait 1\njump 3\n", "script t.txt:4: unknown step 'jump' (known: wait, tap"},
      {"wait soon", "script t.txt:1: wait: SECONDS must be a number, got 'soon'"},
      {"wait -1", "script t.txt:1: wait: SECONDS must not be negative, got '-1'"},
      {"tap", "script t.txt:1: tap: expected 'tap PATH' or 'tap X Y'"},
      {"drag 1 2 3 4", "script t.txt:1: drag: expected 'drag X1 Y1 X2 Y2 SECONDS'"},
      {"key space pressed", "script t.txt:1: key: expected 'down' or 'up', got 'pressed'"},
      {"pause now", "script t.txt:1: pause: takes no arguments"},
      {"focus away", "script t.txt:1: focus: expected 'gained' or 'lost', got 'away'"},
      {"expect-active A maybe", "script t.txt:1: expect-active: expected 'true' or 'false'"},
      {"expect-value A Nope radius 1", "script t.txt:1: expect-value: no component type 'Nope'"},
      {"expect-value A DemoOrbit radiuss 1",
       "script t.txt:1: expect-value: DemoOrbit has no field 'radiuss'"},
      {"expect-value A DemoOrbit radius big",
       "script t.txt:1: expect-value: DemoOrbit.radius is a float: 'big' is not a number"},
      {"expect-log", "script t.txt:1: expect-log: expected 'expect-log TEXT'"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // Finding the message at position 0 means "starts with", so a case may stop short of the full
    // text, as the first does within its list of known steps.
    EXPECT_EQ(LoadError(text).rfind(message, 0), 0u) << LoadError(text);
  }
  EXPECT_EQ(LoadError("wait 1 # settle\n  # indented comment\nexpect-log a#b\n"), "accepted");
}

// Shows "A/Hidden" after 0.5 s and logs "voice ended" after 1 s of engine time.
class Timeline : public Component {
 protected:
  // Time is summed from the world's steps, so at 1/60 s the child appears after about 30 frames
  // and the line is logged after about 60. The flag keeps the line from being logged again on
  // later frames.
  void OnFrame() override {
    _t += Time::DeltaTime();
    if (_t >= 0.5f) Owner().Children()[0]->SetActive(true);
    if (_t >= 1.0f && !_logged) Log::Info("voice ended"), _logged = true;
  }

 private:
  float _t = 0;
  bool _logged = false;
};

// Gives the tests one object "A" with known field values and an inactive child, and the two
// helpers that play scripts on them.
class ScriptRunnerWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input is static and outlives the fixture, so it is reset both before and after a test; a
    // touch left down would otherwise leak into the next one.
    Input::Reset();
    SceneObject& a = world.ActiveScene().CreateRoot("A");
    orbit = &a.AddComponent<DemoOrbit>();
    orbit->radius = 200;
    orbit->center = {1, 2, 3};
    orbit->speed = 0;
    SceneObject& hidden = a.CreateChild("Hidden");
    hidden.SetActive(false);
  }
  void TearDown() override { Input::Reset(); }

  // Runs the script frame by frame as the program does; returns the frames it took.
  int Run(const std::string& text, int maxFrames = 1000) {
    ScriptRunner runner = ScriptRunner::FromText("t.txt", text);
    ScriptContext ctx{world, nullptr, &log};
    // The order matters: the input frame is opened before the tick, so that touches made by the
    // script belong to the frame the world then steps through. The end is tested between tick and
    // step, so the result counts the steps taken, and a script done in its first tick gives 0.
    for (int frame = 0;; ++frame) {
      Input::BeginFrame();
      runner.Tick(ctx);
      if (runner.Finished() || ctx.quit || frame == maxFrames) return frame;
      world.Step(1 / 60.0f);
      seen.push_back(Input::Touches());
    }
  }
  // Catches errors of parsing and of running alike. A script still going at the frame limit does
  // not throw, so it too reads as "passed".
  std::string Failure(const std::string& text) {
    try {
      Run(text);
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "passed";
  }

  // Declared before the world, so it is destroyed after it and still stands while the world is
  // torn down.
  LogCapture log;
  World world;
  DemoOrbit* orbit = nullptr;
  std::vector<std::vector<Touch>> seen;  // the touches of each frame run
};

// Without a ~ the tolerance lies between 0.00005 and 0.01, as the second and third cases show.
// With ~0.6 a difference of 0.5 passes, with ~0.4 it fails. The count of numbers must match too:
// "1 2" does not equal a center of three.
TEST_F(ScriptRunnerWorldTest, ExpectValueComparesNumbersWithinToleranceAndTextExactly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"radius 200", true},          {"radius 200.00005", true},     {"radius 200.01", false},
      {"radius 200.01 ~0.1", true},  {"center 1 2 3", true},         {"center 1 2", false},
      {"center 1 2 3.5 ~0.6", true}, {"center 1 2.5 3 ~0.4", false}, {"randomStart false", true},
      {"randomStart False", false},
  };
  for (const auto& [value, passes] : cases) {
    SCOPED_TRACE(value);
    const std::string failure = Failure("expect-value A DemoOrbit " + value);
    EXPECT_EQ(failure == "passed", passes) << failure;
  }
  // The harmless first line shows that a failure while running is also reported with its own line,
  // here 2.
  EXPECT_EQ(Failure("wait 0\nexpect-value A DemoOrbit radius 150"),
            "script t.txt:2: expect-value A DemoOrbit.radius: expected 150, got 200");
  EXPECT_EQ(Failure("expect-value A/Nope DemoOrbit radius 1"),
            "script t.txt:1: expect-value A/Nope DemoOrbit.radius: no object at that path");
}

// A step is one line: line breaks of a text are written \n, backslashes \\, also in reports.
TEST_F(ScriptRunnerWorldTest, ExpectValueWritesLineBreaksOfTextsAsEscapes) {
  // The text holds a real line break and a single backslash. The script below, once C++ has read
  // its literal, spells these as \n and \\, two characters each.
  world.Find("A")->AddComponent<Text>().SetText("Загрузка\n42% \\o/");
  EXPECT_EQ(Failure("expect-value A Text text Загрузка\\n42% \\\\o/"), "passed");
  EXPECT_EQ(Failure("expect-value A Text text Загрузка 42%"),
            "script t.txt:1: expect-value A Text.text: expected Загрузка 42%, got "
            "Загрузка\\n42% \\\\o/");
}

// Both comparisons are strict: the radius is 200, so the limit 200 fails below and above alike.
TEST_F(ScriptRunnerWorldTest, ExpectBelowAndAboveOrderOneNumber) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"expect-below A DemoOrbit radius 200.5", true}, {"expect-below A DemoOrbit radius 200", false},
      {"expect-above A DemoOrbit radius 199.5", true}, {"expect-above A DemoOrbit radius 200", false},
  };
  for (const auto& [line, passes] : cases) {
    SCOPED_TRACE(line);
    const std::string failure = Failure(line);
    EXPECT_EQ(failure == "passed", passes) << failure;
  }
  // A vector or a bool has no single order to test, so these are refused by kind, whatever their
  // values are.
  EXPECT_EQ(Failure("expect-below A DemoOrbit center 1 2 3"),
            "script t.txt:1: expect-below: DemoOrbit.center must be compared with one number");
  EXPECT_EQ(Failure("expect-above A DemoOrbit randomStart true"),
            "script t.txt:1: expect-above: DemoOrbit.randomStart must be compared with one number");
}

TEST_F(ScriptRunnerWorldTest, ExpectActiveAndExpectLogReadTheWorldAndTheLogSoFar) {
  Log::Info("hello from the scene");
  // A path with no object counts as not active here, so "A/Missing false" passes. The log text may
  // be any part of a line, and a line logged before the script began counts.
  EXPECT_EQ(Failure("expect-active A true\nexpect-active A/Hidden false\n"
                    "expect-active A/Missing false\nexpect-log from the scene"),
            "passed");
  EXPECT_EQ(Failure("expect-active A/Hidden true"),
            "script t.txt:1: expect-active A/Hidden: expected true, got false");
  EXPECT_EQ(Failure("expect-log goodbye"),
            "script t.txt:1: expect-log goodbye: no such line was logged");
}

TEST_F(ScriptRunnerWorldTest, WaitStepsEndWhenTheirConditionHoldsOrFailAtTheirTimeLimit) {
  // The object shows up half a second in, the line a second in.
  world.ActiveScene().FindPath("A")->AddComponent<Timeline>();
  // The first wait ends near frame 30 and the second near frame 60, both counted from the start of
  // the Timeline. The margin of 3 allows for rounding of the summed steps.
  const int frames =
      Run("wait-active 2 A/Hidden true\nwait-log 2 voice ended\nexpect-no-log voice started");
  EXPECT_NEAR(frames, 60, 3);
  EXPECT_EQ(Failure("wait-log 0.25 never"), "script t.txt:1: wait-log never: not within 0.25 s");
  // Fails because the log still holds the line from the first run above.
  EXPECT_EQ(Failure("expect-no-log voice ended"),
            "script t.txt:1: expect-no-log voice ended: such a line was logged");
}

TEST_F(ScriptRunnerWorldTest, ExpectSettingComparesStoredEntriesByTheirType) {
  Settings::SetString("Language", "English");
  Settings::SetInt("RatingRequested", 1);
  Settings::SetFloat("Volume", 0.25f);
  EXPECT_EQ(Failure("expect-setting Language English\nexpect-setting RatingRequested 1\n"
                    "expect-setting Volume 0.25"),
            "passed");
  EXPECT_EQ(Failure("expect-setting Language Russian"),
            "script t.txt:1: expect-setting Language: expected Russian, got English");
  EXPECT_EQ(Failure("expect-setting Missing 1"),
            "script t.txt:1: expect-setting Missing: not stored");
  // Settings are static, so entries left here would be seen by later tests.
  Settings::DeleteAll();
}

TEST_F(ScriptRunnerWorldTest, TapPressesForOneFrameAndReleasesInTheNext) {
  EXPECT_EQ(Run("tap 10 20"), 2);
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_EQ(seen[0].size(), 1u);
  EXPECT_EQ(seen[0][0].phase, TouchPhase::Began);
  EXPECT_EQ(seen[0][0].position, (Vec2{10, 20}));
  ASSERT_EQ(seen[1].size(), 1u);
  EXPECT_EQ(seen[1][0].phase, TouchPhase::Ended);

  // Run appends to the kept touches, so they are emptied to make index 0 the press of the next
  // script.
  seen.clear();
  world.ActiveScene().FindPath("A")->SetPosition({300, 400, 0});
  Run("tap A");
  EXPECT_EQ(seen[0][0].position, (Vec2{300, 400}));
  EXPECT_EQ(Failure("tap A/Hidden"), "script t.txt:1: tap A/Hidden: the object is not active");
}

// For random scripts: an object that is not there or not shown is passed over, not pressed.
TEST_F(ScriptRunnerWorldTest, TapIfPressesAShownObjectAndPassesOverOthers) {
  world.ActiveScene().FindPath("A")->SetPosition({300, 400, 0});
  Run("tap-if A");
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_EQ(seen[0].size(), 1u);
  EXPECT_EQ(seen[0][0].position, (Vec2{300, 400}));
  EXPECT_EQ(seen[1][0].phase, TouchPhase::Ended);
  for (const char* path : {"A/Hidden", "A/Nobody"}) {
    seen.clear();
    // The second step shows that the script goes on after passing over the object.
    EXPECT_EQ(Failure(std::string("tap-if ") + path + "\nexpect-active A true"), "passed") << path;
    for (const auto& touches : seen) EXPECT_TRUE(touches.empty()) << path;
  }
  EXPECT_EQ(Failure("tap-if"), "script t.txt:1: tap-if: expected 'tap-if PATH'");
}

TEST_F(ScriptRunnerWorldTest, LogMemoryLogsResidentAndPeakMemory) {
  Run("log-memory start");
  int resident = 0, peak = 0;
  bool found = false;
  // A result of 2 means that both numbers were read, so a line with only the first half does not
  // count as found.
  for (const auto& line : log.Lines())
    found |= std::sscanf(line.text.c_str(), "memory start: resident %d kB, peak %d kB", &resident,
                         &peak) == 2;
  ASSERT_TRUE(found);
  EXPECT_GT(resident, 1000);
  EXPECT_GE(peak, resident);
}

TEST_F(ScriptRunnerWorldTest, CanvasPointsLandOnTheSamePlaceOfASmallerScreen) {
  // The size is put back before the first ASSERT, which would leave the test on failure and hand
  // the small screen to later tests.
  const int width = Screen::Width(), height = Screen::Height();
  Screen::SetSize(540, 960);
  Run("tap 100 200");
  Run("drag 1080 1920 540 960 0");
  Screen::SetSize(width, height);
  // Two frames for the tap, then three for a drag of 0 s: press, move, release. Script points are
  // on a 1080 x 1920 canvas, so at 540 x 960 they are halved: 100 200 lands on 50 100.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0][0].position, (Vec2{50, 100}));
  EXPECT_EQ(seen[2][0].position, (Vec2{540, 960}));  // the drag's press: the top-right corner
  EXPECT_EQ(seen[4][0].position, (Vec2{270, 480}));
}

TEST_F(ScriptRunnerWorldTest, WaitAndDragRunForTheirEngineTime) {
  // 0.5 s at 1/60 s a frame is 30 steps. The drag takes one frame to press, six to move and one to
  // release, 8 in all; its 60 units over six moves give 10 on the first and 60 on the last.
  EXPECT_EQ(Run("wait 0.5"), 30);
  seen.clear();
  // Pressed, moved each frame for 0.1 s, then released.
  EXPECT_EQ(Run("drag 0 0 60 0 0.1"), 8);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0][0].phase, TouchPhase::Began);
  EXPECT_EQ(seen[1][0].phase, TouchPhase::Moved);
  EXPECT_NEAR(seen[1][0].position.x, 10, 1e-3);
  EXPECT_NEAR(seen[6][0].position.x, 60, 1e-3);
  EXPECT_EQ(seen[7][0].phase, TouchPhase::Ended);
  // The quit ends the run in its first tick, before the world steps, so the wait after it costs no
  // frame.
  EXPECT_EQ(Run("quit\nwait 10"), 0);
}

}  // namespace
}  // namespace engine
