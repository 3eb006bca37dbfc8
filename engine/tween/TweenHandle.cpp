/*
 * Resolves a handle's serial, index and generation to the state its manager keeps. The serial
 * finds the manager and Find then checks the rest; if either fails, queries answer false, zero or
 * an empty handle and setters do nothing. Flags and numbers go into the slot read at each step,
 * while callbacks go into separate cold storage with a flag in the slot that tells whether one is
 * set.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenManager.h"

namespace engine {

ENGINE_REGISTER_ENUM(LoopType, {{"Restart", LoopType::Restart},
                                {"Yoyo", LoopType::Yoyo},
                                {"Incremental", LoopType::Incremental}});

TweenManager* TweenHandle::Manager() const { return TweenManager::FromSerial(_manager); }

bool TweenHandle::IsActive() const {
  auto* m = Manager();
  return m && m->Find(*this);
}

bool TweenHandle::IsPlaying() const {
  auto* m = Manager();
  auto* s = m ? m->Find(*this) : nullptr;
  return s && !(s->flags & TweenManager::kPaused);
}

float TweenHandle::Elapsed() const {
  auto* m = Manager();
  auto* s = m ? m->Find(*this) : nullptr;
  // position also counts the delay, so it is taken off: with a delay of 0.5, position 2 reads as
  // 1.5 and position 0.3 as 0.
  return s ? std::max(s->position - s->delay, 0.0f) : 0.0f;
}

float TweenHandle::Duration() const {
  auto* m = Manager();
  auto* s = m ? m->Find(*this) : nullptr;
  return s ? s->duration : 0.0f;
}

ObjectHandle TweenHandle::Target() const {
  auto* m = Manager();
  return m && m->Find(*this) ? m->_extra[_index].target : ObjectHandle{};
}

void TweenHandle::Kill(bool complete) const {
  // A tween's generation changes before its OnKill runs, so a Kill on the same handle from inside
  // that callback finds nothing.
  if (auto* m = Manager(); m && m->Find(*this)) m->KillIndex(_index, complete);
}

void TweenHandle::Complete(bool withCallbacks) const {
  if (auto* m = Manager(); m && m->Find(*this)) m->CompleteIndex(_index, withCallbacks);
}

void TweenHandle::DoSetDelay(float seconds) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) s->delay = std::max(seconds, 0.0f);
}

void TweenHandle::DoSetLoops(int loops, LoopType type) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) {
    // The count has to fit 16 bits: 0 becomes 1, 40000 becomes 32767 and any negative count
    // becomes -1, the mark for endless.
    s->loops = static_cast<std::int16_t>(loops < 0 ? -1 : std::clamp(loops, 1, 32767));
    s->loopType = type;
  }
}

void TweenHandle::DoSetUpdate(bool realTime) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) {
    if (realTime)
      s->flags |= TweenManager::kRealTime;
    else
      s->flags &= ~TweenManager::kRealTime;
  }
}

void TweenHandle::DoSetTarget(ObjectHandle target) const {
  auto* m = Manager();
  if (m && m->Find(*this)) m->SetTarget(_index, target);
}

void TweenHandle::DoOnUpdate(std::function<void()> fn) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) {
    // The flag is set before fn is moved away, since a moved-from function can no longer be tested
    // reliably. Stepping looks at the flag alone to decide whether to make the call.
    s->flags = fn ? (s->flags | TweenManager::kOnUpdate) : (s->flags & ~TweenManager::kOnUpdate);
    m->_cold[_index].onUpdate = std::move(fn);
  }
}

void TweenHandle::DoOnComplete(std::function<void()> fn) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) {
    s->flags =
        fn ? (s->flags | TweenManager::kOnComplete) : (s->flags & ~TweenManager::kOnComplete);
    m->_cold[_index].onComplete = std::move(fn);
  }
}

void TweenHandle::DoOnKill(std::function<void()> fn) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) {
    s->flags = fn ? (s->flags | TweenManager::kOnKill) : (s->flags & ~TweenManager::kOnKill);
    m->_cold[_index].onKill = std::move(fn);
  }
}

void TweenHandle::DoSetPaused(bool paused) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) {
    if (paused)
      s->flags |= TweenManager::kPaused;
    else
      s->flags &= ~TweenManager::kPaused;
  }
}

}  // namespace engine
