#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// Handle of one tween: a value animated to an end value over a duration. Made by the
// Tweens shortcuts; the fluent setters return the handle, so settings chain:
//   Tweens::Move(card, {0, 2, 0}, 0.4f).SetEase(Ease::OutBack).SetDelay(0.1f);
// Settings apply when the tween starts (its first step after the delay), so set them before
// the next update. The ease defaults to OutQuad. A tween starts at the next update of its
// manager, never inside the update that created it; a duration of 0 completes there. Once
// placed in a Sequence, Pause/Play/Complete on the tween's own handle do nothing (Kill takes
// it out of the sequence).
class Tween : public TweenHandle {
 public:
  Tween() = default;

  Tween SetEase(Ease ease) const;
  Tween SetDelay(float seconds) const { return DoSetDelay(seconds), *this; }
  // loops: how many times it plays (-1: endlessly, at most 32767). Restart and Incremental end at
  // the end value of their last loop; Yoyo with an even count ends where it started.
  Tween SetLoops(int loops, LoopType type = LoopType::Restart) const {
    return DoSetLoops(loops, type), *this;
  }
  // The end value becomes an offset from the value at the start. Call before From().
  Tween SetRelative(bool relative = true) const;
  // Plays backwards: jumps now to the end value and animates to the current value.
  Tween From() const;
  // Jumps now to `start` and animates from there to the end value.
  Tween From(float start) const;
  Tween From(Vec2 start) const;
  Tween From(Vec3 start) const;
  Tween From(Color start) const;
  // Real time, unaffected by the time scale (true), or game time (false, the default).
  Tween SetUpdate(bool realTime) const { return DoSetUpdate(realTime), *this; }
  Tween SetTarget(ObjectHandle target) const { return DoSetTarget(target), *this; }
  Tween SetTarget(const Object& target) const { return DoSetTarget(target.Handle()), *this; }
  template <class T>
  Tween SetTarget(const Ref<T>& target) const {
    return DoSetTarget(target.Handle()), *this;
  }
  // OnUpdate runs after each new value; OnComplete when the last loop ends; OnKill whenever
  // the tween goes away (after OnComplete, or on Kill). None of them runs once the target is
  // destroyed: such a tween stops quietly.
  Tween OnUpdate(std::function<void()> fn) const { return DoOnUpdate(std::move(fn)), *this; }
  Tween OnComplete(std::function<void()> fn) const { return DoOnComplete(std::move(fn)), *this; }
  Tween OnKill(std::function<void()> fn) const { return DoOnKill(std::move(fn)), *this; }
  Tween Pause() const { return DoSetPaused(true), *this; }
  Tween Play() const { return DoSetPaused(false), *this; }

 private:
  friend class TweenManager;
  friend class Sequence;
  using TweenHandle::TweenHandle;
  Tween FromValues(const float* start) const;
};

}  // namespace engine
