/*
 * Holds the root objects of a scene and hands each one its scene pointer and active state on
 * entry.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : _name(std::move(name)), _buildIndex(buildIndex), _path(std::move(path)) {}

Scene::~Scene() { _roots.clear(); }

SceneObject& Scene::CreateRoot(std::string name) {
  return AdoptRoot(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& Scene::AdoptRoot(std::unique_ptr<SceneObject> root, int index) {
  SceneObject& r = *root;
  root->_parent = nullptr;
  // Any index out of range appends: with 3 roots, both -1 and 7 become 3.
  if (index < 0 || index > static_cast<int>(_roots.size())) index = static_cast<int>(_roots.size());
  _roots.insert(_roots.begin() + index, std::move(root));
  // The scene is set first, so anything run by the activation already sees it.
  r.SetScene(this);
  r.RefreshActive(_live);
  return r;
}

// Gives null if the object is not a root here; clearing its scene pointer is left to Detach.
std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject& root) {
  auto it = std::find_if(_roots.begin(), _roots.end(), [&](auto& r) { return r.get() == &root; });
  if (it == _roots.end()) return nullptr;
  auto owned = std::move(*it);
  _roots.erase(it);
  return owned;
}

SceneObject* Scene::FindPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& r : _roots) {
    if (r->Name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    // Names may repeat, so a root that matches but lacks the rest of the path does not end the
    // search.
    if (auto* found = r->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
