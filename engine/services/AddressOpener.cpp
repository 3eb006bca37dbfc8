#include "engine/services/AddressOpener.h"

#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

// The game's threads may block signals; the handler should start with a clean slate.
struct SpawnAttributes {
  posix_spawnattr_t attr;
  bool ok = false;

  SpawnAttributes() {
    if (posix_spawnattr_init(&attr) != 0) return;
    ok = true;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() {
    if (ok) posix_spawnattr_destroy(&attr);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

}  // namespace

bool AddressOpener::Open(const std::string& url) {
  // A leading '-' would reach xdg-open as an option.
  if (url.empty() || url[0] == '-') {
    Log::Warning(
        fmt::format("not opening address '{}': not an address", Application::AddressForLog(url)));
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  SpawnAttributes attributes;
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), nullptr,
                                 attributes.ok ? &attributes.attr : nullptr, argv, environ);
  if (error != 0) {
    Log::Warning(fmt::format("could not start xdg-open for '{}': {}",
                             Application::AddressForLog(url), std::strerror(error)));
    return false;
  }
  // Reaped on its own thread so a slow handler never holds up the frame or leaves a zombie.
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    Log::Warning(fmt::format("xdg-open started but cannot be reaped: {}", e.what()));
  }
  return true;
}

}  // namespace engine
