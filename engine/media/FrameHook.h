#pragma once
#include <functional>
#include <memory>

#include "engine/core/World.h"

namespace engine {

// Runs work in one phase of every frame of the current world. Install is cheap to call often:
// it adds the work to a world that does not run it yet, such as a new world after the last one
// was destroyed. Main thread only; the hook must outlive the worlds it is installed into, or
// be destroyed while they are alive.
class FrameHook {
 public:
  FrameHook(FramePhase phase, std::function<void()> work);
  ~FrameHook();
  FrameHook(const FrameHook&) = delete;
  FrameHook& operator=(const FrameHook&) = delete;

  void Install();
  bool IsInstalled() const;

 private:
  FramePhase _phase;
  std::function<void()> _work;
  World* _world = nullptr;
  World::SystemId _system = 0;
  std::weak_ptr<int> _alive;  // held by the installed system, so it expires with its world
};

}  // namespace engine
