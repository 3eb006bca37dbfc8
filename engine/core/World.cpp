/*
 * Runs the frame loop and takes components from creation through start and enabling to
 * destruction. Live components sit in one array that the passes walk by index; disabling one
 * leaves a null hole, so positions hold still until the outermost pass ends and the array is
 * closed up. Starts, destruction and delayed calls are queued as handles and resolved when their
 * turn comes, so an owner that has gone by then is skipped. The static methods act on the current
 * world, which is the one constructed last.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ObjectCloner.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
// Starts that keep making new components are left for the next frame after this many rounds.
constexpr int kMaxStartRounds = 64;
}  // namespace

// Worlds nest: each remembers the one it displaced and restores it when destroyed, so they must be
// destroyed in reverse order of construction.
World::World()
    : _persistent(std::make_unique<Scene>("DontDestroyOnLoad")),
      _active(std::make_unique<Scene>("Untitled")),
      _previous(gCurrent) {
  gCurrent = this;
  Time::Reset();
  _persistent->_live = true;
  _active->_live = true;
}

World::~World() {
  // Routines stop first so that none is left waiting on objects about to be destroyed. This world
  // stays current until both scenes are empty, because destroy hooks may use the static methods.
  _routines.StopEverything();
  for (Scene* s : {_active.get(), _persistent.get()}) {
    while (!s->_roots.empty()) DestroyObjectNow(*s->_roots.back());
  }
  gCurrent = _previous;
}

World& World::Current() {
  if (!gCurrent) throw std::logic_error("no world is running");
  return *gCurrent;
}

World* World::TryCurrent() { return gCurrent; }

std::vector<Scene*> World::LoadedScenes() const { return {_active.get(), _persistent.get()}; }

Scene& World::SetActiveScene(std::unique_ptr<Scene> scene) {
  while (!_active->_roots.empty()) DestroyObjectNow(*_active->_roots.back());
  // The old scene is emptied through the destroy path before its pointer is replaced; dropping it
  // directly would bypass the hooks.
  _active = std::move(scene);
  _active->_live = true;
  // Creation hooks may move roots away (to the persistent scene) or add new ones.
  std::vector<Ref<SceneObject>> roots;
  // Activation runs hooks that can change the root list, so the walk uses its own list of
  // references.
  for (auto& r : _active->_roots) roots.emplace_back(r.get());
  // Each root is tested again at its turn, since an earlier hook may have destroyed it, moved it
  // or given it a parent.
  for (auto& r : roots)
    if (r && r->GetScene() == _active.get() && !r->Parent()) r->RefreshActive(true);
  return *_active;
}

void World::AtEndOfFrame(std::function<void()> action) { _endOfFrame.push_back(std::move(action)); }

// Lifecycle bookkeeping

void World::ObjectActivated(Component& c) {
  // Creation happens once, on first activation, even for a component that is itself disabled. The
  // flag is set before the hook so that a nested activation cannot create it twice.
  if (!c._created) {
    c._created = true;
    RunGuarded([&] { c.OnCreate(); });
    // The hook may have switched its own object off; going on would enable a component on an
    // inactive object.
    if (!c._owner->ActiveInHierarchy() || c._destroyQueued) return;
  }
  if (c._enabled) Enable(c);
}

void World::ObjectDeactivated(Component& c) {
  // Routines stop when the object goes inactive. Disable alone leaves them running.
  _routines.StopAll(c.Handle());
  Disable(c);
}

void World::Enable(Component& c) {
  if (c._live) return;
  c._live = true;
  c._liveIndex = static_cast<std::int32_t>(_live.size());
  _live.push_back(&c);
  // Just the first enabling queues a start; a component already started gets OnEnable alone when
  // it is switched on again.
  if (!c._started && !c._startQueued) {
    c._startQueued = true;
    _pendingStart.push_back(c.Handle());
  }
  // The hook comes last, when the bookkeeping is complete, so it may switch the component off
  // again at once.
  RunGuarded([&] { c.OnEnable(); });
}

void World::Disable(Component& c) {
  if (!c._live) return;
  c._live = false;
  // Erasing here would shift the later components, making their stored indices wrong and causing a
  // running pass to miss one.
  _live[c._liveIndex] = nullptr;
  c._liveIndex = -1;
  ++_holes;
  RunGuarded([&] { c.OnDisable(); });
  // Holes are closed after the next pass, so unloading many components stays linear.
}

// Closes holes and keeps the order: [A, null, C] becomes [A, C], with C's index going from 2 to 1.
// It must not run during a pass, whose index would then point at a different component.
void World::Compact() {
  if (_holes == 0) return;
  std::size_t out = 0;
  for (Component* c : _live) {
    if (!c) continue;
    c->_liveIndex = static_cast<std::int32_t>(out);
    _live[out++] = c;
  }
  _live.resize(out);
  _holes = 0;
}

// Calls f on components live when the pass began. The count is fixed up front, so those enabled
// meanwhile wait, while those disabled meanwhile have become null and are passed over. Passes can
// nest, for instance when a hook calls SetPaused, and then the outermost one compacts.
template <class F>
void World::ForLive(F&& f) {
  ++_iterating;
  const std::size_t n = _live.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Component* c = _live[i]) RunGuarded([&] { f(*c); });
  }
  --_iterating;
  if (_iterating == 0) Compact();
}

// The frame

void World::Step(float unscaledDelta) {
  // Destruction and scene switches at the end of the last frame can leave holes after its final
  // pass.
  Compact();
  Time::BeginFrame(unscaledDelta);
  RunSystems(FramePhase::Input);
  MainThreadQueue::Drain();
  RunStarts();
  RunFixedSteps();
  // One switched on since the start pass (in a fixed step) waits for its start next frame.
  ForLive([](Component& c) {
    if (c._started) c.OnFrame();
  });
  _routines.ResumeFrame();
  RunDelayedCalls();
  RunSystems(FramePhase::Tweens);
  RunSystems(FramePhase::Late);
  RunSystems(FramePhase::Draw);
  _routines.ResumeEndOfFrame();
  // Objects queued for destruction earlier in the frame remain for drawing and for the
  // end-of-frame routines.
  RunDestruction();
  // The list is moved out first, so an action that queues another one defers it to the end of the
  // next frame.
  auto actions = std::move(_endOfFrame);
  _endOfFrame.clear();
  for (auto& a : actions) RunGuarded(a);
  Time::EndFrame();
}

void World::RunStarts() {
  // A start that switches others on starts them too, in this frame and before any of them
  // gets its first frame call; the rounds end because each component starts once.
  for (int round = 0; round < kMaxStartRounds && !_pendingStart.empty(); ++round) {
    auto pending = std::move(_pendingStart);
    _pendingStart.clear();
    for (ObjectHandle h : pending) {
      auto* c = dynamic_cast<Component*>(Object::Resolve(h));
      if (!c) continue;
      // Cleared before the live test, because Enable will not queue a component that still carries
      // this flag.
      c->_startQueued = false;
      if (!c->_live) {
        continue;  // queued again when it next becomes live
      }
      if (c->_started) continue;
      c->_started = true;
      RunGuarded([&] { c->OnSceneStart(); });
    }
  }
}

void World::RunFixedSteps() {
  const float step = Time::FixedDeltaTime();
  int steps = 0;
  // With a step of 0.02 and 0.05 of game time elapsed, two steps run and 0.01 carries over to the
  // next frame. The small tolerance keeps rounding in the running sum from delaying a step that is
  // due.
  while (_fixedTime + step <= Time::GameTime() + 1e-9) {
    _fixedTime += step;
    // Eight steps run and a ninth one due drops the rest: after a one-second hitch at 0.02 per
    // step, about 50 are due and some 42 are skipped.
    if (++steps > kMaxFixedStepsPerFrame) {
      _fixedTime = Time::GameTime();  // falling behind: drop the backlog rather than spiral
      break;
    }
    Time::BeginFixedStep();
    ForLive([](Component& c) {
      if (c._started) c.OnFixedStep();
    });
    Time::EndFixedStep();
  }
}

void World::SetPaused(bool paused) {
  // Set before the hooks so that IsPaused already gives the new state inside them. Step does not
  // read it.
  _paused = paused;
  ForLive([&](Component& c) { c.OnAppPause(paused); });
}

void World::SetFocused(bool focused) {
  ForLive([&](Component& c) { c.OnAppFocus(focused); });
}

World::SystemId World::AddSystem(FramePhase phase, std::function<void()> run) {
  _systems.push_back({++_nextSystem, phase, std::move(run)});
  return _nextSystem;
}

void World::RemoveSystem(SystemId id) {
  std::erase_if(_systems, [id](const System& s) { return s.id == id; });
}

void World::RunSystems(FramePhase phase) {
  // The size is read afresh each time, so a system added to this phase while it runs is at the end
  // and still gets its turn in the same pass.
  for (std::size_t i = 0; i < _systems.size();) {
    if (_systems[i].phase != phase) {
      ++i;
      continue;
    }
    const SystemId id = _systems[i].id;
    auto run = _systems[i].run;  // a system may remove itself
    RunGuarded(run);
    // Removing itself (or one before it) moves the next system into this place.
    if (i < _systems.size() && _systems[i].id == id) ++i;
  }
}

// Delayed calls

void World::ScheduleCall(Component& owner, const std::string& operation, float seconds) {
  // A negative delay counts as zero, and the call then runs at the next delayed-call pass.
  _calls.push_back({owner.Handle(), operation, Time::GameTime() + std::max(seconds, 0.0f),
                    ++_callSeq});
}

// A null operation cancels every waiting call of the owner.
void World::CancelCalls(ObjectHandle owner, const std::string* operation) {
  std::erase_if(_calls, [&](const DelayedCall& c) {
    return c.owner == owner && (!operation || c.operation == *operation);
  });
}

bool World::HasCall(ObjectHandle owner, const std::string& operation) const {
  return std::any_of(_calls.begin(), _calls.end(), [&](const DelayedCall& c) {
    return c.owner == owner && c.operation == operation;
  });
}

void World::RunDelayedCalls() {
  const double now = Time::GameTime() + 1e-6;
  std::vector<DelayedCall> due;
  // Due calls leave the list before the first one runs, so operations may schedule or cancel
  // freely. A call scheduled by one of them waits for the next pass, and CancelCalls no longer
  // reaches those already taken out.
  std::erase_if(_calls, [&](const DelayedCall& c) {
    if (c.due > now) return false;
    due.push_back(c);
    return true;
  });
  // Calls with equal due times keep the order in which they were scheduled.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
  for (const DelayedCall& call : due) {
    auto* c = dynamic_cast<Component*>(Object::Resolve(call.owner));
    if (!c || c->_destroyQueued) continue;  // stops with its owner
    const TypeInfo* type = TypeRegistry::Of(*c);
    const OperationInfo* op = type ? type->FindOperation(call.operation) : nullptr;
    // Calls by name carry no argument, so an operation that takes one is reported and skipped.
    if (!op || op->arg != ArgKind::None) {
      Log::Error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.",
                             type ? type->name : TypeRegistry::BareName(typeid(*c)),
                             call.operation));
      continue;
    }
    RunGuarded([&] { op->invoke(type->fromObject(c), Arg{}); });
  }
}

// Destruction

void World::Destroy(SceneObject& object) {
  if (object._destroyQueued) return;
  World& w = Current();
  // Queuing does not mark the object, so a second call in the same frame adds a second handle.
  w._destroyQueue.push_back(object.Handle());
}

void World::Destroy(Component& component) {
  if (component._destroyQueued) return;
  Current()._destroyQueue.push_back(component.Handle());
}

void World::RunDestruction() {
  // Hooks may destroy more objects; those go into the emptied queue and wait for the next frame.
  auto queue = std::move(_destroyQueue);
  _destroyQueue.clear();
  for (ObjectHandle h : queue) {
    Object* o = Object::Resolve(h);
    if (auto* so = dynamic_cast<SceneObject*>(o)) DestroyObjectNow(*so);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
  }
}

void World::DestroyImmediate(SceneObject& object) { Current().DestroyObjectNow(object); }
void World::DestroyImmediate(Component& component) { Current().DestroyComponentNow(component); }

void World::CallDestroyHooks(SceneObject& o) {
  for (auto& c : o._components) {
    _routines.StopAll(c->Handle());
    CancelCalls(c->Handle(), nullptr);
    if (c->_created && !c->_destroyQueued) {
      // Marked before the hook, so a Destroy from inside it is ignored. A component that was never
      // created gets the mark without OnDestroy.
      c->_destroyQueued = true;
      RunGuarded([&] { c->OnDestroy(); });
    }
    c->_destroyQueued = true;
  }
  for (auto& ch : o._children) CallDestroyHooks(*ch);
}

void World::DestroyObjectNow(SceneObject& o) {
  if (o._destroyQueued) return;
  // The whole subtree is disabled while still attached and unmarked, so OnDisable comes before
  // OnDestroy.
  o.RefreshActive(false);  // OnDisable for the live part
  o._destroyQueued = true;
  CallDestroyHooks(o);
  // Detaching hands over ownership, so the object has left its parent or scene before it is freed.
  auto owned = o.Detach();
  owned.reset();
}

void World::DestroyComponentNow(Component& c) {
  if (c._destroyQueued) return;
  Disable(c);
  _routines.StopAll(c.Handle());
  CancelCalls(c.Handle(), nullptr);
  c._destroyQueued = true;
  if (c._created) RunGuarded([&] { c.OnDestroy(); });
  auto& list = c._owner->_components;
  // Looked up after the hook, which may have changed the list. Erasing drops the owning pointer,
  // so c must not be used afterwards.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

// Objects

SceneObject& World::Instantiate(const SceneObject& original, SceneObject* parent) {
  auto copy = ObjectCloner::Clone(original);
  if (parent) return parent->AdoptChild(std::move(copy));
  return Current().ActiveScene().AdoptRoot(std::move(copy));
}

void World::DontDestroyOnLoad(SceneObject& object) {
  // The whole tree moves, even when a child was passed in.
  SceneObject* root = &object;
  while (root->Parent()) root = root->Parent();
  World& w = Current();
  if (root->GetScene() == w._persistent.get() || !root->GetScene()) return;
  Scene& from = *root->GetScene();
  auto owned = from.TakeRoot(*root);
  if (!owned) return;
  // Both scenes are live, so the object stays active without passing through inactive.
  owned->SetScene(w._persistent.get());
  w._persistent->_roots.push_back(std::move(owned));
}

SceneObject* World::Find(std::string_view nameOrPath) {
  if (nameOrPath.find('/') != std::string_view::npos) {
    // The active scene is searched before the persistent one, and an inactive match does not end
    // the search.
    for (Scene* s : Current().LoadedScenes()) {
      SceneObject* o = s->FindPath(nameOrPath);
      if (o && o->ActiveInHierarchy()) return o;
    }
    return nullptr;
  }
  SceneObject* found = nullptr;
  Current().Walk([&](SceneObject& o) {
    if (o.Name() == nameOrPath) found = &o;
    return found != nullptr;
  });
  return found;
}

}  // namespace engine
