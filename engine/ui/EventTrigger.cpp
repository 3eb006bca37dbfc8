/*
 * Runs bound callbacks when pointer events reach the object. HandlesPointerEvent answers from the
 * entries in triggers, and the handler methods pass their event type to Run, which invokes the
 * matching entries in list order.
 */
#include "engine/ui/EventTrigger.h"

#include <algorithm>

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_REGISTER_ENUM(PointerEventType, {{"PointerEnter", PointerEventType::PointerEnter},
                                        {"PointerExit", PointerEventType::PointerExit},
                                        {"PointerDown", PointerEventType::PointerDown},
                                        {"PointerUp", PointerEventType::PointerUp},
                                        {"PointerClick", PointerEventType::PointerClick},
                                        {"BeginDrag", PointerEventType::BeginDrag},
                                        {"Drag", PointerEventType::Drag},
                                        {"EndDrag", PointerEventType::EndDrag},
                                        {"Scroll", PointerEventType::Scroll}});

void EventTrigger::Entry::Describe(TypeBuilder<Entry>& t) {
  t.Field("eventID", &Entry::eventID);
  t.Field("callback", &Entry::callback);
}

void EventTrigger::Describe(TypeBuilder<EventTrigger>& t) {
  t.Field("triggers", &EventTrigger::triggers);
}
ENGINE_REGISTER_TYPE(EventTrigger);

Event<>& EventTrigger::Add(PointerEventType type) {
  // The reference returned leads into triggers, so a later Add may leave it dangling; attach
  // listeners before adding more.
  triggers.push_back({});
  triggers.back().eventID = type;
  return triggers.back().callback;
}

bool EventTrigger::HandlesPointerEvent(PointerEventType type) const {
  return std::any_of(triggers.begin(), triggers.end(),
                     [type](const Entry& e) { return e.eventID == type; });
}

void EventTrigger::Run(PointerEventType type) {
  // A callback may add entries: run the ones present when the event came.
  const std::size_t n = triggers.size();
  // n leaves out entries added meanwhile, and the live size guards against removed ones. With two
  // entries, a third added by a callback waits for the next event.
  for (std::size_t i = 0; i < n && i < triggers.size(); ++i)
    if (triggers[i].eventID == type) {
      // Invokes a copy, since a callback that adds an entry may move the vector's storage while it
      // runs.
      const Event<> callback = triggers[i].callback;
      callback.Invoke();
    }
}

}  // namespace engine
