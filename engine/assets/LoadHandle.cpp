/*
 * Carries an operation's outcome to those waiting for it. A handler added before the end is stored
 * and run by Finish; one added later goes through MainThreadQueue. Both paths test or set `_done`
 * under the same mutex, so a handler is neither lost nor run twice.
 */
#include "engine/assets/LoadHandle.h"

#include "engine/core/Guard.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {

void LoadOperation::AddHandler(std::function<void()> handler) {
  {
    std::lock_guard lock(_mutex);
    if (!_done.load(std::memory_order_relaxed)) {
      _handlers.push_back(std::move(handler));
      return;
    }
  }
  // The handler may hold a bare pointer to this operation, as the one from LoadHandle::Completed
  // does; `self` keeps it alive until then.
  MainThreadQueue::Post([self = shared_from_this(), handler = std::move(handler)] { handler(); });
}

const ResourceLocations& LoadOperation::LocationsResult() const {
  static const ResourceLocations kNone;
  return IsReleased() ? kNone : _locations;
}

void LoadOperation::SetProgress(float fraction) {
  // Never backwards, and short of 1 until the outcome is published.
  fraction = fraction < 0 ? 0 : (fraction > 0.99f ? 0.99f : fraction);
  float seen = _percent.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so a late 0.3 gives up once 0.5 is stored.
  while (fraction > seen && !_percent.compare_exchange_weak(seen, fraction)) {
  }
}

void LoadOperation::Finish(bool succeeded, std::string error) {
  _error = std::move(error);
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(_mutex);
    _percent.store(1, std::memory_order_relaxed);
    _status.store(succeeded ? LoadStatus::Succeeded : LoadStatus::Failed,
                  std::memory_order_release);
    _done.store(true, std::memory_order_release);
    handlers.swap(_handlers);
  }
  // Run after unlocking, since a handler may call AddHandler, which takes the mutex.
  for (auto& handler : handlers) RunGuarded(handler);
}

}  // namespace engine
