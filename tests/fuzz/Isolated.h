#pragma once
// Runs a piece of work in a child process with a time limit and a memory cap, so a crash, a
// hang or a runaway allocation is a result the parent can report rather than its own end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "engine/core/BuildInfo.h"

namespace fuzz {

struct Isolated {
  enum class End { Finished, Crashed, Hung, OverMemory } end = End::Finished;
  std::string output;  // what the work returned
  std::string detail;  // how a child that did not finish ended
};

// Resident memory of a process in bytes, or 0.
inline long long ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// `memoryCap` bounds the child's growth beyond what it inherited. Under the address sanitizer
// the address space cannot be capped (its shadow is reserved up front), so the parent watches
// resident memory instead; elsewhere both apply.
inline Isolated RunIsolated(const std::function<std::string()>& work, double seconds,
                            long long memoryCap) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {Isolated::End::Crashed, {}, "pipe failed"};
  const long long baseResident = ResidentBytes(::getpid());
  long long baseSpace = 0;
  {
    std::ifstream statm("/proc/self/statm");
    statm >> baseSpace;
    baseSpace *= ::sysconf(_SC_PAGESIZE);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (!engine::kSanitizedBuild) {
      const rlim_t cap = static_cast<rlim_t>(baseSpace + memoryCap);
      rlimit limit{cap, cap};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    std::string out;
    try {
      out = work();
    } catch (const std::bad_alloc&) {
      ::_exit(3);
    }
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  Isolated result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  bool reaped = false;
  char buffer[4096];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 5) > 0) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
      if (n > 0) continue;
    }
    if (::waitpid(child, &status, WNOHANG) == child) {
      reaped = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      result.end = Isolated::End::Hung;
      result.detail = "still running after " + std::to_string(seconds) + " s";
      break;
    }
    if (ResidentBytes(child) > baseResident + memoryCap) {
      result.end = Isolated::End::OverMemory;
      result.detail = "resident memory past the cap";
      break;
    }
  }
  if (!reaped) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  } else {
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      result.output.append(buffer, static_cast<std::size_t>(n));
    if (WIFSIGNALED(status)) {
      result.end = Isolated::End::Crashed;
      result.detail = std::string("killed by signal ") + ::strsignal(WTERMSIG(status));
    } else if (WEXITSTATUS(status) == 3) {
      result.end = Isolated::End::OverMemory;
      result.detail = "an allocation failed under the cap";
    } else if (WEXITSTATUS(status) != 0) {
      result.end = Isolated::End::Crashed;
      result.detail = "exit status " + std::to_string(WEXITSTATUS(status));
    }
  }
  ::close(fds[0]);
  return result;
}

}  // namespace fuzz
