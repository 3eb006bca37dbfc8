/*
 * Writes a tween's ease, relative flag and start value into the manager's slot, or does nothing
 * when the handle is stale. The From overloads pack their value into four floats and share
 * FromValues.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"

namespace engine {

Tween Tween::SetEase(Ease ease) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) s->ease = ease;
  return *this;
}

Tween Tween::SetRelative(bool relative) const {
  auto* m = Manager();
  if (auto* s = m ? m->Find(*this) : nullptr) {
    // SetFrom works out the end value with the flag as it stands at that moment, so From must come
    // after this.
    if (relative)
      s->flags |= TweenManager::kRelative;
    else
      s->flags &= ~TweenManager::kRelative;
  }
  return *this;
}

Tween Tween::FromValues(const float* start) const {
  auto* m = Manager();
  if (m && m->Find(*this)) m->SetFrom(Index(), start);
  return *this;
}

// A null start makes SetFrom swap the end and current values.
Tween Tween::From() const { return FromValues(nullptr); }

Tween Tween::From(float start) const {
  const float v[4] = {start, 0, 0, 0};
  return FromValues(v);
}

Tween Tween::From(Vec2 start) const {
  const float v[4] = {start.x, start.y, 0, 0};
  return FromValues(v);
}

Tween Tween::From(Vec3 start) const {
  const float v[4] = {start.x, start.y, start.z, 0};
  return FromValues(v);
}

Tween Tween::From(Color start) const {
  const float v[4] = {start.r, start.g, start.b, start.a};
  return FromValues(v);
}

}  // namespace engine
