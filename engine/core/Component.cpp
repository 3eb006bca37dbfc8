/*
 * Turns a component's own calls into requests to the current world, which holds its routines and
 * delayed calls under the component's handle. The component itself keeps only flags and a pointer
 * to its owner. SetEnabled copes with having no world, while the routine and Invoke calls go
 * straight to World::Current().
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

void Component::Describe(TypeBuilder<Component>& t) {
  t.Operation("SetEnabled", &Component::SetEnabled);
}
ENGINE_REGISTER_TYPE(Component);

// Needs an owner, which a component doesn't have yet while its constructor runs.
const std::string& Component::Name() const { return _owner->Name(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  World* w = World::TryCurrent();
  // Without a world, or on an inactive object, only the flag changes.
  if (!w || !_owner || !_owner->ActiveInHierarchy()) return;
  if (enabled) w->Enable(*this);
  else w->Disable(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!_owner || !_owner->ActiveInHierarchy()) {
    Log::Error(fmt::format("routine couldn't be started because the object '{}' is inactive",
                           _owner ? _owner->Path() : std::string("?")));
    // The caller gets a default handle, and the routine is destroyed with the parameter.
    return {};
  }
  return World::Current().Routines().Start(Handle(), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { World::Current().Routines().Stop(handle); }

void Component::StopAllRoutines() { World::Current().Routines().StopAll(Handle()); }

void Component::Invoke(const std::string& operation, float seconds) {
  World::Current().ScheduleCall(*this, operation, seconds);
}

void Component::CancelInvoke() { World::Current().CancelCalls(Handle(), nullptr); }

void Component::CancelInvoke(const std::string& operation) {
  World::Current().CancelCalls(Handle(), &operation);
}

bool Component::IsInvoking(const std::string& operation) const {
  return World::Current().HasCall(Handle(), operation);
}

}  // namespace engine
