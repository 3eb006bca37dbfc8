#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/TaskPool.h"

namespace engine {

template <class T>
class Task;

namespace detail {

// What every task's shared state has, whatever its value type.
class TaskStateBase {
 public:
  // One atomic load: coroutines poll it every frame.
  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  // Written before the done flag is released, so reading it after IsDone() needs no lock.
  std::exception_ptr Exception() const { return IsDone() ? _exception : nullptr; }

  void Wait() const {
    if (IsDone()) return;
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [this] { return IsDone(); });
  }

  template <class Rep, class Period>
  bool WaitFor(std::chrono::duration<Rep, Period> timeout) const {
    if (IsDone()) return true;
    std::unique_lock lock(_mutex);
    return _finished.wait_for(lock, timeout, [this] { return IsDone(); });
  }

  // Calls `schedule` once the task has finished, at once if it already has. `schedule` only
  // queues the continuation somewhere, so nothing heavy runs under the finishing thread.
  void WhenDone(std::function<void()> schedule) {
    {
      std::lock_guard lock(_mutex);
      if (!_done.load(std::memory_order_relaxed)) {
        _continuations.push_back(std::move(schedule));
        return;
      }
    }
    schedule();
  }

  void Fail(std::exception_ptr error) {
    _exception = std::move(error);
    Finish();
  }

 protected:
  void Finish() {
    std::vector<std::function<void()>> continuations;
    {
      std::lock_guard lock(_mutex);
      _done.store(true, std::memory_order_release);
      continuations.swap(_continuations);
    }
    _finished.notify_all();
    for (auto& schedule : continuations) schedule();
  }

 private:
  std::atomic<bool> _done{false};
  mutable std::mutex _mutex;
  mutable std::condition_variable _finished;
  std::exception_ptr _exception;
  std::vector<std::function<void()>> _continuations;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  // Runs the body and finishes the task with its value or with what it threw.
  template <class F, class... A>
  void Complete(F& body, A&&... args) {
    try {
      if constexpr (std::is_void_v<T>) {
        std::invoke(body, std::forward<A>(args)...);
      } else {
        _value.emplace(std::invoke(body, std::forward<A>(args)...));
      }
    } catch (...) {
      Fail(std::current_exception());
      return;
    }
    Finish();
  }

  template <class... V>
  void Succeed(V&&... value) {
    if constexpr (!std::is_void_v<T>) _value.emplace(std::forward<V>(value)...);
    Finish();
  }

  // Only for a finished task without an exception.
  const auto& Value() const { return *_value; }

 private:
  std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> _value;
};

inline std::exception_ptr PoolShutDownError() {
  return std::make_exception_ptr(std::runtime_error("task pool is shut down"));
}

}  // namespace detail

// A handle to work that finishes later, with its value or its exception. Copies share the
// same task. An exception escaping the body is kept in the task (not logged) and rethrown by
// Result(). Continuations are always queued, even when the task has already finished, so they
// never run inside the call that adds them. Work queued on a shut-down pool faults the task.
template <class T>
class Task {
  static_assert(!std::is_reference_v<T>, "a task holds its value; use a pointer or a wrapper");

 public:
  using ValueType = T;

  Task() = default;  // an empty handle: never done

  // Runs `fn` (no arguments, returns T) on the shared pool.
  template <class F>
  static Task Run(F&& fn) {
    static_assert(std::is_invocable_v<std::decay_t<F>&>, "a task body takes no arguments");
    auto state = std::make_shared<detail::TaskState<T>>();
    auto body = std::make_shared<std::decay_t<F>>(std::forward<F>(fn));
    if (!TaskPool::Shared().Post([state, body] { state->Complete(*body); })) {
      state->Fail(detail::PoolShutDownError());
    }
    return Task(std::move(state));
  }

  // An already finished task, e.g. when the value is at hand without background work.
  template <class... V>
  static Task FromResult(V&&... value) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->Succeed(std::forward<V>(value)...);
    return Task(std::move(state));
  }

  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->Fail(std::move(error));
    return Task(std::move(state));
  }

  bool IsValid() const { return _state != nullptr; }
  // Cheap and thread-safe, to be polled once per frame.
  bool IsDone() const { return _state && _state->IsDone(); }
  bool IsFaulted() const { return Exception() != nullptr; }
  // Null unless the task has finished by throwing.
  std::exception_ptr Exception() const { return _state ? _state->Exception() : nullptr; }

  // Blocks the calling thread. Waiting on a worker for work queued behind it can deadlock the
  // pool, and the main thread must never wait for a main-thread continuation.
  void Wait() const { Checked().Wait(); }
  template <class Rep, class Period>
  bool WaitFor(std::chrono::duration<Rep, Period> timeout) const {
    return Checked().WaitFor(timeout);
  }

  // Waits (see Wait), then returns the value or rethrows what the body threw.
  decltype(auto) Result() const& {
    const auto& state = Checked();
    state.Wait();
    if (auto error = state.Exception()) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return state.Value();
  }
  // A copy, so a temporary handle does not leave a dangling reference.
  auto Result() const&& { return static_cast<const Task&>(*this).Result(); }

  // `fn` takes this task, finished (faulted or not), and returns U; it runs on a worker.
  template <class F>
  auto Then(F&& fn) const {
    return Continue(std::forward<F>(fn), [](std::function<void()> job) {
      return TaskPool::Shared().Post(std::move(job));
    });
  }

  // As Then, but `fn` runs on the main thread at the next MainThreadQueue::Drain.
  template <class F>
  auto ThenOnMain(F&& fn) const {
    return Continue(std::forward<F>(fn), [](std::function<void()> job) {
      MainThreadQueue::Post(std::move(job));
      return true;
    });
  }

 private:
  template <class>
  friend class Task;

  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

  const detail::TaskState<T>& Checked() const {
    if (!_state) throw std::logic_error("empty task handle");
    return *_state;
  }

  template <class F, class PostJob>
  auto Continue(F&& fn, PostJob post) const {
    static_assert(std::is_invocable_v<std::decay_t<F>&, Task<T>>,
                  "a continuation takes the finished task");
    using U = std::invoke_result_t<std::decay_t<F>&, Task<T>>;
    Checked();
    auto next = std::make_shared<detail::TaskState<U>>();
    auto body = std::make_shared<std::decay_t<F>>(std::forward<F>(fn));
    // Holding `self` in its own continuation list is a cycle only until the task finishes.
    auto self = _state;
    self->WhenDone([self, next, body, post] {
      if (!post([self, next, body] { next->Complete(*body, Task<T>(self)); })) {
        next->Fail(detail::PoolShutDownError());
      }
    });
    return Task<U>(std::move(next));
  }

  std::shared_ptr<detail::TaskState<T>> _state;
};

namespace Tasks {

// Runs `fn` on the shared pool; the task's type is what `fn` returns.
template <class F>
auto Run(F&& fn) {
  return Task<std::invoke_result_t<std::decay_t<F>&>>::Run(std::forward<F>(fn));
}

}  // namespace Tasks

}  // namespace engine
