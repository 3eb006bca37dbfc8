/*
 * Finds the parent by name at scene start, then starts a routine that has AddressablesLoader fill
 * _createdObjs under it. When the parent is not found, nothing is loaded and the list stays as it
 * was.
 */
#include "app/content/AddressablesController.h"

#include <fmt/format.h>

#include "app/content/AddressablesLoader.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace {
constexpr const char* kParentName = "Example Assets";
}

void AddressablesController::OnSceneStart() {
  _parent = engine::World::Find(kParentName);
  if (!_parent) {
    // Without the parent the instances would land loose in the scene root.
    engine::Log::Warning(fmt::format(
        "AddressablesController on {}: no active object named \"{}\"; label '{}' not loaded",
        Owner().Path(), kParentName, _label));
    return;
  }
  StartRoutine(Instantiate());
}

engine::Routine AddressablesController::Instantiate() {
  // The loader appends to _createdObjs by reference across its waits, so this component has to
  // outlive the routine.
  co_await AddressablesLoader::InitAssets<engine::SceneObject>(_label, _createdObjs, _parent);
}

void AddressablesController::Describe(engine::TypeBuilder<AddressablesController>& t) {
  t.Field("_label", &AddressablesController::_label)
      .Field("_parent", &AddressablesController::_parent)
      .Field("_createdObjs", &AddressablesController::_createdObjs);
}

ENGINE_REGISTER_TYPE(AddressablesController);
