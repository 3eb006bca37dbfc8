/*
 * Moves a button focus by keyboard and keeps a ring object around it. Each frame first lets a
 * pointer press clear the focus, then handles Tab and Enter, then checks that the focused button
 * can still be pressed and places the ring. The list of candidates is rebuilt at every Tab press
 * from the loaded scenes, so no order is stored between presses. Drop is the counterpart of Place:
 * it clears the focus and hides the ring.
 */
#include "engine/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

bool Within(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->Parent())
    if (o == &root) return true;
  return false;
}

bool Pressable(const Button& b) {
  World* world = World::TryCurrent();
  if (!world || !b.IsActiveAndEnabled() || !b.IsInteractable()) return false;
  const UiRect r = Layout::WorldRect(b.Owner());
  if (r.width < 1 || r.height < 1) return false;
  // The raycast may hit a child such as a label, so the hit counts when the button's object is it
  // or one of its parents; something else on top makes the button unreachable.
  return Within(EventSystem::Of(*world).Raycast(Layout::WorldCenter(b.Owner())), b.Owner());
}

// Reading order: rows from the top (centres within a third of the smaller height count as
// one row), left to right within a row.
std::vector<Button*> InReadingOrder() {
  std::vector<Button*> found;
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    if (!o.ActiveInHierarchy() || o.IsDestroyQueued()) return;
    for (Button* b : o.GetComponents<Button>())
      if (Pressable(*b)) found.push_back(b);
    for (int i = 0; i < o.ChildCount(); ++i) walk(*o.Child(i));
  };
  if (World* world = World::TryCurrent())
    for (Scene* s : world->LoadedScenes())
      for (auto& r : s->Roots()) walk(*r);
  std::stable_sort(found.begin(), found.end(), [](Button* a, Button* b) {
    const Vec2 pa = Layout::WorldCenter(a->Owner()), pb = Layout::WorldCenter(b->Owner());
    // For heights 60 and 90 the gap is 20: centres at y 500 and 485 share a row and are ordered by
    // x.
    const float rowGap = std::min(Layout::WorldRect(a->Owner()).height,
                                  Layout::WorldRect(b->Owner()).height) / 3;
    if (std::abs(pa.y - pb.y) > rowGap) return pa.y > pb.y;
    return pa.x < pb.x;
  });
  return found;
}

bool ShiftHeld() { return Input::GetKey("left shift") || Input::GetKey("right shift"); }

}  // namespace

void KeyboardFocus::Describe(TypeBuilder<KeyboardFocus>& t) {
  t.Field("ring", &KeyboardFocus::ring);
  t.Field("padding", &KeyboardFocus::padding);
}
ENGINE_REGISTER_TYPE(KeyboardFocus);

void KeyboardFocus::OnFrame() {
  if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1)) Drop();
  for (const Touch& t : Input::Touches())
    if (t.phase == TouchPhase::Began) Drop();
  std::string did;
  if (Input::GetKeyDown("tab")) did = "key tab: " + Step(ShiftHeld());
  if (Input::GetKeyDown("return") || Input::GetKeyDown("keypad enter")) {
    const std::string pressed = PressFocused();
    if (!pressed.empty()) did = "key return: " + pressed;
  }
  if (!did.empty()) Log::Info(did);
  // Checked again after the key handling, because a press can hide or disable the button it was
  // on.
  Button* b = _focused.Get();
  if (b && !Pressable(*b)) Drop();
  Place();
}

std::string KeyboardFocus::Step(bool back) {
  const std::vector<Button*> order = InReadingOrder();
  if (order.empty()) {
    Drop();
    return "nothing to focus";
  }
  const auto at = std::find(order.begin(), order.end(), _focused.Get());
  // With nothing focused, or the focused button gone from the list, Tab starts at the first and
  // Shift+Tab at the last.
  std::size_t next = 0;
  if (at != order.end()) {
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    // Adding the size first keeps the unsigned index from going below zero: back from 0 of 4 gives
    // 3 % 4 = 3.
    next = back ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
  } else if (back) {
    next = order.size() - 1;
  }
  _focused = order[next];
  Place();
  return "focus on " + order[next]->Owner().Path();
}

std::string KeyboardFocus::PressFocused() {
  Button* b = _focused.Get();
  if (!b || !Pressable(*b)) return {};
  // Taken before the press, whose listeners may destroy or rename the object.
  const std::string path = b->Owner().Path();
  b->Press();
  return "presses " + path;
}

void KeyboardFocus::Drop() {
  _focused = nullptr;
  if (SceneObject* r = ring.Get(); r && r->ActiveSelf()) r->SetActive(false);
}

// Around the focused button, in the ring parent's units (the root canvas's scale).
void KeyboardFocus::Place() {
  SceneObject* r = ring.Get();
  Button* b = _focused.Get();
  if (!r || !b) return;
  const UiRect box = Layout::WorldRect(b->Owner());
  const float scale = r->Parent() ? std::max(std::abs(r->Parent()->LocalScale().x), 1e-4f) : 1;
  const Vec2 centre = Layout::WorldCenter(b->Owner());
  r->SetPosition({centre.x, centre.y, r->Position().z});
  // World pixels become parent units: 200 pixels at scale 2 with padding 14 give 100 + 28 = 128.
  Layout::SetSize(*r, {box.width / scale + 2 * padding, box.height / scale + 2 * padding});
  if (!r->ActiveSelf()) r->SetActive(true);
}

}  // namespace engine
