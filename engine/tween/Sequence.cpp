/*
 * Turns fluent calls on a sequence handle into edits of the timeline that the world's tween
 * manager stores for it. Each edit first looks the handle up, so a stale or default handle changes
 * nothing, and the same handle is returned either way to keep a chain going. The manager decides
 * where a step lands and refuses late additions.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Sequence Sequence::Create() {
  TweenManager& m = TweenManager::Of(World::Current());
  // The slot is taken first, because MakeSequence copies that slot's current generation into the
  // handle.
  return m.MakeSequence(m.Create(TweenManager::Kind::Sequence));
}

Sequence Sequence::Add(Place place, float atTime, const TweenHandle& child) const {
  auto* m = Manager();
  // atTime counts only for Insert; the manager works out its own time for the other places, so
  // they pass 0.
  if (m && m->Find(*this)) m->Place(Index(), static_cast<int>(place), atTime, child);
  return *this;
}

Sequence Sequence::Append(Tween tween) const { return Add(Place::Append, 0, tween); }
Sequence Sequence::Append(Sequence sequence) const { return Add(Place::Append, 0, sequence); }
Sequence Sequence::Join(Tween tween) const { return Add(Place::Join, 0, tween); }
Sequence Sequence::Join(Sequence sequence) const { return Add(Place::Join, 0, sequence); }
Sequence Sequence::Insert(float atTime, Tween tween) const {
  return Add(Place::Insert, atTime, tween);
}
Sequence Sequence::Insert(float atTime, Sequence sequence) const {
  return Add(Place::Insert, atTime, sequence);
}
Sequence Sequence::Prepend(Tween tween) const { return Add(Place::Prepend, 0, tween); }
Sequence Sequence::Prepend(Sequence sequence) const { return Add(Place::Prepend, 0, sequence); }

Sequence Sequence::AppendInterval(float seconds) const {
  auto* m = Manager();
  // The flag means prepend here, whereas the one given to AddCallback means append.
  if (m && m->Find(*this)) m->AddInterval(Index(), false, seconds);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  auto* m = Manager();
  if (m && m->Find(*this)) m->AddInterval(Index(), true, seconds);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
  auto* m = Manager();
  if (m && m->Find(*this)) m->AddCallback(Index(), true, 0, std::move(fn));
  return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) const {
  auto* m = Manager();
  if (m && m->Find(*this)) m->AddCallback(Index(), false, atTime, std::move(fn));
  return *this;
}

}  // namespace engine
