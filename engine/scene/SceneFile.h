#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Asset;
class Scene;
class SceneObject;

// A scene, prefab or record file, read and parsed (JSON with comments), and what it builds.
// Reading, parsing, preloading and records work on any thread; building scene objects only
// on the main thread. Every refusal is a SceneError naming the file, the object path and the
// field; building is all-or-nothing.
class SceneFile {
 public:
  SceneFile() = default;
  // Throws SceneError "<file>: line L, column C: <reason>" on a syntax error.
  static SceneFile Read(const std::string& file);
  static SceneFile Parse(std::string_view text, std::string file);

  const std::string& File() const;
  bool HasKey(std::string_view key) const;  // at the top level
  explicit operator bool() const { return _impl != nullptr; }

  // `{ "objects": [...] }` into a scene that is not live. Survivors are the roots marked to
  // survive scene loads.
  struct BuiltScene {
    std::unique_ptr<Scene> scene;
    std::vector<SceneObject*> survivors;
  };
  BuiltScene BuildScene(std::string name, int buildIndex, std::string packPath) const;
  // `{ "root": {...} }` as a root of `holder`; paths inside are relative to that root.
  SceneObject& BuildPrefab(Scene& holder) const;
  // `{ "type": "Story", "fields": {...} }`; the asset's name and path are left to the caller.
  std::shared_ptr<Asset> BuildRecord() const;
  // Loads every asset and prefab the file refers to, checking types and fields on the way;
  // creates no scene objects.
  void Preload() const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> _impl;
};

}  // namespace engine
