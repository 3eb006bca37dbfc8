#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class World;

// Turns this frame's touches (engine::Input; the runtime feeds the mouse as finger 0) into
// pointer events on the user interface. One per world, made on first use and stepped in
// the world's Input phase.
//
// A press goes to the topmost raycast target under the pointer: canvases by sorting order,
// then hierarchy order, later siblings above earlier ones and children above parents. Inactive
// objects, disabled graphics, graphics with raycastTarget off, subtrees under a canvas group
// that does not block raycasts, and children outside an enabled mask are missed. The release
// (up, click) goes to the object the press went to, wherever the pointer is then; the click
// only when the pointer is still over it and never moved dragThreshold pixels from where it
// went down. Moving that far starts a drag on the nearest handler of drags. The mouse wheel
// goes to the nearest handler of Scroll above what is under the mouse.
//
// Raycasts read the targets the frame's layout pass noted (UiWorld), so they look at the user
// interface as it was last laid out and drawn. What one finds is checked against the live
// objects; when it has moved or changed, or components came or went since, the pass runs
// again first.
class EventSystem {
 public:
  static EventSystem& Of(World& world);
  static EventSystem* Find(const World& world);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  float dragThreshold = 10;

  // The topmost raycast target at a screen point, or null.
  SceneObject* Raycast(Vec2 screenPoint) const;
  // Every raycast target there, topmost first.
  std::vector<SceneObject*> RaycastAll(Vec2 screenPoint) const;

  // One frame of input; the world's system calls it.
  void Process();
  // Forgets the pointers held (their targets get no release).
  void Reset();

  // The control last pressed (input fields keep their focus while it is theirs).
  SceneObject* SelectedObject() const { return _selected.Get(); }
  void SetSelectedObject(SceneObject* o) { _selected = o; }
  bool IsPointerDown() const { return !_pointers.empty(); }
  // The event being delivered right now, for operations bound in scene files (an event
  // trigger's callbacks take no argument); null outside a delivery.
  static const PointerEvent* CurrentEvent();

 private:
  friend class UiWorld;
  struct PointerState {
    PointerEvent event;
    bool movedBeyondThreshold = false;
    Ref<SceneObject> hovered;
    Ref<SceneObject> upTarget;
    Ref<SceneObject> clickTarget;
  };
  explicit EventSystem(World& world);
  void Press(PointerState& p);
  void Move(PointerState& p, Vec2 to);
  void Release(PointerState& p);
  void Hover(PointerState& p, SceneObject* now);
  PointerState* Find(int id);

  World* _world;
  std::vector<PointerState> _pointers;
  Ref<SceneObject> _selected;
};

}  // namespace engine
