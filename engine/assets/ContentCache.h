#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct CatalogEntry;

// Downloaded content files, laid out as in the pack under Application::UserDir()/cache. A
// file is used only after its size and SHA-256 match the catalog, and is fetched again when
// they do not; a download goes to a temporary file (NAME.part-PID-N) that is renamed into place
// only once it matches, so a file in the cache is never half-written. Temporary files left by a
// process that is gone are deleted at the first download of a run. Links are never followed
// inside the cache: one found on a file's way is removed (never what it points to) and the
// file fetched again. Thread-safe.
class ContentCache {
 public:
  // Told the bytes of this file received so far.
  using Progress = std::function<void(std::int64_t bytes)>;

  // "" (the default) means Application::UserDir()/cache.
  static void SetDir(std::string dir);
  static std::string Dir();

  // The checked cache file of `entry`, downloading it from `url` when it is missing or differs.
  // Throws SceneError "<url or file>: <reason>".
  // `stall` and `total` bound the download as HttpDownload::Get does.
  static std::string Ensure(const CatalogEntry& entry, const std::string& url,
                            std::chrono::milliseconds stall, std::chrono::milliseconds total,
                            const Progress& progress);
  // The cache file of a pack path that has been checked in this run, or "".
  static std::string CheckedFile(const std::string& packPath);

  // Deletes every downloaded file. Refused (false, with a warning) while a download runs;
  // false with an error when the files cannot be deleted.
  static bool Clear();
};

}  // namespace engine
