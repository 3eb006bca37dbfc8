#pragma once
#include <functional>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// Handle of a timeline of tweens, nested sequences, intervals and callbacks. A tween or
// sequence placed in a sequence is driven by it alone: add it before it has started, with
// its settings made, and control the outer sequence only. Steps are added before the
// sequence starts (its first update); later additions are refused with a warning.
//   auto s = Sequence::Create();
//   s.Append(Tweens::Move(card, end, 0.4f)).Join(Tweens::Scale(card, 1.0f, 0.4f))
//    .AppendInterval(0.2f).AppendCallback([] { ... });
// Callbacks run at their time even when a frame jumps past them, in time order (and, in a
// Yoyo loop going back, again as they are passed backwards).
class Sequence : public TweenHandle {
 public:
  Sequence() = default;
  // A new, empty sequence of the current world's tween manager.
  static Sequence Create();

  // At the end of the timeline.
  Sequence Append(Tween tween) const;
  Sequence Append(Sequence sequence) const;
  // At the same time as the step placed last by Append, Prepend, Insert or Join.
  Sequence Join(Tween tween) const;
  Sequence Join(Sequence sequence) const;
  // At a time from the sequence's start; the timeline grows if needed.
  Sequence Insert(float atTime, Tween tween) const;
  Sequence Insert(float atTime, Sequence sequence) const;
  // At the start, moving everything already placed later by its length.
  Sequence Prepend(Tween tween) const;
  Sequence Prepend(Sequence sequence) const;
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> fn) const;
  Sequence InsertCallback(float atTime, std::function<void()> fn) const;

  Sequence SetDelay(float seconds) const { return DoSetDelay(seconds), *this; }
  // Restart or Yoyo (Incremental plays as Restart); -1 loops endlessly.
  Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const {
    return DoSetLoops(loops, type), *this;
  }
  Sequence SetUpdate(bool realTime) const { return DoSetUpdate(realTime), *this; }
  Sequence SetTarget(ObjectHandle target) const { return DoSetTarget(target), *this; }
  Sequence SetTarget(const Object& target) const { return DoSetTarget(target.Handle()), *this; }
  template <class T>
  Sequence SetTarget(const Ref<T>& target) const {
    return DoSetTarget(target.Handle()), *this;
  }
  Sequence OnUpdate(std::function<void()> fn) const { return DoOnUpdate(std::move(fn)), *this; }
  Sequence OnComplete(std::function<void()> fn) const { return DoOnComplete(std::move(fn)), *this; }
  Sequence OnKill(std::function<void()> fn) const { return DoOnKill(std::move(fn)), *this; }
  Sequence Pause() const { return DoSetPaused(true), *this; }
  Sequence Play() const { return DoSetPaused(false), *this; }

 private:
  friend class TweenManager;
  using TweenHandle::TweenHandle;
  enum class Place { Append, Join, Insert, Prepend };
  Sequence Add(Place place, float atTime, const TweenHandle& child) const;
};

}  // namespace engine
