/*
 * Keeps the started routines and resumes those whose wait is due. Start runs a routine straight to
 * its first wait; the two passes later poll the stored waits. Stopping only marks an entry, and
 * Collect destroys marked frames when _depth shows that no routine is executing.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { StopEverything(); Collect(); }

RoutineHandle RoutineScheduler::Start(ObjectHandle owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto entry = std::make_unique<Entry>();
  entry->owner = owner;
  entry->state.id = ++_nextId;
  entry->state.top = h;
  entry->state.current = h;
  // Must be set before the first resume, because suspending writes through this pointer.
  h.promise().state = &entry->state;
  Entry& e = *entry;
  _entries.push_back(std::move(entry));
  // Copied before running: a routine that ends without waiting is freed by the Collect below.
  const RoutineHandle handle{e.state.id};
  Resume(e);
  if (_depth == 0) Collect();
  return handle;
}

void RoutineScheduler::Resume(Entry& e) {
  if (e.state.stopped) return;
  ++_depth;
  // Cleared before resuming, since the routine stores its next wait during the call.
  e.state.wait = {};
  e.state.current.resume();
  --_depth;
  Finish(e);
}

void RoutineScheduler::Finish(Entry& e) {
  auto top = e.state.top;
  // Only the top frame decides the end; a finished nested routine has already passed control to
  // its parent.
  if (!top.done()) return;
  if (top.promise().error) LogException(top.promise().error);
  e.state.stopped = true;
}

// The frame stays until the next Collect, though IsRunning and Count leave it out at once.
void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : _entries)
    if (e->state.id == handle.id) e->state.stopped = true;
}

void RoutineScheduler::StopAll(ObjectHandle owner) {
  for (auto& e : _entries)
    if (e->owner == owner) e->state.stopped = true;
  if (_depth == 0) Collect();
}

void RoutineScheduler::StopEverything() {
  for (auto& e : _entries) e->state.stopped = true;
  if (_depth == 0) Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const auto& e) {
    return e->state.id == handle.id && !e->state.stopped;
  });
}

std::size_t RoutineScheduler::Count() const {
  return std::count_if(_entries.begin(), _entries.end(),
                       [](const auto& e) { return !e->state.stopped; });
}

// Frames are destroyed only between passes, never under a running routine.
void RoutineScheduler::Collect() {
  // Dead entries leave the list before their frames are destroyed, so destructors that call back
  // into the scheduler don't find them there.
  std::vector<std::unique_ptr<Entry>> dead;
  auto it = std::stable_partition(_entries.begin(), _entries.end(),
                                  [](const auto& e) { return !e->state.stopped; });
  std::move(it, _entries.end(), std::back_inserter(dead));
  _entries.erase(it, _entries.end());
  for (auto& e : dead) e->state.top.destroy();  // destroys nested frames with it
}

template <class Pred>
void RoutineScheduler::Pass(Pred due) {
  // The count is fixed up front, so routines started during this pass wait for the next one. Their
  // push_back may reallocate the list, but the entries are held by pointer and stay put.
  const std::size_t n = _entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *_entries[i];
    if (e.state.stopped) continue;
    bool ready = false;
    try {
      ready = due(e.state.wait);
    } catch (...) {
      LogException(std::current_exception());  // a failing condition ends its routine
      e.state.stopped = true;
    }
    if (ready) Resume(e);
  }
  if (_depth == 0) Collect();
}

void RoutineScheduler::ResumeFrame() {
  const auto frame = Time::FrameCount();
  Pass([&](const RoutineWait& w) {
    using K = RoutineWait::Kind;
    // A wait made in frame 10 is first considered in frame 11, even if its condition already
    // holds.
    if (w.frame >= frame) return false;  // waits start counting in the next frame
    switch (w.kind) {
      case K::None:
      case K::NextFrame: return true;
      case K::EndOfFrame: return false;
      // The small tolerance keeps rounding in the sum from costing an extra frame.
      case K::GameTime: return Time::GameTime() >= w.until - 1e-9;
      case K::RealTime: return Time::RealtimeSinceStartup() >= w.until - 1e-9;
      case K::Condition: return w.condition();
    }
    return false;
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  // There is no frame check, so a wait made earlier in this frame ends in it.
  Pass([](const RoutineWait& w) { return w.kind == RoutineWait::Kind::EndOfFrame; });
}

}  // namespace engine
