/*
 * Turns a bare name into a pack path by trying a list of extensions, and loads the first file that
 * exists through AssetDatabase.
 */
#include "engine/assets/Resources.h"

#include <fmt/format.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

// The order of `extensions` is the priority: with both a .png and an .svg of one name, the .png is
// taken, and if it fails to load the .svg is not tried in its place.
template <class T>
std::shared_ptr<const T> Find(std::string_view name, std::initializer_list<const char*> extensions,
                              const char* kind) {
  if (name.empty()) return nullptr;
  const std::string root = AssetDatabase::Root();
  for (const char* extension : extensions) {
    std::string packPath;
    try {
      packPath =
          AssetDatabase::Normalize(fmt::format("{}/{}{}", Resources::kFolder, name, extension));
    } catch (const SceneError& e) {
      Log::Warning(fmt::format("resources: no {} named '{}': {}", kind, name, e.what()));
      return nullptr;
    }
    std::error_code ec;
    // With an empty root the pack path is used as it stands.
    const std::string file = root.empty() ? packPath : root + "/" + packPath;
    // The overload with `ec` answers false instead of throwing when the path cannot be examined,
    // so the search goes on.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    try {
      return AssetDatabase::Load<T>(packPath);
    } catch (const SceneError& e) {
      Log::Error(fmt::format("resources: {} '{}': {}", kind, name, e.what()));
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const Picture> Resources::Picture(std::string_view name) {
  // The type is qualified because inside this class plain `Picture` names the method.
  return Find<engine::Picture>(name, {".png", ".svg", ".jpg", ".jpeg"}, "picture");
}

std::shared_ptr<const TextAsset> Resources::Text(std::string_view name) {
  return Find<TextAsset>(name, {".txt"}, "text");
}

}  // namespace engine
