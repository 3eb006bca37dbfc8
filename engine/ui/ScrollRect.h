#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Scrollbar;
template <class T>
class TypeBuilder;

// A scroll view: drags move `content` inside `viewport` (none: the own object) along the
// allowed axes, keep moving with inertia after release (velocity × decelerationRate per
// second), and, with Elastic movement, spring back when pulled past an edge (elasticity is
// the spring's time in seconds). Normalized positions are 0..1: vertical 1 shows the top of
// the content, horizontal 0 its left edge. Linked scrollbars follow the content, and moving
// a scrollbar moves the content.
class ScrollRect : public Component, public PointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<SceneObject> content;
  Ref<SceneObject> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  Event<> onValueChanged;

  float scrollSensitivity = 90;  // content units one wheel notch moves
  Vec2 velocity;  // content units per second, while coasting

  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float HorizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float h);
  void StopMovement() { velocity = {}; }
  bool IsDragging() const { return _dragging; }
  // Neither held nor moving by itself: not coasting, and not springing back from past an edge.
  bool IsSettled() const;

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  // The wheel moves the content within its bounds, as a short drag would.
  void OnScroll(const PointerEvent& e) override;

  static void Describe(TypeBuilder<ScrollRect>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  SceneObject* Viewport() const;
  struct Bounds {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
  };
  Vec2 ContentPosition() const;
  void SetContentPosition(Vec2 p);
  // In the space of the content's parent; the content's for a given position of it.
  Bounds ViewBounds() const;
  Bounds ContentBounds(Vec2 position) const;
  // The move that brings the content at `position` back within its range (0 inside).
  Vec2 Offset(Vec2 position) const;
  bool ScreenToParent(Vec2 screenPoint, Vec2* out) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float value);
  void PullScrollbars();
  void PushScrollbars();
  void Listen();
  void Unlisten();

  bool _dragging = false;
  Vec2 _dragStartContent;
  Vec2 _dragStartPointer;
  Vec2 _previousPosition;
  bool _hasPrevious = false;
  Vec2 _lastSynced{-1, -1};
  bool _syncing = false;
  std::uint64_t _hListener = 0, _vListener = 0;
  Ref<Scrollbar> _hBar, _vBar;
};

}  // namespace engine
