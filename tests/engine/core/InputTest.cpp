/*
 * Plays the part of the platform layer: raw touch, key and mouse events are fed into Input by
 * hand, and the tests check what game code could read in that frame. Input is one shared state for
 * the whole process, so the fixture resets it before and after each test. Events fed after a
 * BeginFrame belong to that frame. The next BeginFrame drops what was true for one frame only and
 * brings in touch phases that had to wait their turn.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  // The one touch this frame, after checking there is exactly one.
  static const Touch& Only() {
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // With no touch the check fails first and GetTouch(0) then throws.
    EXPECT_EQ(Input::TouchCount(), 1);
    return Input::GetTouch(0);
  }
};

void ExpectTouch(const Touch& t, TouchPhase phase, Vec2 position, Vec2 delta) {
  EXPECT_EQ(t.phase, phase);
  EXPECT_EQ(t.position, position);
  EXPECT_EQ(t.deltaPosition, delta);
}

TEST_F(InputTest, ATouchGoesThroughItsPhasesWithDeltasSinceTheLastFrame) {
  Input::FeedTouch(0, TouchPhase::Began, {10, 20});
  ExpectTouch(Only(), TouchPhase::Began, {10, 20}, {0, 0});

  Input::BeginFrame();
  ExpectTouch(Only(), TouchPhase::Stationary, {10, 20}, {0, 0});

  Input::FeedTouch(0, TouchPhase::Moved, {15, 20});
  Input::FeedTouch(0, TouchPhase::Moved, {18, 24});
  // The delta runs from the position at the start of the frame, not from the previous event: {18,
  // 24} - {10, 20} = {8, 4}.
  ExpectTouch(Only(), TouchPhase::Moved, {18, 24}, {8, 4});

  Input::BeginFrame();
  Input::FeedTouch(0, TouchPhase::Moved, {18, 24});  // no motion
  ExpectTouch(Only(), TouchPhase::Stationary, {18, 24}, {0, 0});

  Input::BeginFrame();
  Input::FeedTouch(0, TouchPhase::Ended, {20, 24});
  ExpectTouch(Only(), TouchPhase::Ended, {20, 24}, {2, 0});

  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(Input::Touches().empty());
}

TEST_F(InputTest, BeganAndEndedAreEachSeenForAFrameEvenWhenTheyArriveTogether) {
  // A quick tap within one frame.
  Input::FeedTouch(0, TouchPhase::Began, {5, 5});
  Input::FeedTouch(0, TouchPhase::Moved, {6, 5});
  Input::FeedTouch(0, TouchPhase::Ended, {7, 5});
  // A move in the first frame shifts the position but keeps the phase Began and the delta zero.
  // The end waits with its own position, so {7, 5} shows up one frame later with delta 7 - 6 = 1.
  ExpectTouch(Only(), TouchPhase::Began, {6, 5}, {0, 0});
  Input::BeginFrame();
  ExpectTouch(Only(), TouchPhase::Ended, {7, 5}, {1, 0});

  // The finger comes down again in the frame its last touch ended.
  Input::FeedTouch(0, TouchPhase::Began, {50, 50});
  ExpectTouch(Only(), TouchPhase::Ended, {7, 5}, {1, 0});
  Input::BeginFrame();
  ExpectTouch(Only(), TouchPhase::Began, {50, 50}, {0, 0});

  // A lost end: the old touch is canceled, the new one begins next frame.
  Input::BeginFrame();
  Input::FeedTouch(0, TouchPhase::Began, {70, 70});
  // The canceled touch keeps its old position; {70, 70} belongs to the touch still waiting.
  ExpectTouch(Only(), TouchPhase::Canceled, {50, 50}, {0, 0});
  Input::BeginFrame();
  ExpectTouch(Only(), TouchPhase::Began, {70, 70}, {0, 0});
  Input::BeginFrame();
  EXPECT_EQ(Only().phase, TouchPhase::Stationary);
}

TEST_F(InputTest, FingersAreIndependentAndStrayEventsAreIgnored) {
  Input::FeedTouch(3, TouchPhase::Moved, {1, 1});  // not down
  Input::FeedTouch(3, TouchPhase::Ended, {1, 1});
  EXPECT_EQ(Input::TouchCount(), 0);

  Input::FeedTouch(1, TouchPhase::Began, {0, 0});
  Input::FeedTouch(2, TouchPhase::Began, {100, 0});
  Input::BeginFrame();
  Input::FeedTouch(2, TouchPhase::Ended, {100, 10});
  Input::FeedTouch(2, TouchPhase::Moved, {100, 30});  // after its end
  // ASSERT stops here on a wrong count, since the indexed reads below would throw.
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  // The late move is dropped, so y stays 10 and does not become 30.
  ExpectTouch(Input::GetTouch(1), TouchPhase::Ended, {100, 10}, {0, 10});
  EXPECT_THROW(Input::GetTouch(2), std::out_of_range);
  EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);

  Input::BeginFrame();
  EXPECT_EQ(Only().fingerId, 1);
}

TEST_F(InputTest, KeysAndButtonsReportPressAndReleaseOnlyInTheirFrame) {
  Input::FeedKey("Escape", true);
  EXPECT_TRUE(Input::GetKey("escape"));
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  EXPECT_FALSE(Input::GetKeyUp("escape"));
  EXPECT_FALSE(Input::GetKey("space"));

  Input::BeginFrame();
  // A key that is already held does not count as pressed again, even in a new frame.
  Input::FeedKey("escape", true);  // repeat
  EXPECT_TRUE(Input::GetKey("ESCAPE"));
  EXPECT_FALSE(Input::GetKeyDown("escape"));

  Input::BeginFrame();
  Input::FeedKey("escape", false);
  EXPECT_FALSE(Input::GetKey("escape"));
  EXPECT_TRUE(Input::GetKeyUp("escape"));

  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp("escape"));
  Input::FeedKey("a", false);  // never pressed
  EXPECT_FALSE(Input::GetKeyUp("a"));

  // Pressed and released within one frame: the press is not lost.
  Input::FeedKey("space", true);
  Input::FeedKey("space", false);
  // Press and release are remembered apart from the held state, so both are true while GetKey is
  // false.
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::GetKeyUp("space"));
  EXPECT_FALSE(Input::GetKey("space"));

  Input::FeedMousePosition({40, 30});
  Input::FeedMouseButton(1, true);
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Unknown buttons read as not pressed, where a bad touch index throws.
  EXPECT_FALSE(Input::GetMouseButton(-1));
  EXPECT_FALSE(Input::GetMouseButton(99));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  Input::FeedMouseButton(1, false);
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  // The position is not a one-frame fact: it outlives BeginFrame.
  EXPECT_EQ(Input::MousePosition(), (Vec2{40, 30}));
}

}  // namespace
}  // namespace engine
