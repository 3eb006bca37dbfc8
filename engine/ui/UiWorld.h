#pragma once
#include <memory>
#include <vector>

#include "engine/ui/RaycastSnapshot.h"

namespace engine {

class Animator;
class Canvas;
class EventSystem;
class ParticleSystem;
class SceneObject;
class World;

// The user-interface state of one world, made on first use and owned by the world's systems:
// the event system (Input phase) and, in the Late phase, animators, then particles, then the
// layout of every canvas, so what is drawn is laid out in the same frame.
class UiWorld {
 public:
  static UiWorld& Of(World& world);
  static UiWorld* Find(const World& world);
  // The world of the calling code (World::Current()).
  static UiWorld& Current();
  ~UiWorld();
  UiWorld(const UiWorld&) = delete;
  UiWorld& operator=(const UiWorld&) = delete;

  EventSystem& Events() { return *_events; }
  // What the pointer can hit, from the last layout pass.
  const RaycastSnapshot& Snapshot() const { return _snapshot; }
  const std::vector<Canvas*>& Canvases() const { return _canvases; }

  // Live components add and remove themselves; removal searches every world, so a component
  // leaving during another world's frame is still found.
  void Add(Canvas& c) { _canvases.push_back(&c); }
  void Add(Animator& a) { _animators.push_back(&a); }
  void Add(ParticleSystem& p) { _particles.push_back(&p); }
  static void Remove(Canvas& c);
  static void Remove(Animator& a);
  static void Remove(ParticleSystem& p);

  // The Late-phase work: animators, particles, layout.
  void LatePass();
  // The layout of every root canvas; it makes the raycast snapshot on the way.
  void LayoutPass();

 private:
  explicit UiWorld(World& world);
  std::vector<int> HierarchyKey(const SceneObject& o) const;
  template <class T>
  void Drop(std::vector<T*>& list, T* item);
  template <class T, class Fn>
  void StepEach(std::vector<T*>& list, Fn step);
  World* _world;
  std::unique_ptr<EventSystem> _events;
  std::vector<Canvas*> _canvases;
  std::vector<Animator*> _animators;
  std::vector<ParticleSystem*> _particles;
  RaycastSnapshot _snapshot;
  bool _stepping = false;  // the Late pass is walking the animators or the particles
};

}  // namespace engine
