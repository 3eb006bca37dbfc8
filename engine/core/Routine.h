#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// What a suspended routine waits for; checked by the scheduler once per frame.
struct RoutineWait {
  enum class Kind { None, NextFrame, EndOfFrame, GameTime, RealTime, Condition };
  Kind kind = Kind::None;
  double until = 0;               // GameTime / RealTime
  std::int64_t frame = 0;         // NextFrame: resume in a frame after this one
  std::function<bool()> condition;
};

struct WaitSeconds { float seconds; };      // game time, follows the time scale
struct WaitRealSeconds { float seconds; };  // unaffected by the time scale
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil { std::function<bool()> condition; };
struct WaitWhile { std::function<bool()> condition; };

template <class T>
concept Pollable = requires(const T& t) { { t.IsDone() } -> std::convertible_to<bool>; };

struct RoutineState;

// A timed routine: a coroutine that waits across frames. Owned by a component through
// Component::StartRoutine, which runs it at once up to its first wait. Routines can await
// other routines, which then run inside them.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h);
    void await_resume() const noexcept {}
  };

  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(WaitRealSeconds w);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitWhile w);
    NestedAwaiter await_transform(Routine&& r);
    template <Pollable P>
    WaitAwaiter await_transform(P p) {
      return Condition([p = std::move(p)] { return p.IsDone(); });
    }
    template <Pollable P>
    WaitAwaiter await_transform(const std::shared_ptr<P>& p) {
      return Condition([p] { return !p || p->IsDone(); });
    }

   private:
    static WaitAwaiter Condition(std::function<bool()> c);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(_h, {}); }
  explicit operator bool() const { return bool(_h); }

 private:
  explicit Routine(Handle h) : _h(h) {}
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  Handle _h;
};

// The scheduler's record of one started routine (shared by all its nested frames).
struct RoutineState {
  std::uint64_t id = 0;
  Routine::Handle top;
  std::coroutine_handle<> current;
  RoutineWait wait;
  bool stopped = false;
};

}  // namespace engine
