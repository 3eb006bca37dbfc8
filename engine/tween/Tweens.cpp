/*
 * Builds tweens by taking a slot from the current world's TweenManager, filling in its property,
 * end value and duration, and returning a handle to it. Custom, To and OnObject are the three
 * places that create a slot; the object shortcuts pass through OnObject, with Punch and JumpOn
 * adding a motion on top. Nothing here reads the starting value or moves the object: the manager
 * does that when it steps the tween. State is split by slot index between _slots, _extra and the
 * getter and setter stores, so one index must be used for all of them.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {

ENGINE_REGISTER_ENUM(RotateMode,
                     {{"Fast", RotateMode::Fast}, {"FastBeyond360", RotateMode::FastBeyond360}});

// Looks up the current world on every call. Helpers that fetch the manager again after OnObject
// rely on the world being the same, since a slot index means nothing in another world's manager.
TweenManager& Tweens::Manager() { return TweenManager::Of(World::Current()); }

Tween Tweens::Custom(int dims, const float* end, float duration, std::function<void(float*)> get,
                     std::function<void(const float*)> set, ObjectHandle target) {
  TweenManager& m = Manager();
  const std::uint32_t i = m.Create(TweenManager::Kind::Tweener);
  // Taken after Create because _slots is a vector: growing it would move the slots and leave an
  // earlier reference dangling.
  TweenManager::Slot& s = m._slots[i];
  s.prop = TweenManager::Prop::Custom;
  s.dims = static_cast<std::uint8_t>(dims);
  // A negative duration becomes 0, so -2 is stored as 0.
  s.duration = std::max(duration, 0.0f);
  // Copies four floats whatever dims says, so callers must pass a full array. The Vec2 overload of
  // To, for instance, pads (3, 4) to {3, 4, 0, 0}.
  std::copy(end, end + 4, m._extra[i].end);
  m.SetTarget(i, target);
  m._getters[i] = std::move(get);
  m._setters[i] = std::move(set);
  return m.MakeTween(i);
}

// Stores the address of the float, not its value. The pointer shares a union with the slot's
// object handle, so the target has to be recorded separately, through SetTarget.
Tween Tweens::To(float& value, float end, float duration, ObjectHandle target) {
  TweenManager& m = Manager();
  const std::uint32_t i = m.Create(TweenManager::Kind::Tweener);
  TweenManager::Slot& s = m._slots[i];
  s.prop = TweenManager::Prop::Pointer;
  s.pointer = &value;
  s.duration = std::max(duration, 0.0f);
  m._extra[i].end[0] = end;
  m.SetTarget(i, target);
  return m.MakeTween(i);
}

// The property travels as an int because Prop is private to TweenManager, which the header only
// forward-declares; callers must pass a valid Prop value.
Tween Tweens::OnObject(SceneObject& object, int prop, int dims, const float* end, float duration,
                       int axis) {
  TweenManager& m = Manager();
  const std::uint32_t i = m.Create(TweenManager::Kind::Tweener);
  TweenManager::Slot& s = m._slots[i];
  s.prop = static_cast<TweenManager::Prop>(prop);
  s.dims = static_cast<std::uint8_t>(dims);
  s.axis = static_cast<std::uint8_t>(axis);
  s.duration = std::max(duration, 0.0f);
  // Reads exactly dims floats, unlike Custom. This lets the single-axis shortcuts pass the address
  // of one float with dims 1.
  std::copy(end, end + dims, m._extra[i].end);
  m.SetObject(i, object.Handle());
  return m.MakeTween(i);
}

Tween Tweens::Move(SceneObject& object, Vec3 end, float duration) {
  const float e[3] = {end.x, end.y, end.z};
  return OnObject(object, static_cast<int>(TweenManager::Prop::Position), 3, e, duration);
}

Tween Tweens::MoveX(SceneObject& object, float end, float duration) {
  // Axis 0 is x and 1 is y; the slot stores one component, leaving the other axes out of the
  // tween.
  return OnObject(object, static_cast<int>(TweenManager::Prop::PositionAxis), 1, &end, duration, 0);
}

Tween Tweens::MoveY(SceneObject& object, float end, float duration) {
  return OnObject(object, static_cast<int>(TweenManager::Prop::PositionAxis), 1, &end, duration, 1);
}

Tween Tweens::LocalMove(SceneObject& object, Vec3 end, float duration) {
  const float e[3] = {end.x, end.y, end.z};
  return OnObject(object, static_cast<int>(TweenManager::Prop::LocalPosition), 3, e, duration);
}

Tween Tweens::LocalMoveX(SceneObject& object, float end, float duration) {
  return OnObject(object, static_cast<int>(TweenManager::Prop::LocalPositionAxis), 1, &end,
                  duration, 0);
}

Tween Tweens::LocalMoveY(SceneObject& object, float end, float duration) {
  return OnObject(object, static_cast<int>(TweenManager::Prop::LocalPositionAxis), 1, &end,
                  duration, 1);
}

Tween Tweens::AnchoredPosition(SceneObject& object, Vec2 end, float duration) {
  if (!object.Rect()) {
    Log::Warning(fmt::format("tween AnchoredPosition on '{}': the object has no layout rectangle",
                             object.Path()));
    // The caller gets a default-constructed Tween, and no slot is taken.
    return {};
  }
  const float e[2] = {end.x, end.y};
  return OnObject(object, static_cast<int>(TweenManager::Prop::Anchored), 2, e, duration);
}

Tween Tweens::Scale(SceneObject& object, Vec3 end, float duration) {
  const float e[3] = {end.x, end.y, end.z};
  return OnObject(object, static_cast<int>(TweenManager::Prop::LocalScale), 3, e, duration);
}

Tween Tweens::Scale(SceneObject& object, float end, float duration) {
  // One factor for all three axes: 2 becomes (2, 2, 2).
  return Scale(object, Vec3{end, end, end}, duration);
}

Tween Tweens::Rotate(SceneObject& object, Vec3 end, float duration, RotateMode mode) {
  const float e[3] = {end.x, end.y, end.z};
  Tween t = OnObject(object, static_cast<int>(TweenManager::Prop::Euler), 3, e, duration);
  // Added with |= so flags already on the slot survive. FastBeyond360 leaves the bit clear, which
  // keeps the angles as given.
  if (mode == RotateMode::Fast) Manager()._slots[t._index].flags |= TweenManager::kWrapAngles;
  return t;
}

Tween Tweens::LocalRotate(SceneObject& object, Vec3 end, float duration, RotateMode mode) {
  const float e[3] = {end.x, end.y, end.z};
  Tween t = OnObject(object, static_cast<int>(TweenManager::Prop::LocalEuler), 3, e, duration);
  if (mode == RotateMode::Fast) Manager()._slots[t._index].flags |= TweenManager::kWrapAngles;
  return t;
}

// Here the end array holds the punch offset rather than a destination; Motion::Punch is what tells
// the two apart. The motion is set after OnObject returns, before the tween has been stepped.
Tween Tweens::Punch(SceneObject& object, int prop, Vec3 punch, float duration, int vibrato,
                    float elasticity) {
  const float e[3] = {punch.x, punch.y, punch.z};
  Tween t = OnObject(object, prop, 3, e, duration);
  TweenManager& m = Manager();
  m._slots[t._index].motion = TweenManager::Motion::Punch;
  // At least one vibration, and elasticity within 0..1: a vibrato of 0 is stored as 1, and an
  // elasticity of 1.5 as 1.
  m._extra[t._index].count = std::max(vibrato, 1);
  m._extra[t._index].param = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}

Tween Tweens::PunchPosition(SceneObject& object, Vec3 punch, float duration, int vibrato,
                            float elasticity) {
  return Punch(object, static_cast<int>(TweenManager::Prop::LocalPosition), punch, duration,
               vibrato, elasticity);
}

Tween Tweens::PunchScale(SceneObject& object, Vec3 punch, float duration, int vibrato,
                         float elasticity) {
  return Punch(object, static_cast<int>(TweenManager::Prop::LocalScale), punch, duration, vibrato,
               elasticity);
}

Tween Tweens::PunchRotation(SceneObject& object, Vec3 punch, float duration, int vibrato,
                            float elasticity) {
  return Punch(object, static_cast<int>(TweenManager::Prop::LocalEuler), punch, duration, vibrato,
               elasticity);
}

// Shares count and param with Punch, but here they mean the number of jumps and the jump power, so
// Motion must match what was stored.
Tween Tweens::JumpOn(SceneObject& object, int prop, Vec3 end, float jumpPower, int numJumps,
                     float duration, bool snapping) {
  const float e[3] = {end.x, end.y, end.z};
  Tween t = OnObject(object, prop, 3, e, duration);
  TweenManager& m = Manager();
  TweenManager::Slot& s = m._slots[t._index];
  s.motion = TweenManager::Motion::Jump;
  m._extra[t._index].param = jumpPower;
  // Zero or negative jump counts become 1; jumpPower is stored unchanged, sign included.
  m._extra[t._index].count = std::max(numJumps, 1);
  if (snapping) s.flags |= TweenManager::kSnapping;
  return t;
}

Tween Tweens::Jump(SceneObject& object, Vec3 end, float jumpPower, int numJumps, float duration,
                   bool snapping) {
  return JumpOn(object, static_cast<int>(TweenManager::Prop::Position), end, jumpPower, numJumps,
                duration, snapping);
}

Tween Tweens::LocalJump(SceneObject& object, Vec3 end, float jumpPower, int numJumps,
                        float duration, bool snapping) {
  return JumpOn(object, static_cast<int>(TweenManager::Prop::LocalPosition), end, jumpPower,
                numJumps, duration, snapping);
}

// Reaches only the current world's tweens; those of the same target in another world's manager are
// left alone.
int Tweens::Kill(ObjectHandle target, bool complete) { return Manager().Kill(target, complete); }

bool Tweens::IsTweening(ObjectHandle target) { return Manager().IsTweening(target); }

void Tweens::KillAll() { Manager().KillAll(); }

}  // namespace engine
