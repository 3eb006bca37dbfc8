#pragma once
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/scene/SceneFile.h"

namespace engine {

class Scene;
class SceneObject;

// A prefab file (`{ "root": {...} }`): a template object tree, held in a scene that never
// goes live, so its objects run no hooks. Instances are copies (World::Instantiate).
// Loading on a worker only parses and preloads; the tree is built on the main thread, on
// first use.
class Prefab final : public Asset {
 public:
  ~Prefab() override;

  // Main thread only. Throws SceneError when the file is refused, the same error every time.
  const SceneObject& Root() const;
  bool IsBuilt() const { return _root != nullptr; }

  static std::shared_ptr<Prefab> FromFile(SceneFile file);

 private:
  explicit Prefab(SceneFile file) : _file(std::move(file)) {}

  mutable SceneFile _file;
  mutable std::shared_ptr<Scene> _holder;
  mutable const SceneObject* _root = nullptr;
  mutable std::string _error;
  mutable bool _building = false;
};

}  // namespace engine
