/*
 * Keeps one system installed in the current world, and uses a token held by that system to learn
 * whether the world still exists before touching its pointer.
 */
#include "engine/media/FrameHook.h"

namespace engine {

FrameHook::FrameHook(FramePhase phase, std::function<void()> work)
    : _phase(phase), _work(std::move(work)) {}

FrameHook::~FrameHook() {
  if (!_alive.expired()) _world->RemoveSystem(_system);
}

bool FrameHook::IsInstalled() const { return !_alive.expired() && _world == World::TryCurrent(); }

void FrameHook::Install() {
  World* world = World::TryCurrent();
  if (!world || IsInstalled()) return;
  if (!_alive.expired()) _world->RemoveSystem(_system);  // an outer world, while a nested one runs
  auto alive = std::make_shared<int>(0);
  // Weak, so that the hook itself does not keep the token alive.
  _alive = alive;
  _world = world;
  _system = world->AddSystem(_phase, [this, alive] { _work(); });
}

}  // namespace engine
