/*
 * Opens a path and accepts the result only if the opened descriptor is a regular file.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

int RegularFile::Open(const std::filesystem::path& path, int flags, std::string* problem) {
  const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    if (problem)
      *problem = error == ELOOP ? "is a link, which is not followed"
                                : std::error_code(error, std::generic_category()).message();
    // Building the message may change errno, so the caller's value is put back.
    errno = error;
    return -1;
  }
  struct stat info {};
  // Checking the descriptor, not the path, judges the very file that was opened.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    if (problem) *problem = "not a regular file";
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace engine
