/*
 * Finds or creates the UI state of a world and runs its work in each frame. A list of the existing
 * UiWorlds links a World to its state and lets a leaving component be looked for in all of them.
 * The Late phase steps animators, then particles, and then lays out the root canvases while
 * rebuilding the raycast snapshot.
 */
#include "engine/ui/UiWorld.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
namespace {

std::vector<UiWorld*>& Registry() {
  static std::vector<UiWorld*> worlds;
  return worlds;
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

UiWorld::UiWorld(World& world) : _world(&world), _events(new EventSystem(world)) {}

UiWorld::~UiWorld() { Erase(Registry(), this); }

UiWorld* UiWorld::Find(const World& world) {
  for (UiWorld* w : Registry())
    if (w->_world == &world) return w;
  return nullptr;
}

UiWorld& UiWorld::Of(World& world) {
  if (UiWorld* w = Find(world)) return *w;
  // The world's systems own it, so it goes away with the world.
  auto owned = std::shared_ptr<UiWorld>(new UiWorld(world));
  Registry().push_back(owned.get());
  // Both lambdas hold a share, so the UiWorld lives until the world drops them; its destructor
  // then leaves the list.
  world.AddSystem(FramePhase::Input, [owned] { owned->_events->Process(); });
  world.AddSystem(FramePhase::Late, [owned] { owned->LatePass(); });
  return *owned;
}

UiWorld& UiWorld::Current() { return Of(World::Current()); }

void UiWorld::Remove(Canvas& c) {
  for (UiWorld* w : Registry()) Erase(w->_canvases, &c);
}
void UiWorld::Remove(Animator& a) {
  for (UiWorld* w : Registry()) w->Drop(w->_animators, &a);
}
void UiWorld::Remove(ParticleSystem& p) {
  for (UiWorld* w : Registry()) w->Drop(w->_particles, &p);
}

template <class T>
void UiWorld::Drop(std::vector<T*>& list, T* item) {
  // While the pass walks the list, the slot is only emptied, so the walk stays in step.
  if (!_stepping) return Erase(list, item);
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) *it = nullptr;
}

template <class T, class Fn>
void UiWorld::StepEach(std::vector<T*>& list, Fn step) {
  // Hooks run from here may add or remove components: those added wait for the next frame,
  // those removed are skipped.
  struct Walk {
    UiWorld& world;
    std::vector<T*>& list;
    // Sweeps out the slots that Drop emptied, also when a step throws. Because the flag covers
    // both lists, a particle step that removes an animator leaves a null in _animators until the
    // next frame's walk.
    ~Walk() {
      world._stepping = false;
      std::erase(list, nullptr);
    }
  } walk{*this, list};
  _stepping = true;
  const std::size_t count = list.size();
  // Goes by index, since an Add during a step may reallocate the list.
  for (std::size_t i = 0; i < count; ++i)
    if (T* item = list[i]) step(*item);
}

void UiWorld::LatePass() {
  StepEach(_animators, [](Animator& a) {
    a.Advance(a.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
  });
  StepEach(_particles, [](ParticleSystem& p) { p.Simulate(Time::DeltaTime()); });
  LayoutPass();
}

void UiWorld::LayoutPass() {
  _snapshot.Clear();
  // Walks a copy, so a canvas added meanwhile cannot invalidate the iteration.
  auto canvases = _canvases;
  for (Canvas* c : canvases) {
    if (!c->IsRootCanvas()) continue;
    c->Refresh();
    RaycastSnapshot::Range range;
    // The range is half-open: with 5 entries present and 3 added by this canvas, it runs from 5 to
    // 8.
    range.begin = static_cast<int>(_snapshot.entries.size());
    Layout::RefreshCanvas(c->Owner(), _snapshot);
    range.end = static_cast<int>(_snapshot.entries.size());
    range.sortingOrder = c->sortingOrder;
    range.hierarchy = HierarchyKey(c->Owner());
    _snapshot.canvases.push_back(std::move(range));
  }
  _snapshot.registryVersion = UiRegistry::Version();
  _snapshot.Finish();
}

// Gives the path from the scene down to the object: sibling indices are gathered upward, the
// scene's index comes last, and the reversal puts it first. Sibling index 2 under a root with
// index 1 in scene 0 gives {0, 1, 2}. A scene that is not loaded gets the number of loaded scenes.
std::vector<int> UiWorld::HierarchyKey(const SceneObject& o) const {
  std::vector<int> key;
  for (const SceneObject* p = &o; p; p = p->Parent()) key.push_back(p->SiblingIndex());
  const auto scenes = _world->LoadedScenes();
  const auto at = std::find(scenes.begin(), scenes.end(), o.GetScene());
  key.push_back(static_cast<int>(at - scenes.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace engine
