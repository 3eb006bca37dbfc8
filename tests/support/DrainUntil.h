#pragma once
#include <chrono>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace testsupport {

// The frame loop's side: drains the main-thread queue until `done` holds, giving up after a
// few seconds.
template <class Done>
bool DrainUntil(Done done) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::MainThreadQueue::Drain();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace testsupport
