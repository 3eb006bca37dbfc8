#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

enum class FramePhase { Input, Tweens, Late, Draw };

// The running set of scenes and the frame loop. One frame, in this order:
//   1. time advances; Input systems run (input was fed before the frame)
//   2. main-thread continuations queued by tasks
//   3. OnSceneStart of components live since the last frame, and of those the starts switch
//      on; a component's start always comes before its first fixed step or frame call
//   4. fixed steps due (OnFixedStep)
//   5. OnFrame
//   6. routines resumed (time, frame, condition and operation waits)
//   7. delayed calls due
//   8. Tweens systems   9. Late systems   10. Draw systems
//  11. routines waiting for the end of the frame
//  12. deferred destruction
//  13. end-of-frame actions (scene switches)
// Work added during a pass (components, routines, delayed calls) joins the next pass.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* TryCurrent();

  // Scenes
  Scene& ActiveScene() { return *_active; }
  Scene& PersistentScene() { return *_persistent; }
  std::vector<Scene*> LoadedScenes() const;
  // Unloads the active scene (its objects are destroyed, survivors stay) and runs the new one.
  Scene& SetActiveScene(std::unique_ptr<Scene> scene);
  void AtEndOfFrame(std::function<void()> action);

  // The frame loop
  void Step(float unscaledDelta);
  void SetPaused(bool paused);
  void SetFocused(bool focused);
  bool IsPaused() const { return _paused; }
  using SystemId = std::uint64_t;
  SystemId AddSystem(FramePhase phase, std::function<void()> run);
  void RemoveSystem(SystemId id);

  // Objects
  static void Destroy(SceneObject& object);
  static void Destroy(Component& component);
  static void DestroyImmediate(SceneObject& object);
  static void DestroyImmediate(Component& component);
  // A copy of the template (a prefab's root or any object) under parent (null: a root of
  // the active scene); references inside the template point into the copy.
  static SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  static void DontDestroyOnLoad(SceneObject& object);
  // Active objects only: a name, or a path from a scene root.
  static SceneObject* Find(std::string_view nameOrPath);
  // First component of the type on an active object of the loaded scenes, in hierarchy order.
  template <class T>
  static T* FindFirst() {
    T* found = nullptr;
    Current().Walk([&](SceneObject& o) {
      found = o.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }

  RoutineScheduler& Routines() { return _routines; }

  // Delayed calls by operation name
  void ScheduleCall(Component& owner, const std::string& operation, float seconds);
  void CancelCalls(ObjectHandle owner, const std::string* operation);
  bool HasCall(ObjectHandle owner, const std::string& operation) const;

  std::size_t LiveComponentCount() const { return _live.size() - _holes; }

 private:
  friend class SceneObject;
  friend class Component;
  struct DelayedCall {
    ObjectHandle owner;
    std::string operation;
    double due;
    std::uint64_t seq;
  };
  struct System {
    SystemId id;
    FramePhase phase;
    std::function<void()> run;
  };

  // Called by objects as components come and go.
  void ObjectActivated(Component& c);
  void ObjectDeactivated(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void DestroyObjectNow(SceneObject& o);
  void DestroyComponentNow(Component& c);
  void CallDestroyHooks(SceneObject& o);

  template <class F>
  void ForLive(F&& f);
  void Compact();
  void RunStarts();
  void RunFixedSteps();
  void RunDelayedCalls();
  void RunSystems(FramePhase phase);
  void RunDestruction();
  // Depth-first over active objects of the loaded scenes; stops when visit returns true.
  template <class F>
  bool Walk(F&& visit);

  std::unique_ptr<Scene> _persistent;
  std::unique_ptr<Scene> _active;
  std::vector<Component*> _live;
  std::size_t _holes = 0;
  int _iterating = 0;
  std::vector<ObjectHandle> _pendingStart;
  std::vector<ObjectHandle> _destroyQueue;
  std::vector<std::function<void()>> _endOfFrame;
  std::vector<DelayedCall> _calls;
  std::uint64_t _callSeq = 0;
  std::vector<System> _systems;
  SystemId _nextSystem = 0;
  RoutineScheduler _routines;
  double _fixedTime = 0;
  bool _paused = false;
  World* _previous = nullptr;
};

template <class F>
bool World::Walk(F&& visit) {
  std::function<bool(SceneObject&)> rec = [&](SceneObject& o) {
    if (!o.ActiveInHierarchy() || o.IsDestroyQueued()) return false;
    if (visit(o)) return true;
    for (int i = 0; i < o.ChildCount(); ++i)
      if (rec(*o.Child(i))) return true;
    return false;
  };
  for (Scene* s : LoadedScenes())
    for (auto& r : s->Roots())
      if (rec(*r)) return true;
  return false;
}

}  // namespace engine
