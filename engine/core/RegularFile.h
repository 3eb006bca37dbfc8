#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Files in the user's folders that anyone may have replaced: a link there is never followed
// and a pipe or device never waited on, so nothing else can be read, written or block a run.
class RegularFile {
 public:
  // A descriptor for the regular file at `path`, opened with `flags` (O_RDONLY,
  // O_WRONLY | O_CREAT, ...; created 0600). -1 otherwise, errno set (ENOENT when there is
  // none) and, when asked, *problem saying why in words.
  static int Open(const std::filesystem::path& path, int flags, std::string* problem = nullptr);
};

}  // namespace engine
