#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A small fixed set of worker threads running posted work in posting order (several at once).
// Shutdown drains: everything posted before Shutdown returns still runs, including work that
// running work posts; work posted after it is dropped with a warning. The destructor shuts down.
class TaskPool {
 public:
  explicit TaskPool(int threadCount);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // The pool tasks run on: two to four workers, by the machine's cores.
  static TaskPool& Shared();

  // An exception escaping the work is logged as an error; the worker carries on. Returns false
  // (and logs a warning) when the pool is shut down and the work was dropped.
  bool Post(std::function<void()> work);
  // Waits for the workers, so it must not be called from the pool's own work (logged, ignored).
  void Shutdown();
  int ThreadCount() const { return static_cast<int>(_threads.size()); }
  // True on one of this pool's workers.
  bool IsWorkerThread() const;

 private:
  void WorkerLoop();

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  std::vector<std::thread> _threads;
  std::vector<std::thread::id> _ids;  // fixed at construction, so read without the lock
  bool _stopping = false;
  bool _closed = false;
};

}  // namespace engine
