/*
 * Plays one animation on its owner from progress values between 0 and 1. Animate fills in the
 * fields and makes the tween, which calls Apply; the first Apply runs Begin to fix the start and
 * end, unless a From animation has begun already. Read and Write choose the transform property by
 * kind, so moves, scales and rotations share one path. Destroying the component kills the tween
 * too.
 */
#include "engine/tween/AnimateRunner.h"

#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/AlphaTargets.h"

namespace engine {

ENGINE_REGISTER_TYPE(AnimateRunner);

namespace {

float& Axis(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Brings an angle into -180 to 180. A turn from 10 to 350 differs by 340, which becomes -20, so
// Begin sets the end to -10.
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180)
    a -= 360;
  else if (a < -180)
    a += 360;
  return a;
}

// Overshoots by about a fifth, swings back once and settles exactly on 1.
float Spring(float t) {
  // At t = 0.4 the cosine is -1 and u cubed is 0.216, giving 1.216. At t = 1 the factor u is 0, so
  // the cosine no longer counts.
  const float u = 1 - t;
  return 1 - u * u * u * std::cos(2.5f * kPi * t);
}

// A jolt towards the amount that rings down and is exactly back at 0 at the end.
float PunchShape(float t) {
  // Five half waves under a falling envelope: 0.81 at t = 0.1, then -0.49 at t = 0.3.
  const float u = 1 - t;
  return u * u * std::sin(5 * kPi * t);
}

// Returns b itself at the end, because a + (b - a) can miss it by a rounding error.
float Mix(float a, float b, float e) { return e == 1 ? b : a + (b - a) * e; }

}  // namespace

void AnimateRunner::Describe(TypeBuilder<AnimateRunner>& t) {
  t.Operation("Stop", &AnimateRunner::Stop);
}

void AnimateRunner::Stop() {
  // Killed here as well as in OnDestroy, so that stopping does not depend on when the destruction
  // takes place.
  _tween.Kill();
  World::Destroy(*this);
}

void AnimateRunner::OnSceneStart() {
  // A copy made by Instantiate has nothing to play.
  if (!_tween.IsActive()) World::Destroy(*this);
}

void AnimateRunner::OnDestroy() { _tween.Kill(); }

Vec3 AnimateRunner::Read() const {
  const SceneObject& o = Owner();
  switch (_kind) {
    case Kind::Move:
    case Kind::MoveBy:
      return _local ? o.LocalPosition() : o.Position();
    case Kind::Scale:
    case Kind::PunchScale:
      return o.LocalScale();
    case Kind::Rotate:
    case Kind::PunchRotation:
      return _local ? o.LocalEulerAngles() : o.EulerAngles();
    default:
      return {};
  }
}

void AnimateRunner::Write(Vec3 v) {
  SceneObject& o = Owner();
  switch (_kind) {
    case Kind::Move:
    case Kind::MoveBy:
      _local ? o.SetLocalPosition(v) : o.SetPosition(v);
      break;
    case Kind::Scale:
    case Kind::PunchScale:
      o.SetLocalScale(v);
      break;
    case Kind::Rotate:
    case Kind::PunchRotation:
      _local ? o.SetLocalEulerAngles(v) : o.SetEulerAngles(v);
      break;
    default:
      break;
  }
}

void AnimateRunner::Begin() {
  _begun = true;
  switch (_kind) {
    case Kind::Move:
    case Kind::Scale:
    case Kind::Rotate: {
      const Vec3 current = Read();
      Vec3 given = current;
      for (int a = 0; a < 3; ++a)
        if (_axes & (1 << a)) Axis(given, a) = Axis(_given, a);
      _start = _from ? given : current;
      _end = _from ? current : given;
      if (_kind == Kind::Rotate)  // the short way round, as angles read back wrapped
        for (int a = 0; a < 3; ++a)
          Axis(_end, a) = Axis(_start, a) + WrapDegrees(Axis(_end, a) - Axis(_start, a));
      if (_from) Write(_start);
      break;
    }
    case Kind::MoveBy:
      _start = Read();
      _end = _start + _given;
      break;
    case Kind::PunchScale:
    case Kind::PunchRotation:
      _start = Read();
      break;
    case Kind::Fade:
      _fades = AlphaTargets::Collect(Owner(), _includeChildren);
      for (auto& f : _fades) {
        // The current alpha must be read before SetAlpha overwrites it. The three lists share one
        // index and have to grow together.
        const float now = f->Alpha();
        _fadeStart.push_back(_from ? _alpha : now);
        _fadeEnd.push_back(_from ? now : _alpha);
        if (_from) f->SetAlpha(_alpha);
      }
      break;
    case Kind::Value:
      break;
  }
}

void AnimateRunner::Apply(float progress) {
  if (!_begun) Begin();
  const float e = _spring ? Spring(progress) : EaseValue(_ease, progress);
  switch (_kind) {
    case Kind::Move:
    case Kind::MoveBy:
    case Kind::Scale:
    case Kind::Rotate: {
      // Read afresh so that axes without a bit keep whatever other code has given them meanwhile.
      Vec3 v = Read();
      for (int a = 0; a < 3; ++a)
        if (_axes & (1 << a)) Axis(v, a) = Mix(Axis(_start, a), Axis(_end, a), e);
      Write(v);
      break;
    }
    case Kind::PunchScale:
    case Kind::PunchRotation: {
      // The punch keeps its own curve whatever the ease.
      const float p = PunchShape(progress);
      Vec3 v = Read();
      for (int a = 0; a < 3; ++a)
        if (_axes & (1 << a)) Axis(v, a) = Axis(_start, a) + Axis(_given, a) * p;
      Write(v);
      break;
    }
    case Kind::Value: {
      // The callee may be destroyed during the animation; the steps then do nothing.
      Component* c = _callee.Get();
      if (!c || !_calleeOp) break;
      const float value = Mix(_valueFrom, _valueTo, e);
      RunGuarded([&] { _calleeOp->invoke(_calleeType->fromObject(c), Arg::Float(value)); });
      break;
    }
    case Kind::Fade:
      for (std::size_t i = 0; i < _fades.size(); ++i)
        if (IAlphaTarget* f = _fades[i].Get()) f->SetAlpha(Mix(_fadeStart[i], _fadeEnd[i], e));
      break;
  }
}

}  // namespace engine
