/*
 * Builds a prefab's object tree from its parsed file on the first call of Root, then answers later
 * calls from the kept tree or the kept error text.
 */
#include "engine/assets/Prefab.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TaskPool.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/SceneError.h"

namespace engine {

ENGINE_REGISTER_TYPE(Prefab);

Prefab::~Prefab() {
  // Objects leave the handle table on the main thread only.
  if (_holder && TaskPool::Shared().IsWorkerThread())
    MainThreadQueue::Post([holder = std::move(_holder)] {});
}

const SceneObject& Prefab::Root() const {
  if (_root) return *_root;
  if (!_error.empty()) throw SceneError(_error);
  if (_building) throw SceneError(_file.File() + ": the prefab contains itself");
  // Set while BuildPrefab runs, so a file that leads back to itself meets the check above instead
  // of recursing without end.
  _building = true;
  auto holder = std::make_shared<Scene>("Prefab " + path);
  try {
    _root = &_file.BuildPrefab(*holder);
  } catch (const SceneError& e) {
    _building = false;
    _error = e.what();
    throw;
  }
  _building = false;
  // `_root` points into this scene, so the two are kept together; after a failure the local
  // `holder` drops the half-built tree instead.
  _holder = std::move(holder);
  _file = {};  // the parsed text is no longer needed
  return *_root;
}

std::shared_ptr<Prefab> Prefab::FromFile(SceneFile file) {
  return std::shared_ptr<Prefab>(new Prefab(std::move(file)));
}

}  // namespace engine
