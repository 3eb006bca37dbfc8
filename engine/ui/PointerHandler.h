#pragma once
#include "engine/ui/PointerEvent.h"
#include "engine/ui/PointerEventType.h"

namespace engine {

// Implemented by components that take pointer events. The event system sends each event to
// the nearest object, from the one under the pointer up through its parents, with a live
// component that handles that event type; every such component of that object receives it.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool HandlesPointerEvent(PointerEventType type) const = 0;

  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  virtual void OnScroll(const PointerEvent&) {}
};

}  // namespace engine
