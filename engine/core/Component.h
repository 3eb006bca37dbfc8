#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

class SceneObject;
template <class T>
class TypeBuilder;

// Base of everything attached to a scene object. The world calls the hooks:
// OnCreate once, when the object is first active in the hierarchy (at once if added to an
// active object); OnEnable/OnDisable as it becomes live or not; OnSceneStart before its
// first frame; OnFrame every frame; OnFixedStep every fixed step; OnAppPause/OnAppFocus;
// OnDestroy when destroyed (only if it was created).
class Component : public Object {
 public:
  ~Component() override;

  SceneObject& Owner() const { return *_owner; }
  const std::string& Name() const;
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return _live; }

  template <class T>
  T* GetComponent() const;

  // Routines stop when the component is destroyed or its object leaves the hierarchy's
  // active part. Starting one on an inactive object is refused with an error.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls one of this component's described operations after `seconds` of game time.
  void Invoke(const std::string& operation, float seconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& operation);
  bool IsInvoking(const std::string& operation) const;

  static void Describe(TypeBuilder<Component>& t);

 protected:
  Component() = default;
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnSceneStart() {}
  virtual void OnFrame() {}
  virtual void OnFixedStep() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* _owner = nullptr;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _startQueued = false;
  bool _live = false;
  bool _destroyQueued = false;
  std::int32_t _liveIndex = -1;
};

}  // namespace engine
