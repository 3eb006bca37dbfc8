#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

template <class T>
class TypeBuilder;

// Pointer events bound to operations in scene files: each entry runs its callback when its
// event reaches this object. Only the event types listed are taken, so the others go on to
// the parents (a press on a text inside a scroll view still lets the view scroll).
class EventTrigger : public Component, public PointerHandler {
 public:
  struct Entry {
    PointerEventType eventID = PointerEventType::PointerClick;
    Event<> callback;
    static void Describe(TypeBuilder<Entry>& t);
  };
  std::vector<Entry> triggers;

  // Adds an entry in code; returns its callback for listeners.
  Event<>& Add(PointerEventType type);

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerEnter(const PointerEvent&) override { Run(PointerEventType::PointerEnter); }
  void OnPointerExit(const PointerEvent&) override { Run(PointerEventType::PointerExit); }
  void OnPointerDown(const PointerEvent&) override { Run(PointerEventType::PointerDown); }
  void OnPointerUp(const PointerEvent&) override { Run(PointerEventType::PointerUp); }
  void OnPointerClick(const PointerEvent&) override { Run(PointerEventType::PointerClick); }
  void OnBeginDrag(const PointerEvent&) override { Run(PointerEventType::BeginDrag); }
  void OnDrag(const PointerEvent&) override { Run(PointerEventType::Drag); }
  void OnEndDrag(const PointerEvent&) override { Run(PointerEventType::EndDrag); }
  void OnScroll(const PointerEvent&) override { Run(PointerEventType::Scroll); }

  static void Describe(TypeBuilder<EventTrigger>& t);

 private:
  void Run(PointerEventType type);
};

}  // namespace engine
