#include "engine/assets/JsonAssetLoader.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/TaskPool.h"
#include "engine/scene/SceneFile.h"

namespace engine {

std::shared_ptr<Asset> JsonAssetLoader::Load(const AssetRequest& request) {
  SceneFile file = SceneFile::Read(request.file);
  if (!file.HasKey("root")) return file.BuildRecord();
  // Workers may not make scene objects: there the prefab only loads what it refers to.
  const bool onWorker = TaskPool::Shared().IsWorkerThread();
  if (onWorker) file.Preload();
  auto prefab = Prefab::FromFile(std::move(file));
  if (!onWorker) {
    prefab->path = request.packPath;
    prefab->Root();
  }
  return prefab;
}

}  // namespace engine
