#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

// One pointer (a finger, or the mouse) as handlers see it. Positions are screen pixels, y up.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;  // since this pointer's previous event
  Vec2 pressPosition;
  Vec2 scrollDelta;  // wheel notches, for Scroll: y > 0 away from the user
  bool dragging = false;
  Ref<SceneObject> hit;          // the raycast target under the pointer now
  Ref<SceneObject> pressTarget;  // the object that received the press (and gets up/click)
  Ref<SceneObject> dragTarget;   // the object that receives the drag events
};

}  // namespace engine
