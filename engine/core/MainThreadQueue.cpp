#include "engine/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
};

Queue& TheQueue() {
  // Never destroyed: workers may still post while statics are torn down at exit.
  static Queue* queue = new Queue;
  return *queue;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
  auto& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.items.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
  auto& q = TheQueue();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    batch.swap(q.items);
  }
  for (auto& work : batch) RunGuarded(work);
  return static_cast<int>(batch.size());
}

int MainThreadQueue::PendingCount() {
  auto& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return static_cast<int>(q.items.size());
}

void MainThreadQueue::Clear() {
  std::vector<std::function<void()>> dropped;
  auto& q = TheQueue();
  {
    std::lock_guard lock(q.mutex);
    dropped.swap(q.items);
  }
  // Destroyed outside the lock, in case a captured object's destructor posts.
}

}  // namespace engine
