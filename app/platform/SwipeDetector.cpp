/*
 * Follows touches each frame and logs whether the travel was mainly vertical or horizontal.
 * OnFrame updates one pair of positions, shared by all touches, and DetectSwipe compares the two
 * axes of their difference.
 */
#include "app/platform/SwipeDetector.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

using engine::TouchPhase;

void SwipeDetector::OnFrame() {
  for (const engine::Touch& touch : engine::Input::Touches()) {
    if (touch.phase == TouchPhase::Began) {
      fingerUpPos = touch.position;
      fingerDownPos = touch.position;
    }
    // With detectSwipeAfterRelease set, movement is passed over and the travel is judged once,
    // when the touch ends.
    if (touch.phase == TouchPhase::Moved && !detectSwipeAfterRelease) {
      fingerDownPos = touch.position;
      DetectSwipe();
    }
    if (touch.phase == TouchPhase::Ended) {
      fingerDownPos = touch.position;
      DetectSwipe();
    }
  }
}

float SwipeDetector::VerticalMoveValue() const { return std::abs(fingerDownPos.y - fingerUpPos.y); }

float SwipeDetector::HorizontalMoveValue() const {
  return std::abs(fingerDownPos.x - fingerUpPos.x);
}

void SwipeDetector::DetectSwipe() {
  const float v = VerticalMoveValue();
  const float h = HorizontalMoveValue();
  // The leading axis must pass the threshold and beat the other one: with a threshold of 20, 30 up
  // and 10 across is vertical, while 30 by 30 is no swipe.
  if (v > SWIPE_THRESHOLD && v > h) {
    engine::Log::Info("Vertical Swipe Detected!");
    fingerUpPos = fingerDownPos;
  } else if (h > SWIPE_THRESHOLD && h > v) {
    engine::Log::Info("Horizontal Swipe Detected!");
    fingerUpPos = fingerDownPos;
  } else {
    // The start point is kept here, so small moves add up: three moves of 8 pixels give 8, 16 and
    // 24, and the third passes 20.
    engine::Log::Info("No Swipe Detected!");
  }
}

void SwipeDetector::Describe(engine::TypeBuilder<SwipeDetector>& t) {
  t.Field("fingerDownPos", &SwipeDetector::fingerDownPos);
  t.Field("fingerUpPos", &SwipeDetector::fingerUpPos);
  t.Field("detectSwipeAfterRelease", &SwipeDetector::detectSwipeAfterRelease);
  t.Field("SWIPE_THRESHOLD", &SwipeDetector::SWIPE_THRESHOLD);
  t.Operation("DetectSwipe", &SwipeDetector::DetectSwipe);
  t.Operation("OnSwipeUp", &SwipeDetector::OnSwipeUp);
  t.Operation("OnSwipeDown", &SwipeDetector::OnSwipeDown);
  t.Operation("OnSwipeLeft", &SwipeDetector::OnSwipeLeft);
  t.Operation("OnSwipeRight", &SwipeDetector::OnSwipeRight);
}

ENGINE_REGISTER_TYPE(SwipeDetector);
