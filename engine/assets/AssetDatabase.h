#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Asset.h"

namespace engine {

// What a loader is asked to load.
struct AssetRequest {
  std::string packPath;  // canonical, inside the pack
  std::string file;      // on disk, as messages name it
  std::type_index wanted = typeid(Asset);
};

// The content pack's assets by pack path ("records/Kolobok.record.json"). A path loads once;
// later loads, from any thread, share the result (a failed load is not kept, so it can be
// retried). Loaders are picked by file extension or by a predicate, the latest registered
// first, so new asset kinds plug in from their own files.
class AssetDatabase {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const AssetRequest&)>;
  using Matcher = std::function<bool(const AssetRequest&)>;
  // Maps a pack path to a file elsewhere on disk (a verified download), or "" for the pack.
  using FileResolver = std::function<std::string(const std::string& packPath)>;

  // The pack's directory; a new one forgets the cache.
  static void SetRoot(std::string dir);
  static std::string Root();

  // Throws SceneError "<file>: <reason>" for a path that leaves the pack, a file no loader
  // reads, or an asset that is not a `wanted`; AssetFileError (MissingFileError when absent)
  // for a file that is missing or that its loader refuses. Sets the asset's name (file stem) and
  // path. On a pool worker nothing touches scene objects: prefabs are built on first use.
  static std::shared_ptr<const Asset> Load(const std::string& packPath,
                                           std::type_index wanted = typeid(Asset));
  template <class T>
  static std::shared_ptr<const T> Load(const std::string& packPath) {
    return std::dynamic_pointer_cast<const T>(Load(packPath, typeid(T)));
  }
  static bool IsCached(const std::string& packPath);
  static void ClearCache();
  // Drops one finished entry, so the asset goes once its last holder lets go; a load in
  // flight is left alone. Returns whether an entry was dropped.
  static bool Forget(const std::string& packPath);

  // Consulted on every load, outside the database's lock, so it may take locks of its own.
  // An empty function removes it.
  static void SetFileResolver(FileResolver resolver);

  // `extension` matches the end of the file name, case-insensitively: ".txt", ".record.json".
  static void RegisterLoader(std::string extension, Loader loader);
  static void RegisterLoader(Matcher matches, Loader loader);

  // "a//b/./c" -> "a/b/c"; throws SceneError for an empty or absolute path or a ".." segment.
  static std::string Normalize(std::string_view packPath);
  // The file name without any extension: "records/Kolobok.record.json" -> "Kolobok".
  static std::string Stem(std::string_view path);
  // A whole file; throws SceneError "<file>: <reason>" when it cannot be read.
  static std::string ReadFile(const std::string& file);
};

}  // namespace engine
