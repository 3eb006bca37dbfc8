#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class TweenManager;

// How a tween repeats: from the start again, back and forth, or on from where it ended.
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

// What Tween and Sequence handles share: a small copyable name of one tween owned by a
// TweenManager. A handle reads as inactive once its tween has finished or been killed, and
// every call on such a handle (or on a default-constructed one) does nothing.
class TweenHandle {
 public:
  // Alive: playing, paused or still waiting for its delay.
  bool IsActive() const;
  bool IsPlaying() const;  // alive and not paused
  explicit operator bool() const { return IsActive(); }
  // Seconds played since the delay ended, over all loops.
  float Elapsed() const;
  // One loop, without the delay (a sequence: the span of its steps).
  float Duration() const;
  ObjectHandle Target() const;

  // Stops now: OnKill runs, OnComplete does not (unless complete is true, which first
  // jumps to the end like Complete).
  void Kill(bool complete = false) const;
  // Jumps to the end (endless loops: the end of the current loop), runs OnComplete and
  // then OnKill. Callbacks placed inside sequences are skipped unless withCallbacks.
  void Complete(bool withCallbacks = false) const;

  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 protected:
  TweenHandle() = default;
  TweenHandle(std::uint32_t manager, std::uint32_t index, std::uint32_t generation)
      : _manager(manager), _index(index), _generation(generation) {}
  TweenManager* Manager() const;
  std::uint32_t Index() const { return _index; }
  void DoSetDelay(float seconds) const;
  void DoSetLoops(int loops, LoopType type) const;
  void DoSetUpdate(bool realTime) const;
  void DoSetTarget(ObjectHandle target) const;
  void DoOnUpdate(std::function<void()> fn) const;
  void DoOnComplete(std::function<void()> fn) const;
  void DoOnKill(std::function<void()> fn) const;
  void DoSetPaused(bool paused) const;

 private:
  friend class TweenManager;
  friend class Tweens;
  std::uint32_t _manager = 0;
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;
};

}  // namespace engine
