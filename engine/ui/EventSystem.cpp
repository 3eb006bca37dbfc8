/*
 * Turns touches and the mouse wheel into calls on PointerHandler components. Process takes touches
 * to Press, Move or Release; these ask Raycast what lies under the pointer, HandlerOf climbs from
 * there to the nearest object taking the event type, and Send calls that object's components. A
 * PointerState lasts from press to release and keeps the targets chosen at the press, as Refs
 * because handlers may destroy objects in between. Raycast reads UiWorld's snapshot and runs a
 * layout pass when that is out of date.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRegistry.h"
#include "engine/ui/UiWorld.h"

namespace engine {
namespace {

// The live object of a snapshot entry still looks as the snapshot says: active, a graphic
// there, on the point, inside its masks and not let through by a canvas group.
bool StillThere(const RaycastSnapshot::Entry& e, Vec2 p) {
  auto* o = dynamic_cast<SceneObject*>(Object::Resolve(e.object));
  if (!o || !o->ActiveInHierarchy() || o->IsDestroyQueued()) return false;
  const UiNode* n = UiRegistry::Find(*o);
  if (!n || !n->graphic || !Layout::Contains(*o, p) || !CanvasGroup::AllowsRaycasts(*o))
    return false;
  // The climb starts at the parent, so an object's own mask does not cut the object itself.
  for (const SceneObject* a = o->Parent(); a; a = a->Parent()) {
    const UiNode* an = UiRegistry::Find(*a);
    if (an && an->mask && a->Rect() && !Layout::Contains(*a, p)) return false;
  }
  return true;
}

bool Handles(Component& c, PointerEventType type) {
  // A component that does not list the type is passed over, which lets HandlerOf carry the event
  // on to a parent.
  auto* h = dynamic_cast<PointerHandler*>(&c);
  return h && c.IsActiveAndEnabled() && h->HandlesPointerEvent(type);
}

// The nearest object from `from` up that takes the event.
SceneObject* HandlerOf(SceneObject* from, PointerEventType type) {
  for (SceneObject* o = from; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (Handles(*c, type)) return o;
  return nullptr;
}

void Call(PointerHandler& h, PointerEventType type, const PointerEvent& e) {
  // There is no default case: a type added to the enum calls nothing until it gets a case here.
  switch (type) {
    case PointerEventType::PointerEnter:
      return h.OnPointerEnter(e);
    case PointerEventType::PointerExit:
      return h.OnPointerExit(e);
    case PointerEventType::PointerDown:
      return h.OnPointerDown(e);
    case PointerEventType::PointerUp:
      return h.OnPointerUp(e);
    case PointerEventType::PointerClick:
      return h.OnPointerClick(e);
    case PointerEventType::BeginDrag:
      return h.OnBeginDrag(e);
    case PointerEventType::Drag:
      return h.OnDrag(e);
    case PointerEventType::EndDrag:
      return h.OnEndDrag(e);
    case PointerEventType::Scroll:
      return h.OnScroll(e);
  }
}

// Points at the sender's event, so it holds only for the length of a Send.
const PointerEvent* gDelivering = nullptr;

// Every component of the object that takes the event; handlers may change the hierarchy,
// so each is looked up again before its call.
void Send(SceneObject* o, PointerEventType type, const PointerEvent& e) {
  if (!o) return;
  // A handler may cause another Send; the outer event is put back when the inner one ends.
  const PointerEvent* outer = gDelivering;
  gDelivering = &e;
  std::vector<Ref<Component>> targets;
  for (const auto& c : o->Components())
    if (Handles(*c, type)) targets.emplace_back(c.get());
  for (const auto& t : targets) {
    Component* c = t.Get();
    // Asked a second time because an earlier handler may have destroyed or disabled this
    // component.
    if (!c || !Handles(*c, type)) continue;
    RunGuarded([&] { Call(*dynamic_cast<PointerHandler*>(c), type, e); });
  }
  gDelivering = outer;
}

// The object comes first and its root last; Hover relies on this order.
std::vector<SceneObject*> Chain(SceneObject* o) {
  std::vector<SceneObject*> chain;
  for (; o; o = o->Parent()) chain.push_back(o);
  return chain;
}

}  // namespace

EventSystem::EventSystem(World& world) : _world(&world) {}

const PointerEvent* EventSystem::CurrentEvent() { return gDelivering; }
EventSystem::~EventSystem() = default;

EventSystem& EventSystem::Of(World& world) { return UiWorld::Of(world).Events(); }

EventSystem* EventSystem::Find(const World& world) {
  UiWorld* ui = UiWorld::Find(world);
  return ui ? &ui->Events() : nullptr;
}

SceneObject* EventSystem::Raycast(Vec2 screenPoint) const {
  UiWorld* ui = UiWorld::Find(*_world);
  if (!ui) return nullptr;
  const RaycastSnapshot& snap = ui->Snapshot();
  // Components came or went since the last pass (or there was none): lay out afresh.
  if (!snap.built || snap.registryVersion != UiRegistry::Version()) ui->LayoutPass();
  // The first try checks its find against the live objects. If that fails, both inner loops stop,
  // a layout pass runs and the search starts over. The second try accepts its find, so there is at
  // most one repeat.
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool old = false;
    for (const auto& range : snap.canvases) {
      // Runs backwards because later entries lie on top.
      for (int i = range.end - 1; i >= range.begin && !old; --i) {
        if (!snap.InBox(i, screenPoint)) continue;
        const RaycastSnapshot::Entry& e = snap.entries[i];
        if (!e.graphic || e.blocked || !snap.Hits(i, screenPoint)) continue;
        // raycastTarget is read from the live graphic, so switching it off works without a new
        // layout pass.
        const UiNode* n = UiRegistry::Find(e.object);
        if (n && n->graphic && !n->graphic->raycastTarget) continue;
        // A fresh pass is the truth; an older one is checked against the objects.
        if (attempt == 1 || StillThere(e, screenPoint))
          return static_cast<SceneObject*>(Object::Resolve(e.object));
        old = true;
      }
      if (old) break;
    }
    if (!old) return nullptr;
    ui->LayoutPass();
  }
  return nullptr;
}

std::vector<SceneObject*> EventSystem::RaycastAll(Vec2 screenPoint) const {
  std::vector<SceneObject*> all;
  UiWorld* ui = UiWorld::Find(*_world);
  if (!ui) return all;
  // Lays out on each call, so the entries need no check against the live objects.
  ui->LayoutPass();
  const RaycastSnapshot& snap = ui->Snapshot();
  for (const auto& range : snap.canvases)
    for (int i = range.end - 1; i >= range.begin; --i) {
      const RaycastSnapshot::Entry& e = snap.entries[i];
      const UiNode* n = UiRegistry::Find(e.object);
      if (!e.graphic || e.blocked || !n || !n->graphic || !n->graphic->raycastTarget) continue;
      if (snap.Hits(i, screenPoint))
        all.push_back(static_cast<SceneObject*>(Object::Resolve(e.object)));
    }
  return all;
}

EventSystem::PointerState* EventSystem::Find(int id) {
  // The pointer returned leads into _pointers and is void once an entry is added or erased.
  for (auto& p : _pointers)
    if (p.event.pointerId == id) return &p;
  return nullptr;
}

void EventSystem::Reset() { _pointers.clear(); }

void EventSystem::Process() {
  for (const Touch& t : Input::Touches()) {
    PointerState* p = Find(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began: {
        // Release erases the old state, so p must not be used after this.
        if (p) Release(*p);  // its end never came
        _pointers.push_back({});
        PointerState& fresh = _pointers.back();
        fresh.event.pointerId = t.fingerId;
        fresh.event.position = fresh.event.pressPosition = t.position;
        Press(fresh);
        break;
      }
      case TouchPhase::Moved:
        if (p) Move(*p, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (!p) break;
        // A last Move brings hover and drag to the final position before the release.
        if (!(t.position == p->event.position)) Move(*p, t.position);
        // Set after the Move and before Release: a cancelled touch still gets its EndDrag and
        // PointerUp, but no click.
        if (t.phase == TouchPhase::Canceled) p->movedBeyondThreshold = true;  // no click
        Release(*p);
        break;
    }
  }
  // The wheel turns whatever takes it under the mouse, held or not.
  if (const Vec2 wheel = Input::MouseScrollDelta(); wheel.x != 0 || wheel.y != 0) {
    // The wheel event is a local one outside _pointers, so scrolling changes neither hover nor
    // selection.
    PointerEvent e;
    e.pointerId = -1;
    e.position = e.pressPosition = Input::MousePosition();
    e.scrollDelta = wheel;
    e.hit = Raycast(e.position);
    Send(HandlerOf(e.hit.Get(), PointerEventType::Scroll), PointerEventType::Scroll, e);
  }
  // Pointers whose touch is gone without an end (input reset) are dropped.
  std::erase_if(_pointers, [](const PointerState& p) {
    for (const Touch& t : Input::Touches())
      if (t.fingerId == p.event.pointerId) return false;
    return true;
  });
}

void EventSystem::Hover(PointerState& p, SceneObject* now) {
  SceneObject* before = p.hovered.Get();
  if (before == now) return;
  // Parents common to both chains get no event: going from one child of a row to another exits the
  // first and enters the second, while the row hears nothing.
  const auto oldChain = Chain(before), newChain = Chain(now);
  auto contains = [](const std::vector<SceneObject*>& chain, SceneObject* o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
  };
  p.hovered = now;
  p.event.hit = now;
  // Exits run from the innermost object outwards, enters from the outermost inwards.
  for (SceneObject* o : oldChain)
    if (!contains(newChain, o)) Send(o, PointerEventType::PointerExit, p.event);
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
    if (!contains(oldChain, *it)) Send(*it, PointerEventType::PointerEnter, p.event);
}

void EventSystem::Press(PointerState& p) {
  SceneObject* hit = Raycast(p.event.position);
  p.event.hit = hit;
  Hover(p, hit);
  SceneObject* down = HandlerOf(hit, PointerEventType::PointerDown);
  // An object that takes clicks but not PointerDown still counts as pressed.
  p.event.pressTarget = down ? down : HandlerOf(hit, PointerEventType::PointerClick);
  // Each target is sought by its own type, so one press may leave the click with a button and the
  // drag with a scroll view above it.
  p.upTarget = HandlerOf(hit, PointerEventType::PointerUp);
  p.clickTarget = HandlerOf(hit, PointerEventType::PointerClick);
  p.event.dragTarget = HandlerOf(hit, PointerEventType::Drag);
  SceneObject* selected = nullptr;
  for (SceneObject* o = hit; o && !selected; o = o->Parent())
    if (o->GetComponent<Selectable>()) selected = o;
  // A press with no Selectable at or above it clears the selection. This is set before PointerDown
  // goes out, so its handlers see the new selection.
  _selected = selected;
  Send(down, PointerEventType::PointerDown, p.event);
}

void EventSystem::Move(PointerState& p, Vec2 to) {
  // Must come before position is overwritten.
  p.event.delta = to - p.event.position;
  p.event.position = to;
  Hover(p, Raycast(to));
  // Measured from the press, not the last step: with a threshold of 10, two moves of 6 pixels the
  // same way start the drag on the second. The flag stays set, so moving back does not bring the
  // click back.
  if ((to - p.event.pressPosition).Length() >= dragThreshold) p.movedBeyondThreshold = true;
  SceneObject* drag = p.event.dragTarget.Get();
  if (!drag) return;
  if (!p.event.dragging && p.movedBeyondThreshold) {
    p.event.dragging = true;
    Send(drag, PointerEventType::BeginDrag, p.event);
  }
  // Resolved again because a BeginDrag handler may have destroyed the target. The move that begins
  // a drag also sends the first Drag.
  if (p.event.dragging) Send(p.event.dragTarget.Get(), PointerEventType::Drag, p.event);
}

void EventSystem::Release(PointerState& p) {
  // Held as a Ref because the EndDrag and PointerUp handlers below may destroy the object before
  // the click test.
  const Ref<SceneObject> hit = Raycast(p.event.position);
  p.event.hit = hit;
  if (p.event.dragging) Send(p.event.dragTarget.Get(), PointerEventType::EndDrag, p.event);
  Send(p.upTarget.Get(), PointerEventType::PointerUp, p.event);
  SceneObject* click = p.clickTarget.Get();
  // Compares click handlers, not the objects hit, so pressing one child of a button and releasing
  // on another still clicks.
  if (click && !p.movedBeyondThreshold && hit &&
      HandlerOf(hit.Get(), PointerEventType::PointerClick) == click)
    Send(click, PointerEventType::PointerClick, p.event);
  // Comes after the click because it clears event.hit and sends the exits.
  Hover(p, nullptr);
  // Copied out first: p lies inside _pointers, whose elements shift during the erase.
  const int id = p.event.pointerId;
  std::erase_if(_pointers, [id](const PointerState& s) { return s.event.pointerId == id; });
}

}  // namespace engine
