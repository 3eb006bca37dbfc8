#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// An X server (Xvfb) of one test's own. The server picks a free display number itself and
// reports it once it takes connections (-displayfd), so tests running side by side, or any
// other X server on the machine, can never hand one test another's display.
class XServer {
 public:
  // `options` go after the display choice, e.g. {"-screen", "0", "1080x1920x24"}; `log` takes
  // the server's own output. Waits up to `limit` for the server to be ready.
  XServer(const std::vector<std::string>& options, const std::string& log,
          std::chrono::milliseconds limit) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // -noreset: by default the server resets when its last client leaves, and a test that
    // closes one window and opens the next can land in that reset and find no display.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The write end becomes the server's descriptor 3, whichever numbers the pipe got.
    if (fds[0] != 3) posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_adddup2(&files, fds[1], 3);
    if (fds[1] != 3) posix_spawn_file_actions_addclose(&files, fds[1]);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawnp(&_pid, "Xvfb", &files, nullptr, args.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    if (_pid > 0) ReadDisplay(fds[0], limit);
    close(fds[0]);
  }
  ~XServer() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or empty when the server did not come up in time.
  const std::string& Display() const { return _display; }
  bool Ready() const { return !_display.empty(); }
  bool Running() const { return _pid > 0 && waitpid(_pid, nullptr, WNOHANG) == 0; }

 private:
  // The server writes the number and a newline when it is ready; it closes the pipe if it fails.
  void ReadDisplay(int fd, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string number;
    while (number.empty() || number.back() != '\n') {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char c = 0;
      if (read(fd, &c, 1) != 1) return;
      number += c;
    }
    number.pop_back();
    if (!number.empty()) _display = ":" + number;
  }

  pid_t _pid = -1;
  std::string _display;
};

}  // namespace testsupport
