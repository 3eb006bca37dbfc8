/*
 * Feeds scripted touches to a SwipeDetector in a real World and compares the text it logs. The
 * first test replays tables of frames: every frame supplies one touch phase and position, the
 * world steps once, and the lines logged in that step must equal the frame's list. The second sets
 * the finger positions by hand and calls DetectSwipe directly. Input is shared state, so the
 * fixture resets it before and after each test.
 */
#include "app/platform/SwipeDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

const std::string kNone = "No Swipe Detected!";
const std::string kVertical = "Vertical Swipe Detected!";
const std::string kHorizontal = "Horizontal Swipe Detected!";

struct Frame {
  TouchPhase phase;
  Vec2 position;
  // An empty list means the frame must log nothing at all, which differs from expecting kNone.
  std::vector<std::string> logged;
};

struct SwipeCase {
  const char* name;
  bool detectSwipeAfterRelease;
  std::vector<Frame> frames;
};

const TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended;

// In the first case y 125 is 25 from the start at 100 and counts, so measuring restarts there; 130
// is only 5 further, and 146 is 21 further and counts again.
const SwipeCase kCases[] = {
    {"slow vertical drag counts once past the threshold, then measures anew",
     false,
     {{B, {100, 100}, {}},
      {M, {100, 105}, {kNone}},
      {M, {101, 110}, {kNone}},
      {M, {102, 120}, {kNone}},  // exactly the threshold
      {M, {104, 125}, {kVertical}},
      {M, {104, 130}, {kNone}},
      {M, {104, 146}, {kVertical}},
      {E, {104, 146}, {kNone}}}},
    {"horizontal drag, either way",
     false,
     {{B, {0, 0}, {}}, {M, {-21, 5}, {kHorizontal}}, {E, {0, 5}, {kHorizontal}}}},
    {"tap without moving", false, {{B, {50, 50}, {}}, {E, {50, 50}, {kNone}}}},
    {"diagonal with equal travel never counts",
     false,
     {{B, {0, 0}, {}}, {M, {30, 30}, {kNone}}, {M, {60, -60}, {kNone}}, {E, {90, 90}, {kNone}}}},
    {"after release only: moves are ignored, the release is measured from the start",
     true,
     {{B, {0, 0}, {}}, {M, {0, 50}, {}}, {M, {5, 80}, {}}, {E, {5, 80}, {kVertical}}}},
};

class SwipeDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  World world;
  // Must stay declared after world, because its initializer uses it.
  SwipeDetector& detector = world.ActiveScene().CreateRoot("Swipe").AddComponent<SwipeDetector>();
};

TEST_F(SwipeDetectorTest, LogsEachFrameAsTheFingerTravels) {
  for (const SwipeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    detector.detectSwipeAfterRelease = c.detectSwipeAfterRelease;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Frame& f = c.frames[i];
      Input::BeginFrame();
      Input::FeedTouch(0, f.phase, f.position);
      // A fresh capture per frame keeps earlier frames' lines out of the comparison.
      LogCapture log;
      world.Step(1 / 60.0f);
      std::vector<std::string> logged;
      for (const LogLine& line : log.Lines()) logged.push_back(line.text);
      EXPECT_EQ(logged, f.logged);
    }
    Input::BeginFrame();  // lets the ended touch go before the next case
  }
}

TEST_F(SwipeDetectorTest, TheThresholdCanBeRaised) {
  detector.SWIPE_THRESHOLD = 50;
  detector.fingerDownPos = {3, -40};
  LogCapture log;
  detector.DetectSwipe();
  EXPECT_TRUE(log.Contains(kNone));
  EXPECT_EQ(detector.fingerUpPos, (Vec2{0, 0}));  // still measuring from the start
  // A vertical travel of 51 passes the raised limit of 50, while the 40 before it did not.
  detector.fingerDownPos = {3, -51};
  detector.DetectSwipe();
  EXPECT_TRUE(log.Contains(kVertical));
  EXPECT_EQ(detector.fingerUpPos, (Vec2{3, -51}));
}

}  // namespace
