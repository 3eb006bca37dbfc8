#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// Names a started routine, to stop it; stale once it has ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Runs the routines of one world. Routines started while others run take their first
// steps at once and are first checked again in the next pass.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  RoutineHandle Start(ObjectHandle owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(ObjectHandle owner);
  void StopEverything();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t Count() const;

  void ResumeFrame();       // the routine phase: time, frame and condition waits
  void ResumeEndOfFrame();  // after drawing

 private:
  struct Entry {
    RoutineState state;
    ObjectHandle owner;
  };
  void Resume(Entry& e);
  void Finish(Entry& e);
  void Collect();
  template <class Pred>
  void Pass(Pred due);

  std::vector<std::unique_ptr<Entry>> _entries;
  std::uint64_t _nextId = 0;
  int _depth = 0;
};

}  // namespace engine
