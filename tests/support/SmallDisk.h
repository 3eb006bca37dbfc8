#pragma once
// A small file system of the test's own, to fill: a tmpfs mounted in a new user and mount
// namespace, seen by this process and what it starts only. Call in a forked child: a process
// with threads cannot enter a new user namespace.
#include <fcntl.h>
#include <fmt/format.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

inline void WriteProcFile(const char* path, const std::string& text) {
  std::ofstream(path) << text;
}

// False with the reason where the system allows no such namespace or mount.
inline bool MountSmallTmpfs(const std::filesystem::path& point, const std::string& size,
                            std::string* why) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    *why = fmt::format("no user namespace: {}", std::strerror(errno));
    return false;
  }
  WriteProcFile("/proc/self/setgroups", "deny");
  WriteProcFile("/proc/self/uid_map", fmt::format("{0} {0} 1", uid));
  WriteProcFile("/proc/self/gid_map", fmt::format("{0} {0} 1", gid));
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", point.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
    *why = fmt::format("cannot mount a tmpfs: {}", std::strerror(errno));
    return false;
  }
  return true;
}

// Fills the file system holding `file` until it refuses another byte.
inline void FillDisk(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "f", 1) > 0) {
  }
  close(fd);
}

}  // namespace testsupport
