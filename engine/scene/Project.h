#pragma once
#include <string>
#include <vector>

namespace engine {

// The project file (project.json in the content pack) lists the scenes in build order:
// index 0 is the start scene. A scene's name is its file name without extensions.
struct Project {
  struct Entry {
    std::string name;
    std::string path;  // inside the content pack
  };
  std::vector<Entry> scenes;

  // Reads DATA_DIR/project.json; throws SceneError naming the file and the place.
  static Project Load(const std::string& dataDir);
  int IndexOf(const std::string& name) const;  // -1 when absent
};

}  // namespace engine
