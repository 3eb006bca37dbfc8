#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Tells vertical from horizontal swipes. Travel is measured from where the swipe started and
// starts again from the finger after each swipe, so one long drag can count several times.
class SwipeDetector : public engine::Component {
 public:
  engine::Vec2 fingerDownPos;  // latest finger position, screen pixels
  engine::Vec2 fingerUpPos;    // where the swipe being measured started
  bool detectSwipeAfterRelease = false;
  float SWIPE_THRESHOLD = 20;

  float VerticalMoveValue() const;
  float HorizontalMoveValue() const;
  void DetectSwipe();

  // Nothing calls these yet; scenes may bind to them.
  void OnSwipeUp() {}
  void OnSwipeDown() {}
  void OnSwipeLeft() {}
  void OnSwipeRight() {}

  static void Describe(engine::TypeBuilder<SwipeDetector>& t);

 protected:
  void OnFrame() override;
};
