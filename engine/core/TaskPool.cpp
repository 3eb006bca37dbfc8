#include "engine/core/TaskPool.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {

TaskPool::TaskPool(int threadCount) {
  const int count = std::max(1, threadCount);
  _threads.reserve(count);
  for (int i = 0; i < count; ++i) {
    _threads.emplace_back([this] { WorkerLoop(); });
    _ids.push_back(_threads.back().get_id());
  }
}

TaskPool::~TaskPool() { Shutdown(); }

namespace {

int SharedThreadCount() {
  // Statics die in reverse order of construction: bring the log up first so that work drained
  // when the shared pool is destroyed at exit can still log.
  { LogCapture touch; }
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 4);
}

}  // namespace

TaskPool& TaskPool::Shared() {
  static TaskPool shared(SharedThreadCount());
  return shared;
}

bool TaskPool::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    if (!_closed) {
      _queue.push_back(std::move(work));
      _wake.notify_one();
      return true;
    }
  }
  Log::Warning("task pool is shut down; posted work dropped");
  return false;
}

void TaskPool::Shutdown() {
  if (IsWorkerThread()) {
    Log::Error("task pool shutdown requested from its own worker; ignored");
    return;
  }
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _stopping = true;
  }
  _wake.notify_all();
  for (auto& t : _threads) t.join();
  // A thread outside the pool may have posted while the last worker was leaving.
  for (;;) {
    std::deque<std::function<void()>> rest;
    {
      std::lock_guard lock(_mutex);
      if (_queue.empty()) {
        _closed = true;
        return;
      }
      rest.swap(_queue);
    }
    for (auto& work : rest) RunGuarded(work);
  }
}

bool TaskPool::IsWorkerThread() const {
  return std::find(_ids.begin(), _ids.end(), std::this_thread::get_id()) != _ids.end();
}

void TaskPool::WorkerLoop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_queue.empty()) return;  // stopping and drained
      work = std::move(_queue.front());
      _queue.pop_front();
    }
    RunGuarded(work);
  }
}

}  // namespace engine
