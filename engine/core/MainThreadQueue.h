#pragma once
#include <functional>

namespace engine {

// Work handed to the main thread from anywhere. The frame loop drains it once per frame, so
// queued work runs between frames, never inside another component's update.
class MainThreadQueue {
 public:
  // Thread-safe.
  static void Post(std::function<void()> work);
  // Runs, on the calling thread, everything posted before the call, in posting order; work
  // posted meanwhile waits for the next drain. An exception escaping an item is logged as an
  // error and the remaining items still run. Returns how many items ran.
  static int Drain();
  static int PendingCount();
  // Throws queued work away unrun, e.g. between isolated test runs.
  static void Clear();
};

}  // namespace engine
