#pragma once
#include <memory>
#include <string>

#include "engine/scene/Project.h"
#include "engine/scene/SceneLoad.h"

namespace engine {

class Scene;
class SceneFile;

// The scene manager. A load replaces the active scene; objects marked to survive loads stay.
// Loading is all-or-nothing: a bad scene or prefab file leaves the running scene as it was and
// logs the error (file, object path, field). An asset file the scene names that is missing or
// cannot be decoded only leaves its field empty, with one error naming the same places.
class Scenes {
 public:
  static void UseProject(Project project, std::string dataDir);
  static const Project& GetProject();
  static const std::string& DataDir();
  static int SceneCount();

  // Parses and builds a scene (not yet live) on the calling thread; throws SceneError.
  // Roots marked to survive loads move to the persistent scene when a load below lets it in.
  static std::unique_ptr<Scene> Build(int index);
  static std::unique_ptr<Scene> BuildFile(const std::string& packPath, const std::string& name,
                                          int index = -1);

  // Loads now and makes it the active scene; false (error logged) when the file is refused.
  // For start-up and tests, outside a frame.
  static bool LoadNow(int index);
  static bool LoadNow(const std::string& name);
  // Switches at the end of the current frame.
  static void Load(int index);
  static void Load(const std::string& name);
  static void ReloadActive();
  // Loads in the background; with holdActivation the scene waits until AllowActivation().
  static std::shared_ptr<SceneLoad> LoadAsync(int index, bool holdActivation = false);
  static std::shared_ptr<SceneLoad> LoadAsync(const std::string& name, bool holdActivation = false);

 private:
  static void Finish(SceneLoad& load, const SceneFile& file, const Project::Entry& entry,
                     int index);
  static void Fail(SceneLoad& load, const std::string& error);
};

}  // namespace engine
