#pragma once
#include <string>

#include "engine/runtime/CommandLine.h"

namespace engine {

// The whole run of the program: start-up from the options, the frame loop in a window or
// headless, the script if any, and shut-down.
class Program {
 public:
  static constexpr int kFailed = 1;    // the run went wrong: a scene, a script step
  static constexpr int kBadUsage = 2;  // an option or a file named by one is unusable

  // Returns the exit status; the reason for a failure goes to stderr as one line.
  // `bundledDataDir` is the content pack built in, used when --data is not given.
  static int Run(const CommandLine& options, const std::string& bundledDataDir);
};

}  // namespace engine
