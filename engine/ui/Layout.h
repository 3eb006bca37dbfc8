#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RaycastSnapshot;
class SceneObject;

// Layout-rectangle maths. An object's rectangle (SceneObject::Rect()) is placed in its parent's
// rectangle by anchors (fractions of the parent's size), a pivot (fraction of its own size,
// where its local position sits) and an anchored position (pivot offset from the anchor
// reference point); sizeDelta is the size beyond the anchors' span. A parent without a
// rectangle counts as a point at its origin. Sizes are the object's local units (canvas
// reference units under a canvas); world values are screen pixels.
//
// Under a canvas the frame's layout pass writes each rectangle's local position (x, y; z is
// kept). A move of such an object through its transform (a tween, SetPosition) is carried
// into its anchored position at the next pass, so both ways of moving it hold.
class Layout {
 public:
  // Size of the rectangle: parent size × (anchorMax − anchorMin) + sizeDelta. Zero without a
  // rectangle.
  static Vec2 Size(const SceneObject& o);
  // The rectangle in the object's own space (the pivot at the origin).
  static UiRect LocalRect(const SceneObject& o);
  // Where anchors and anchored position put the pivot in the parent's space.
  static Vec2 AnchoredLocalPosition(const SceneObject& o);
  // Bottom-left, top-left, top-right, bottom-right, through the transforms of the object and
  // its parents. An object without a rectangle gives its position four times.
  static std::array<Vec3, 4> WorldCorners(const SceneObject& o);
  // The bounding box of the world corners, and its centre.
  static UiRect WorldRect(const SceneObject& o);
  static Vec2 WorldCenter(const SceneObject& o);
  // Whether a screen point falls on the rectangle (edges included), through rotations too.
  static bool Contains(const SceneObject& o, Vec2 screenPoint);
  // A screen point in the object's space.
  static Vec2 ScreenToLocal(const SceneObject& o, Vec2 screenPoint);
  // A screen point as fractions of the rectangle: (0, 0) bottom-left, (1, 1) top-right, not
  // clamped.
  static Vec2 NormalizedPoint(const SceneObject& o, Vec2 screenPoint);

  // Changes sizeDelta so the rectangle gets this size with its current anchors.
  static void SetSize(SceneObject& o, Vec2 size);
  static void SetWidth(SceneObject& o, float width);
  static void SetHeight(SceneObject& o, float height);

  // The local x, y of the object as the next layout pass will leave it (a move through the
  // transform included), and a move there now that keeps its anchors: anchoredPosition
  // takes the difference. Plain objects just read and set their local position.
  static Vec2 LocalXY(const SceneObject& o);
  static void MoveTo(SceneObject& o, Vec2 localXY);

  // The layout pass for one object and everything below it, at once; the frame runs it for
  // every canvas. Objects without a rectangle keep their transform.
  static void Refresh(SceneObject& o);
  // The pass for a root canvas, noting on the way what the pointer can hit.
  static void RefreshCanvas(SceneObject& canvas, RaycastSnapshot& snapshot);
};

}  // namespace engine
