/*
 * Owns the tweens of one world and advances them once per Tweens phase. Update walks the active
 * list: a plain running tween is stepped inline, other tweens go through Evaluate, and a sequence
 * goes through SeqGoto, Move and ApplyChildren, which set its children to a given time. Settings,
 * functions and timelines live in parallel arrays that share one index. A tween that ends is only
 * marked dead and queued, and Flush frees its slot after the pass, so an index keeps its meaning
 * while callbacks run.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {

// Ties a world to its manager. Handles store the serial instead of a pointer, so one that outlives
// its manager resolves to null.
struct Registered {
  World* world;
  TweenManager* manager;
  std::uint32_t serial;
};

std::vector<Registered>& Registry() {
  static std::vector<Registered> registry;
  return registry;
}

// Incremented before use, so the first manager gets 1 and 0 stays free for default-constructed
// handles.
std::uint32_t gNextSerial = 0;

// A frame that jumps over more loops than this skips the ones in between silently.
constexpr std::int64_t kMaxLoopsPerStep = 64;

// Brings an angle difference into -180 to 180, so a rotation takes the short way: 350 becomes -10
// and -270 becomes 90. fmod leaves less than one full turn, so a single correction is enough.
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180)
    a -= 360;
  else if (a < -180)
    a += 360;
  return a;
}

// Leaves towards the punch, swings back (elasticity scales the swings past the start) and
// dies away linearly, so it is exactly back at the start at the end.
float PunchCurve(float e, int vibrato, float elasticity) {
  // The sine of a multiple of pi is not exactly 0 in floats, so the end is returned outright.
  // Before it, vibrato counts half swings: with vibrato 2 and elasticity 0.5, e = 0.25 gives 0.75
  // and e = 0.75 gives -0.125.
  if (e >= 1) return 0;
  float s = std::sin(kPi * static_cast<float>(vibrato) * e);
  if (s < 0) s *= elasticity;
  return s * (1 - e);
}

// Equal parabolic arcs of height 1 over linear time.
float JumpArc(float t, int jumps) {
  // The fraction of p is the progress within one hop. With 2 jumps, t = 0.25 gives f = 0.5 and the
  // full height 1, and t = 0.5 gives f = 0, back on the ground.
  const float p = t * static_cast<float>(jumps);
  const float f = p - std::floor(p);
  return 4 * f * (1 - f);
}

// Returns a reference so that callers can write one component in place; an axis other than 0 or 1
// means z.
float& Axis(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

TweenManager::TweenManager(World& world) : _world(&world), _serial(++gNextSerial) {
  static_assert(sizeof(Slot) == 64, "a step reads one cache line");
}

TweenManager::~TweenManager() {
  // Once the entry is gone, handles from this world read as inactive, and a later world at the
  // same address gets a manager of its own.
  std::erase_if(Registry(), [this](const Registered& r) { return r.manager == this; });
}

TweenManager& TweenManager::Of(World& world) {
  for (const Registered& r : Registry())
    if (r.world == &world) return *r.manager;
  // The world's system owns the manager, so it dies with the world.
  auto owned = std::shared_ptr<TweenManager>(new TweenManager(world));
  TweenManager* manager = owned.get();
  Registry().push_back({&world, manager, manager->_serial});
  // The copy of owned captured here keeps the manager alive after this function returns. Both time
  // steps are passed, and each tween picks one by its kRealTime flag.
  manager->_system = world.AddSystem(
      FramePhase::Tweens, [owned] { owned->Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
  return *manager;
}

TweenManager* TweenManager::FromSerial(std::uint32_t serial) {
  if (serial == 0) return nullptr;
  for (const Registered& r : Registry())
    if (r.serial == serial) return r.manager;
  return nullptr;
}

// Handles ---------------------------------------------------------------------------------

TweenManager::Slot* TweenManager::Find(const TweenHandle& h) {
  // The serial is checked before the index, since an index means nothing in another manager. The
  // generation then tells the present tween from an earlier one that used the same slot.
  if (h._manager != _serial || h._index >= _slots.size()) return nullptr;
  Slot& s = _slots[h._index];
  return s.state == State::Alive && _extra[h._index].generation == h._generation ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Find(const TweenHandle& h) const {
  return const_cast<TweenManager*>(this)->Find(h);
}

std::uint32_t TweenManager::Create(Kind kind) {
  std::uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(_slots.size());
    _slots.emplace_back();
    _extra.emplace_back();
    // The parallel arrays must be as long as _slots, because one index addresses all of them.
    _setters.Grow(_slots.size());
    _getters.Grow(_slots.size());
    _cold.Grow(_slots.size());
  }
  Slot& s = _slots[index];
  s = Slot{};
  Extra& x = _extra[index];
  // The generation survives the reset. Were it cleared, an old handle could match the new tween in
  // this slot.
  const std::uint32_t generation = x.generation;
  x = Extra{};
  x.generation = generation;
  s.state = State::Alive;
  s.kind = kind;
  _active.push_back(index);
  return index;
}

Tween TweenManager::MakeTween(std::uint32_t index) const {
  return Tween(_serial, index, _extra[index].generation);
}

Sequence TweenManager::MakeSequence(std::uint32_t index) const {
  return Sequence(_serial, index, _extra[index].generation);
}

// Counts the delay once and the duration for each loop: delay 0.5, duration 2 and 3 loops give
// 6.5. Endless tweens give infinity.
float TweenManager::FullLength(const Slot& s) {
  if (s.loops < 0) return INFINITY;
  return s.delay + s.duration * static_cast<float>(s.loops);
}

void TweenManager::SetObject(std::uint32_t index, ObjectHandle object) {
  Slot& s = _slots[index];
  s.SetRef(object);
  s.flags |= kCheckRef;
  _extra[index].target = object;
}

// Custom tweens check their target through ref, so that a step reads a single line.
void TweenManager::SetTarget(std::uint32_t index, ObjectHandle target) {
  Slot& s = _slots[index];
  _extra[index].target = target;
  // Cleared first, then set again only for a target that the ref check does not cover already. A
  // tween whose target is the object it writes therefore resolves one handle per step, not two.
  s.flags &= ~kCheckTarget;
  if (s.kind == Kind::Tweener && s.prop == Prop::Custom) {
    s.SetRef(target);
    if (target)
      s.flags |= kCheckRef;
    else
      s.flags &= ~kCheckRef;
  } else if (target && !(s.kind == Kind::Tweener && WritesObject(s.prop) && target == s.Ref())) {
    s.flags |= kCheckTarget;
  }
}

// Also hands back the object resolved from ref, so the caller need not look it up again for Write.
// A tween with neither check flag counts as alive and gets a null object, which Pointer and Custom
// values do not use.
bool TweenManager::TargetsAlive(std::uint32_t index, Object** object) const {
  *object = nullptr;
  const Slot& s = _slots[index];
  if (!(s.flags & (kCheckRef | kCheckTarget))) return true;
  if (s.flags & kCheckRef) {
    *object = Object::Resolve(s.Ref());
    if (!*object) return false;
  }
  return !(s.flags & kCheckTarget) || Object::Resolve(_extra[index].target);
}

void TweenManager::SetFrom(std::uint32_t index, const float* start) {
  Slot* s = &_slots[index];
  // A second From is ignored, since start and end are settled already; so is one made after the
  // start or on a punch or jump.
  if (s->kind != Kind::Tweener || s->motion != Motion::Normal ||
      (s->flags & (kStarted | kFromApplied))) {
    return;
  }
  Object* object;
  if (!TargetsAlive(index, &object)) return;
  float current[4] = {};
  Read(index, current, object);
  // Reading may run a custom getter, which is free to create or kill tweens, so the slot is
  // fetched and checked again.
  s = &_slots[index];
  if (s->state != State::Alive) return;
  const bool relative = s->flags & kRelative;
  float* given = _extra[index].end;
  for (int i = 0; i < s->dims; ++i) {
    // The end is worked out before given is overwritten, as both share storage. With a current
    // value of 3 and an end of 10, From() animates 10 to 3 and From(5) animates 5 to 10; if
    // relative, the end is 13.
    const float end = relative ? current[i] + given[i] : given[i];
    s->start[i] = start ? start[i] : end;
    given[i] = start ? end : current[i];
  }
  // Tells Startup to keep these values instead of reading the current one, which the Write below
  // is about to change.
  s->flags |= kFromApplied;
  float v[4];
  std::copy(s->start, s->start + 4, v);
  Write(index, v, object);
}

void TweenManager::Place(std::uint32_t seq, int place, float at, const TweenHandle& child) {
  Slot& s = _slots[seq];
  if (s.flags & (kStarted | kNested)) {
    Log::Warning("sequence: steps are added before it starts and before it is nested");
    return;
  }
  Slot* c = Find(child);
  if (!c) return;  // already gone: nothing to place
  if (child._index == seq) {
    Log::Warning("sequence: a sequence cannot contain itself");
    return;
  }
  // position is tested as well because a tween still in its delay has advanced without being
  // started.
  if ((c->flags & (kStarted | kNested)) || c->position > 0) {
    Log::Warning("sequence: a tween already playing or in a sequence cannot be added");
    return;
  }
  // An endless child would have infinite length, and the steps appended after it would never be
  // reached.
  if (c->loops < 0) {
    Log::Warning("sequence: endless loops inside a sequence play once");
    c->loops = 1;
  }
  // The length includes the child's delay and loops and is fixed here, so changing those settings
  // later does not move the timeline.
  const float length = FullLength(*c);
  Cold& cold = _cold[seq];
  const auto kind = static_cast<Sequence::Place>(place);
  switch (kind) {
    case Sequence::Place::Append:
      at = s.duration;
      break;
    case Sequence::Place::Join:
      at = cold.lastAt;
      break;
    case Sequence::Place::Insert:
      at = std::max(at, 0.0f);
      break;
    case Sequence::Place::Prepend:
      // Everything already placed makes room: steps at 0 and 1 in a sequence of length 2 move to
      // 0.5 and 1.5 when 0.5 is prepended, and the length becomes 2.5.
      for (SeqStep& st : cold.steps) st.at += length;
      for (SeqCallback& cb : cold.callbacks) cb.at += length;
      s.duration += length;
      at = 0;
      break;
  }
  cold.lastAt = at;
  c->flags |= kNested;
  // The child stays on the active list for now, since Update may be walking it; Flush takes it
  // off. Until then kNested makes Update pass over it.
  _nestedAdded = true;
  const SeqStep step{at, length, child._index, child._generation};
  // upper_bound puts a step after those with the same time, so ties are applied in the order they
  // were added. A prepended step goes before even the others at 0.
  auto where = kind == Sequence::Place::Prepend
                   ? cold.steps.begin()
                   : std::upper_bound(cold.steps.begin(), cold.steps.end(), at,
                                      [](float a, const SeqStep& st) { return a < st.at; });
  cold.steps.insert(where, step);
  s.duration = std::max(s.duration, at + length);
}

void TweenManager::AddCallback(std::uint32_t seq, bool append, float at, std::function<void()> fn) {
  Slot& s = _slots[seq];
  if (s.flags & (kStarted | kNested)) {
    Log::Warning("sequence: steps are added before it starts and before it is nested");
    return;
  }
  // A callback leaves lastAt alone, so a Join after it still lines up with the last tween or
  // sequence placed.
  at = append ? s.duration : std::max(at, 0.0f);
  auto& cbs = _cold[seq].callbacks;
  auto where = std::upper_bound(cbs.begin(), cbs.end(), at,
                                [](float a, const SeqCallback& cb) { return a < cb.at; });
  cbs.insert(where, SeqCallback{at, std::move(fn)});
  s.duration = std::max(s.duration, at);
}

void TweenManager::AddInterval(std::uint32_t seq, bool prepend, float seconds) {
  Slot& s = _slots[seq];
  if (s.flags & (kStarted | kNested)) {
    Log::Warning("sequence: steps are added before it starts and before it is nested");
    return;
  }
  seconds = std::max(seconds, 0.0f);
  // An appended interval only lengthens the sequence, which moves the next Append: after length 1,
  // an interval of 0.2 puts it at 1.2. A prepended one shifts what is there, lastAt included, so
  // that Join keeps pointing at the same step.
  if (prepend) {
    Cold& cold = _cold[seq];
    for (SeqStep& st : cold.steps) st.at += seconds;
    for (SeqCallback& cb : cold.callbacks) cb.at += seconds;
    cold.lastAt += seconds;
  }
  s.duration += seconds;
}

void TweenManager::KillIndex(std::uint32_t index, bool complete) {
  if (!Alive(index)) return;
  // CompleteIndex does nothing for a nested tween, so a kill with complete set would leave it
  // running; it is ended plainly instead.
  if (complete && !(_slots[index].flags & kNested))
    CompleteIndex(index, false);
  else
    Die(index);
}

void TweenManager::CompleteIndex(std::uint32_t index, bool withCallbacks) {
  Slot& s = _slots[index];
  // kFinishing stops an OnComplete that calls Complete on its own tween from starting the end over
  // again.
  if (s.state != State::Alive || (s.flags & (kNested | kFinishing))) return;
  Object* object;
  if (!TargetsAlive(index, &object)) {
    Die(index);
    return;
  }
  float end = FullLength(s);
  // An endless tween ends with its current loop: delay 0.5, duration 2 and position 5.5 give t =
  // 5, two whole loops done, and an end at 6.5.
  if (s.loops < 0) {
    const float t = std::max(s.position - s.delay, 0.0f);
    const float loop = s.duration > 0 ? std::floor(t / s.duration) : 0;
    end = s.delay + (loop + 1) * s.duration;
  }
  if (s.kind == Kind::Tweener) {
    if (Evaluate(index, end, true, object) && (_slots[index].flags & kOnUpdate))
      Call(index, &Cold::onUpdate);
  } else if (!SeqGoto(index, end, withCallbacks, true)) {
    // SeqGoto returns false when something it ran ended this sequence, so there is nothing left to
    // finish.
    return;
  }
  Finish(index);
}

// Stepping --------------------------------------------------------------------------------

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  if (_updating) {
    Log::Error("tweens: an update was started inside an update");
    return;
  }
  ++_updating;
  // Tweens created during this pass are appended past n and wait for the next update.
  const std::size_t n = _active.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t index = _active[i];
    Slot& s = _slots[index];
    if (s.state != State::Alive || (s.flags & (kNested | kPaused))) continue;
    const float dt = (s.flags & kRealTime) ? unscaledDeltaTime : deltaTime;
    if (s.kind == Kind::Sequence) {
      StepSequence(index, dt);
      continue;
    }
    Object* object;
    if (!TargetsAlive(index, &object)) {
      Die(index);  // quietly: its target is gone
      continue;
    }
    // Most steps: a started, single-loop tween short of its end.
    const float position = s.position + dt;
    // With one loop the loop type makes no difference, and short of the end there is nothing to
    // complete, so plain interpolation is enough. Once the delay has passed, this test also rules
    // out a duration of 0 in the division below.
    if ((s.flags & kStarted) && s.loops == 1 && s.motion == Motion::Normal &&
        position < s.delay + s.duration) {
      s.position = position;
      const float e = EaseValue(s.ease, (position - s.delay) / s.duration);
      if (s.prop == Prop::Pointer) {
        *s.pointer = s.start[0] + s.change[0] * e;
      } else {
        float v[4];
        for (int k = 0; k < s.dims; ++k) v[k] = s.start[k] + s.change[k] * e;
        if (s.prop == Prop::Custom) {
          const auto& set = _setters[index];
          RunGuarded([&] { set(v); });
        } else {
          Write(index, v, object);
        }
      }
      if (_slots[index].flags & kOnUpdate) Call(index, &Cold::onUpdate);
      continue;
    }
    StepTweener(index, dt, object);
  }
  --_updating;
  Flush();
}

// Handles the steps Update does not do inline: the delay, the first step, several loops, punches,
// jumps and the end. A duration of 0 counts as done as soon as the delay is over.
void TweenManager::StepTweener(std::uint32_t index, float dt, Object* object) {
  const Slot& s = _slots[index];
  const float position = s.position + dt;
  const bool done = s.loops >= 0 && position >= s.delay + s.duration * static_cast<float>(s.loops);
  if (Evaluate(index, position, done, object) && (_slots[index].flags & kOnUpdate))
    Call(index, &Cold::onUpdate);
  if (done) Finish(index);
}

void TweenManager::StepSequence(std::uint32_t index, float dt) {
  const Slot& s = _slots[index];
  Object* object;
  if (!TargetsAlive(index, &object)) {
    Die(index);
    return;
  }
  const float position = s.position + dt;
  const bool done = s.loops >= 0 && position >= FullLength(s);
  if (!SeqGoto(index, position, true, done)) return;
  if (_slots[index].flags & kOnUpdate) Call(index, &Cold::onUpdate);
  if (done) Finish(index);
}

// Sets the value for a position that includes the delay, and returns whether one was written,
// which decides if OnUpdate runs. atEnd is passed in rather than derived, so rounding in t / d
// cannot leave the last step short of the end.
bool TweenManager::Evaluate(std::uint32_t index, float position, bool atEnd, Object* object) {
  Slot* s = &_slots[index];
  s->position = position;
  float t = position - s->delay;
  if (t < 0) {
    if (!(s->flags & kStarted)) return false;
    t = 0;  // rewound by a sequence: show the start
  }
  // Starting waits until the delay is over, so the start value is the one the target has at that
  // moment, not when the tween was made.
  if (!(s->flags & kStarted)) {
    Startup(index, object);
    s = &_slots[index];
    if (s->state != State::Alive) return false;
  }
  const float d = s->duration;
  std::int64_t k;
  float f;
  if (atEnd) {
    // At the end of a loop, t / d is a whole number that would already name the next loop. For an
    // endless tween with t = 6 and d = 2, ceil(3) - 1 gives loop 2, shown at its end.
    k = s->loops > 0 ? s->loops - 1
                     : (d > 0 ? std::max<std::int64_t>(0, std::int64_t(std::ceil(t / d)) - 1) : 0);
    f = 1;
  } else if (d <= 0) {
    k = 0;
    f = 1;
  } else {
    // The whole part is the loop and the rest the progress in it: t = 7.5 and d = 2 give loop 3 at
    // 0.75, which Yoyo plays backwards as 0.25.
    const float q = t / d;
    k = static_cast<std::int64_t>(q);
    f = q - static_cast<float>(k);
    if (s->loops >= 0 && k >= s->loops) {
      k = s->loops - 1;
      f = 1;
    }
  }
  const float lt = (s->loopType == LoopType::Yoyo && (k & 1)) ? 1 - f : f;
  const float e = EaseValue(s->ease, lt);
  const int n = s->dims;
  float v[4];
  switch (s->motion) {
    case Motion::Normal:
      if (s->loopType == LoopType::Incremental) {
        // Each finished loop adds the full change: start 0, change 10, loop 2 and e = 0.5 give 25.
        const float base = static_cast<float>(k);
        for (int i = 0; i < n; ++i) v[i] = s->start[i] + s->change[i] * (base + e);
      } else if (e == 1) {
        for (int i = 0; i < n; ++i) v[i] = _extra[index].end[i];  // exactly, not start + change
      } else {
        for (int i = 0; i < n; ++i) v[i] = s->start[i] + s->change[i] * e;
      }
      break;
    case Motion::Punch: {
      const float p = PunchCurve(e, _extra[index].count, _extra[index].param);
      for (int i = 0; i < n; ++i) v[i] = s->start[i] + s->change[i] * p;
      break;
    }
    case Motion::Jump: {
      const Extra& x = _extra[index];
      for (int i = 0; i < n; ++i) v[i] = e == 1 ? x.end[i] : s->start[i] + s->change[i] * e;
      // The arc follows the uneased time, so the hops stay evenly spaced whatever the ease does to
      // the path. It is added before snapping, so the height is rounded too.
      v[1] += x.param * JumpArc(lt, x.count);
      if (s->flags & kSnapping)
        for (int i = 0; i < n; ++i) v[i] = std::round(v[i]);
      break;
    }
  }
  Write(index, v, object);
  return true;
}

void TweenManager::Startup(std::uint32_t index, Object* object) {
  Slot* s = &_slots[index];
  s->flags |= kStarted;
  if (s->kind == Kind::Sequence) return;
  float* end = _extra[index].end;
  if (!(s->flags & kFromApplied)) {
    float current[4] = {};
    Read(index, current, object);
    s = &_slots[index];
    if (s->state != State::Alive) return;
    const bool relative = s->flags & kRelative;
    for (int i = 0; i < s->dims; ++i) {
      s->start[i] = current[i];
      // Until now end held the punch vector. It moves to change, and end takes the current value,
      // since a punch finishes where it began.
      if (s->motion == Motion::Punch) {
        s->change[i] = end[i];  // the punch
        end[i] = current[i];
      } else if (relative) {
        end[i] += current[i];
      }
    }
  }
  if (s->motion != Motion::Punch) {
    for (int i = 0; i < s->dims; ++i) s->change[i] = end[i] - s->start[i];
  }
  // From 350 to 10 the change of -340 becomes 20 and the end 370, so the turn is short and end
  // still equals start + change. A relative rotation is left alone, so an offset of 720 makes two
  // full turns.
  if ((s->flags & kWrapAngles) && !(s->flags & kRelative)) {
    for (int i = 0; i < s->dims; ++i) {
      s->change[i] = WrapDegrees(s->change[i]);
      end[i] = s->start[i] + s->change[i];
    }
  }
}

// Turns a position into loop k and time w within it, then plays through the loops in between so
// that their callbacks run in order. Returns false once the sequence has been ended along the way;
// callers must then stop using it.
bool TweenManager::SeqGoto(std::uint32_t index, float position, bool fire, bool atEnd) {
  Slot* s = &_slots[index];
  s->position = position;
  float t = position - s->delay;
  if (t < 0) {
    if (!(s->flags & kStarted)) return true;
    t = 0;
  }
  Extra* x = &_extra[index];
  if (!(s->flags & kStarted)) {
    s->flags |= kStarted;
    // A cursor before 0 lets callbacks placed at time 0 count as passed on the first move.
    x->cursor = -1;
    x->loop = 0;
  }
  const float d = s->duration;
  const bool yoyo = s->loopType == LoopType::Yoyo;
  std::int64_t k;
  float w;
  if (d <= 0) {
    k = x->loop;
    w = 0;
  } else if (atEnd) {
    k = s->loops > 0 ? s->loops - 1 : std::max<std::int64_t>(0, std::int64_t(std::ceil(t / d)) - 1);
    w = d;
  } else {
    const float q = t / d;
    k = static_cast<std::int64_t>(q);
    w = (q - static_cast<float>(k)) * d;
    if (s->loops >= 0 && k >= s->loops) {
      k = s->loops - 1;
      w = d;
    }
  }
  if (k < x->loop) {  // a parent went back: start over
    if (!Rewind(index)) return false;
    _extra[index].loop = 0;
  }
  // Skips straight to loop k. An odd Yoyo loop begins at the far end, so the children are first
  // taken there without callbacks.
  if (k - _extra[index].loop > kMaxLoopsPerStep) {
    if (!Rewind(index)) return false;
    _extra[index].loop = static_cast<std::int32_t>(k);
    if (yoyo && (k & 1) && !Move(index, d, false)) return false;
  }
  while (_extra[index].loop < k) {
    // Each pending loop is played out to its own end, which is time 0 for a Yoyo loop going back.
    // Yoyo turns round there, while the other types rewind first.
    const bool back = yoyo && (_extra[index].loop & 1);
    if (!Move(index, back ? 0 : d, fire)) return false;
    ++_extra[index].loop;
    if (!yoyo && !Rewind(index)) return false;
  }
  // With d = 2 and t = 2.5, a Yoyo sequence is 0.5 into loop 1 and so stands at 1.5.
  return Move(index, (yoyo && (k & 1)) ? d - w : w, fire);
}

// Moves a sequence's cursor within one loop, running the callbacks passed on the way, each
// after the children have reached its time.
bool TweenManager::Move(std::uint32_t index, float to, bool fire) {
  const std::vector<SeqCallback>& cbs = _cold[index].callbacks;
  const float from = _extra[index].cursor;
  const bool forward = to >= from;
  if (forward) {
    for (std::size_t i = 0; i < cbs.size(); ++i) {
      const float at = cbs[i].at;
      // The starting time is excluded and the stopping time included, so a callback at 1 runs when
      // a frame goes from 0.9 to 1 and not again when the next goes from 1 to 1.1.
      if (at <= from) continue;
      if (at > to) break;
      if (!ApplyChildren(index, at, true, fire)) return false;
      // Stored before the callback runs, so a Complete made inside it carries on from here and
      // does not run the same callback twice.
      _extra[index].cursor = at;
      if (fire) {
        RunGuarded([&] { cbs[i].fn(); });
        if (!Alive(index)) return false;
      }
    }
  } else {
    for (std::size_t i = cbs.size(); i-- > 0;) {
      const float at = cbs[i].at;
      if (at >= from) continue;
      if (at < to) break;
      if (!ApplyChildren(index, at, false, fire)) return false;
      _extra[index].cursor = at;
      if (fire) {
        RunGuarded([&] { cbs[i].fn(); });
        if (!Alive(index)) return false;
      }
    }
  }
  if (!ApplyChildren(index, to, forward, fire)) return false;
  _extra[index].cursor = to;
  return true;
}

// Children in time order going forward, in reverse going back, so that of two steps on the
// same value the later one wins forward and the earlier one's start wins when rewinding.
bool TweenManager::ApplyChildren(std::uint32_t index, float to, bool forward, bool fire) {
  const std::vector<SeqStep>& steps = _cold[index].steps;
  const std::size_t n = steps.size();
  for (std::size_t j = 0; j < n; ++j) {
    const SeqStep& st = steps[forward ? j : n - 1 - j];
    if (_extra[st.child].generation != st.generation) continue;  // killed on its own
    const Slot& c = _slots[st.child];
    float local;
    if (to < st.at) {
      // Not reached: untouched going forward; going back, shown at its start once.
      if (forward || !(c.flags & kStarted) || c.position <= 0) continue;
      local = 0;
    } else {
      local = std::min(to - st.at, st.length);
      // The child already shows this time. Skipping it keeps a finished child from writing its
      // value and running OnUpdate each frame while later steps play.
      if ((c.flags & kStarted) && c.position == local) continue;
    }
    // local counts from the start of the step and so includes the child's own delay, as Evaluate
    // and SeqGoto expect.
    ChildGoto(st.child, local, st.length, fire);
    if (!Alive(index)) return false;
  }
  return true;
}

void TweenManager::ChildGoto(std::uint32_t child, float local, float length, bool fire) {
  Object* object;
  if (!TargetsAlive(child, &object)) {
    Die(child);
    return;
  }
  // A child that reaches its end is not finished off as a top-level tween would be: it stays
  // alive, because a loop or a Yoyo may play it again.
  const bool atEnd = local >= length;
  if (_slots[child].kind == Kind::Tweener) {
    if (Evaluate(child, local, atEnd, object) && (_slots[child].flags & kOnUpdate))
      Call(child, &Cold::onUpdate);
  } else {
    if (!SeqGoto(child, local, fire, atEnd)) return;
    if (_slots[child].flags & kOnUpdate) Call(child, &Cold::onUpdate);
  }
  Slot& c = _slots[child];
  if (c.state != State::Alive) return;
  if (!atEnd) {
    c.flags &= ~kCompleteFired;
  } else if (!(c.flags & kCompleteFired)) {
    // Set even when fire is false, so an OnComplete skipped by a jump is not run late. Going back
    // before the end clears it, and the next arrival counts anew.
    c.flags |= kCompleteFired;
    if (fire && (c.flags & kOnComplete)) Call(child, &Cold::onComplete);
  }
}

// Back to the start of the loop without callbacks; the children's callbacks at time 0 run
// again when the sequence next moves on.
bool TweenManager::Rewind(std::uint32_t index) {
  // The move back restores the children's start values; with a cursor below 0 the sequence is at
  // its start already.
  if (_extra[index].cursor >= 0 && !Move(index, 0, false)) return false;
  MarkRewound(index);
  _extra[index].cursor = -1;
  return true;
}

void TweenManager::MarkRewound(std::uint32_t index) {
  for (const SeqStep& st : _cold[index].steps) {
    if (_extra[st.child].generation != st.generation) continue;
    Slot& c = _slots[st.child];
    // No local time is negative, so the next visit cannot take the child for already shown, even
    // at 0. Nested sequences get the same treatment all the way down.
    c.position = -1;
    c.flags &= ~kCompleteFired;
    if (c.kind == Kind::Sequence) {
      _extra[st.child].cursor = -1;
      _extra[st.child].loop = 0;
      MarkRewound(st.child);
    }
  }
}

void TweenManager::Finish(std::uint32_t index) {
  Slot& s = _slots[index];
  if (s.state != State::Alive || (s.flags & kFinishing)) return;
  // Set before OnComplete runs. The callback may still kill the tween, in which case the Die below
  // returns at once.
  s.flags |= kFinishing;
  Object* object;
  if ((s.flags & kOnComplete) && TargetsAlive(index, &object)) Call(index, &Cold::onComplete);
  Die(index);
}

// Marks the tween dead and changes its generation before any OnKill runs, so handles already read
// as inactive there. Its functions are kept until Flush, since one of them may be running now. A
// sequence takes its remaining children along, and their OnKill runs before its own.
void TweenManager::Die(std::uint32_t index) {
  Slot& s = _slots[index];
  if (s.state != State::Alive) return;
  s.state = State::Dead;
  std::uint32_t& generation = _extra[index].generation;
  if (++generation == 0) generation = 1;
  _graveyard.push_back(index);
  Object* object;
  // Decided before the children die, because their callbacks may destroy the target.
  const bool notify = (s.flags & kOnKill) && TargetsAlive(index, &object);
  if (s.kind == Kind::Sequence) {
    for (const SeqStep& st : _cold[index].steps)
      if (_extra[st.child].generation == st.generation) Die(st.child);
  }
  if (notify) Call(index, &Cold::onKill);
}

void TweenManager::Call(std::uint32_t index, std::function<void()> Cold::*which) {
  // Moved out while it runs, so a callback that replaces itself does not destroy itself.
  std::function<void()> fn = std::move(_cold[index].*which);
  if (!fn) return;
  RunGuarded([&] { fn(); });
  auto& slot = _cold[index].*which;
  // Put back only if the place is still empty, so a replacement installed by the callback wins.
  if (!slot) slot = std::move(fn);
}

void TweenManager::Read(std::uint32_t index, float* out, Object* object) {
  const Slot& s = _slots[index];
  switch (s.prop) {
    case Prop::Pointer:
      out[0] = *s.pointer;
      return;
    case Prop::Custom: {
      const auto& get = _getters[index];
      // Without a getter, out keeps the zeros its callers filled in, so the tween starts from 0.
      if (get) RunGuarded([&] { get(out); });
      return;
    }
    default:
      break;
  }
  auto* o = static_cast<SceneObject*>(object);
  Vec3 v;
  switch (s.prop) {
    case Prop::Position:
      v = o->Position();
      break;
    case Prop::LocalPosition:
      v = o->LocalPosition();
      break;
    case Prop::PositionAxis:
      v = o->Position();
      out[0] = Axis(v, s.axis);
      return;
    case Prop::LocalPositionAxis:
      v = o->LocalPosition();
      out[0] = Axis(v, s.axis);
      return;
    case Prop::LocalScale:
      v = o->LocalScale();
      break;
    case Prop::Euler:
      v = o->EulerAngles();
      break;
    case Prop::LocalEuler:
      v = o->LocalEulerAngles();
      break;
    case Prop::Anchored:
      if (const LayoutRect* r = o->Rect()) v = r->anchoredPosition;
      break;
    default:
      break;
  }
  // Three floats are written even for a value of two dimensions, so out needs room for them.
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}

void TweenManager::Write(std::uint32_t index, const float* v, Object* object) {
  const Slot& s = _slots[index];
  switch (s.prop) {
    case Prop::Pointer:
      *s.pointer = v[0];
      return;
    case Prop::Custom: {
      const auto& set = _setters[index];
      if (set) RunGuarded([&] { set(v); });
      return;
    }
    default:
      break;
  }
  auto* o = static_cast<SceneObject*>(object);
  const Vec3 p{v[0], v[1], s.dims > 2 ? v[2] : 0};
  switch (s.prop) {
    case Prop::Position:
      o->SetPosition(p);
      break;
    case Prop::LocalPosition:
      o->SetLocalPosition(p);
      break;
    case Prop::PositionAxis: {
      // The other two components are read afresh and written back, so separate tweens can drive
      // different axes of one object.
      Vec3 q = o->Position();
      Axis(q, s.axis) = v[0];
      o->SetPosition(q);
      break;
    }
    case Prop::LocalPositionAxis: {
      Vec3 q = o->LocalPosition();
      Axis(q, s.axis) = v[0];
      o->SetLocalPosition(q);
      break;
    }
    case Prop::LocalScale:
      o->SetLocalScale(p);
      break;
    case Prop::Euler:
      o->SetEulerAngles(p);
      break;
    case Prop::LocalEuler:
      o->SetLocalEulerAngles(p);
      break;
    case Prop::Anchored:
      if (LayoutRect* r = o->Rect()) r->anchoredPosition = {v[0], v[1]};
      break;
    default:
      break;
  }
}

void TweenManager::Flush() {
  // Dropping a dead tween's functions may end more tweens; repeat until none is left, and
  // take dead ones off the active list before their slots can be reused.
  while (!_graveyard.empty()) {
    std::vector<std::uint32_t> dead = std::move(_graveyard);
    _graveyard.clear();
    for (std::uint32_t index : dead) {
      // Moved into locals, so whatever the functions captured is destroyed at the end of each
      // round, when the slot's own storage is already empty.
      auto set = std::move(_setters[index]);
      auto get = std::move(_getters[index]);
      Cold cold = std::move(_cold[index]);
      _setters[index] = nullptr;
      _getters[index] = nullptr;
      _cold[index] = Cold{};
    }
    DropInactive();
    for (std::uint32_t index : dead) {
      // Freed after the active list is purged; a slot reused earlier would be listed twice and its
      // tween stepped twice per update.
      _slots[index].state = State::Free;
      _free.push_back(index);
    }
  }
  if (_nestedAdded) DropInactive();
}

void TweenManager::DropInactive() {
  std::erase_if(_active, [this](std::uint32_t i) {
    return _slots[i].state != State::Alive || (_slots[i].flags & kNested);
  });
  _nestedAdded = false;
}

// Queries and kills -----------------------------------------------------------------------

int TweenManager::Kill(ObjectHandle target, bool complete) {
  // A null target would otherwise match the tweens that have none.
  if (!target) return 0;
  int killed = 0;
  // Walks the slots and not the active list, because tweens inside sequences are no longer on that
  // list. A child that dies with its sequence before the loop gets to it is not counted.
  for (std::uint32_t i = 0; i < _slots.size(); ++i) {
    if (_slots[i].state != State::Alive || !(_extra[i].target == target)) continue;
    ++killed;
    KillIndex(i, complete);
  }
  return killed;
}

// Nested tweens are passed over because Die on their sequence ends them too.
void TweenManager::KillAll() {
  for (std::uint32_t i = 0; i < _slots.size(); ++i)
    if (_slots[i].state == State::Alive && !(_slots[i].flags & kNested)) Die(i);
}

bool TweenManager::IsTweening(ObjectHandle target) const {
  if (!target) return false;
  for (std::size_t i = 0; i < _slots.size(); ++i)
    if (_slots[i].state == State::Alive && _extra[i].target == target) return true;
  return false;
}

// Dead and newly nested tweens stay on the list until the next Flush, so both are filtered out
// here.
std::size_t TweenManager::ActiveCount() const {
  std::size_t n = 0;
  for (std::uint32_t i : _active)
    if (_slots[i].state == State::Alive && !(_slots[i].flags & kNested)) ++n;
  return n;
}

}  // namespace engine
