/*
 * Turns project.json into the ordered list of scenes and finds scenes by name. Load parses the
 * file, checks its shape strictly and then appends the entries one by one, so an entry's position
 * in the array becomes its build index. A refusal goes through one lambda that puts the file, and
 * the place when there is one, in front of the reason.
 */
#include "engine/scene/Project.h"

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/JsonTree.h"
#include "engine/scene/SceneError.h"

namespace engine {

Project Project::Load(const std::string& dataDir) {
  const std::string file = dataDir.empty() ? "project.json" : dataDir + "/project.json";
  const JsonTree tree = JsonTree::Parse(AssetDatabase::ReadFile(file), file);
  auto fail = [&](const std::string& where, const std::string& reason) {
    throw SceneError(where.empty() ? file + ": " + reason : file + ": " + where + ": " + reason);
  };
  const JsonTree::Value& doc = tree.Root();
  if (!doc.IsObject()) fail("", "expected an object with \"scenes\"");
  for (const auto& member : doc)
    if (member.key != "scenes")
      fail("", fmt::format("unknown key '{}' (expected scenes)", member.key));
  const JsonTree::Value* scenes = doc.Find("scenes");
  if (!scenes || !scenes->IsArray()) fail("scenes", "expected an array of scene files");

  Project project;
  for (std::size_t i = 0; i < scenes->Size(); ++i) {
    const std::string where = fmt::format("scenes[{}]", i);
    const JsonTree::Value& entry = (*scenes)[i];
    if (!entry.IsString()) fail(where, "expected the path of a scene file, got " + entry.Show());
    std::string path;
    try {
      path = AssetDatabase::Normalize(entry.text);
    } catch (const SceneError& e) {
      fail(where, e.what());
    }
    // The name comes from the path, so two files with the same stem in different folders collide.
    // IndexOf sees the entries accepted so far, which keeps names unique.
    std::string name = AssetDatabase::Stem(path);
    if (project.IndexOf(name) >= 0)
      fail(where, fmt::format("a scene named '{}' is listed twice", name));
    project.scenes.push_back({std::move(name), std::move(path)});
  }
  return project;
}

int Project::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
