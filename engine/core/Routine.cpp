/*
 * Implements the points where routines suspend. A wait is stored in the shared RoutineState
 * together with the innermost suspended frame, which is where the scheduler resumes. Awaiting
 * another routine transfers control straight into the child, and the child's final suspension
 * hands it back to the parent.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

void Routine::WaitAwaiter::await_suspend(Handle h) {
  RoutineState* s = h.promise().state;
  // The frame is stamped at suspension, so ResumeFrame can skip the wait until a later frame.
  wait.frame = Time::FrameCount();
  s->wait = std::move(wait);
  s->current = h;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) {
  RoutineState* s = parent.promise().state;
  // Sharing the state lets a wait inside the child update the record the scheduler polls.
  child.promise().state = s;
  child.promise().continuation = parent;
  s->current = child;
  return child;
}

void Routine::NestedAwaiter::await_resume() {
  // A child's exception surfaces at the parent's co_await, where the parent may catch it.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  // A top routine has no parent, so control returns to whoever called resume.
  return std::noop_coroutine();
}

namespace {
Routine::WaitAwaiter Make(RoutineWait::Kind kind, double until = 0) {
  RoutineWait w;
  w.kind = kind;
  w.until = until;
  return {std::move(w)};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
  // Stored as a deadline: at game time 10, waiting 2.5 seconds gives 12.5.
  return Make(RoutineWait::Kind::GameTime, Time::GameTime() + w.seconds);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  return Make(RoutineWait::Kind::RealTime, Time::RealtimeSinceStartup() + w.seconds);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return Make(RoutineWait::Kind::NextFrame);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
  return Make(RoutineWait::Kind::EndOfFrame);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  return Condition(std::move(w.condition));
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
  return Condition([c = std::move(w.condition)] { return !c(); });
}
Routine::NestedAwaiter Routine::promise_type::await_transform(Routine&& r) {
  return NestedAwaiter{r._h};
}
Routine::WaitAwaiter Routine::promise_type::Condition(std::function<bool()> c) {
  auto a = Make(RoutineWait::Kind::Condition);
  a.wait.condition = std::move(c);
  return a;
}

}  // namespace engine
