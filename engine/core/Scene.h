#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Owns the root objects of one loaded scene. A scene is live once the world runs it;
// objects of a scene that is not live (still loading, or a prefab's) call no hooks.
class Scene {
 public:
  explicit Scene(std::string name, int buildIndex = -1, std::string path = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }
  const std::string& Path() const { return _path; }
  bool IsLive() const { return _live; }

  SceneObject& CreateRoot(std::string name);
  SceneObject& AdoptRoot(std::unique_ptr<SceneObject> root, int index = -1);
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }
  // "Root/Child/Grandchild", inactive objects included.
  SceneObject* FindPath(std::string_view path) const;

 private:
  friend class World;
  friend class SceneObject;
  std::unique_ptr<SceneObject> TakeRoot(SceneObject& root);
  std::string _name;
  int _buildIndex;
  std::string _path;
  bool _live = false;
  std::vector<std::unique_ptr<SceneObject>> _roots;
};

}  // namespace engine
