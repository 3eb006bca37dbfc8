#pragma once
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine::test {

// A world with one canvas on a 1080 × 1920 screen (scale 1: reference units are pixels),
// and a finger to drive it one frame at a time.
class UiTestScene {
 public:
  explicit UiTestScene(Vec2 screen = {1080, 1920}) {
    Input::Reset();
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    canvasObject.AddComponent<Canvas>();
  }
  ~UiTestScene() {
    Input::Reset();
    Screen::Reset();
  }

  // A child with a rectangle: anchors, pivot, anchored position and size delta.
  static SceneObject& Box(SceneObject& parent, std::string name, Vec2 pos, Vec2 size,
                          Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f},
                          Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = parent.CreateChild(std::move(name));
    LayoutRect& r = o.EnsureRect();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
  }

  void Frame() { world.Step(1 / 60.0f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      Frame();
    }
  }
  void Touch(TouchPhase phase, Vec2 at, int finger = 0) {
    Input::BeginFrame();
    Input::FeedTouch(finger, phase, at);
    Frame();
  }
  void Tap(Vec2 at) {
    Touch(TouchPhase::Began, at);
    Touch(TouchPhase::Ended, at);
    Frames(1);
  }
  // Down at `from`, `steps` even moves to `to` (one per frame), held still for `hold` frames,
  // then up.
  void Drag(Vec2 from, Vec2 to, int steps, int hold = 0) {
    Touch(TouchPhase::Began, from);
    for (int i = 1; i <= steps; ++i)
      Touch(TouchPhase::Moved, from + (to - from) * (float(i) / steps));
    Frames(hold);
    Touch(TouchPhase::Ended, to);
    Frames(1);
  }

  World world;
  SceneObject& canvasObject = world.ActiveScene().CreateRoot("Canvas");
};

}  // namespace engine::test
