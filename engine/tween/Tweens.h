#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class SceneObject;
class TweenManager;

// How Rotate turns: the short way round on each axis (Fast), or exactly by the angles given,
// so 720 on z is two full turns (FastBeyond360).
enum class RotateMode { Fast, FastBeyond360 };

// Shortcuts that make tweens in the current world's TweenManager. Those on a scene object
// make it the tween's target: Kill(object) stops them, and they stop quietly once it is
// destroyed. Every tween eases with OutQuad unless told otherwise.
//
// Widget shortcuts (fades of canvas groups and images, colours, fill amounts, heights) are in
// WidgetTweens: thin wrappers over To with the widget as target. More are written likewise:
//   Tween Fade(Image& image, float end, float duration) {
//     return Tweens::To([&image] { return image.color.a; },
//                       [&image](float a) { image.color.a = a; }, end, duration,
//                       image.Handle());
//   }
// Capturing the widget by reference is safe: the tween checks its target before each step.
class Tweens {
 public:
  static Tween Move(SceneObject& object, Vec3 end, float duration);
  static Tween MoveX(SceneObject& object, float end, float duration);
  static Tween MoveY(SceneObject& object, float end, float duration);
  static Tween LocalMove(SceneObject& object, Vec3 end, float duration);
  static Tween LocalMoveX(SceneObject& object, float end, float duration);
  static Tween LocalMoveY(SceneObject& object, float end, float duration);
  // The object's LayoutRect anchoredPosition; an object without one gets no tween.
  static Tween AnchoredPosition(SceneObject& object, Vec2 end, float duration);
  static Tween Scale(SceneObject& object, Vec3 end, float duration);
  static Tween Scale(SceneObject& object, float end, float duration);
  // Euler degrees.
  static Tween Rotate(SceneObject& object, Vec3 end, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(SceneObject& object, Vec3 end, float duration,
                           RotateMode mode = RotateMode::Fast);

  // Any value through a getter and a setter; the getter is read once, at the start.
  template <class Get, class Set>
  requires std::is_invocable_r_v<float, Get&> && std::is_invocable_v<Set&, float>
  static Tween To(Get getter, Set setter, float end, float duration, ObjectHandle target = {}) {
    const float e[4] = {end, 0, 0, 0};
    return Custom(
        1, e, duration, [g = std::move(getter)](float* out) mutable { out[0] = g(); },
        [s = std::move(setter)](const float* v) mutable { s(v[0]); }, target);
  }
  template <class Get, class Set>
  requires std::is_invocable_r_v<Vec2, Get&> && std::is_invocable_v<Set&, Vec2>
  static Tween To(Get getter, Set setter, Vec2 end, float duration, ObjectHandle target = {}) {
    const float e[4] = {end.x, end.y, 0, 0};
    return Custom(
        2, e, duration,
        [g = std::move(getter)](float* out) mutable {
          const Vec2 v = g();
          out[0] = v.x, out[1] = v.y;
        },
        [s = std::move(setter)](const float* v) mutable {
          s(Vec2{v[0], v[1]});
        },
        target);
  }
  template <class Get, class Set>
  requires std::is_invocable_r_v<Vec3, Get&> && std::is_invocable_v<Set&, Vec3>
  static Tween To(Get getter, Set setter, Vec3 end, float duration, ObjectHandle target = {}) {
    const float e[4] = {end.x, end.y, end.z, 0};
    return Custom(
        3, e, duration,
        [g = std::move(getter)](float* out) mutable {
          const Vec3 v = g();
          out[0] = v.x, out[1] = v.y, out[2] = v.z;
        },
        [s = std::move(setter)](const float* v) mutable {
          s(Vec3{v[0], v[1], v[2]});
        },
        target);
  }
  template <class Get, class Set>
  requires std::is_invocable_r_v<Color, Get&> && std::is_invocable_v<Set&, Color>
  static Tween To(Get getter, Set setter, Color end, float duration, ObjectHandle target = {}) {
    const float e[4] = {end.r, end.g, end.b, end.a};
    return Custom(
        4, e, duration,
        [g = std::move(getter)](float* out) mutable {
          const Color c = g();
          out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        },
        [s = std::move(setter)](const float* v) mutable {
          s(Color{v[0], v[1], v[2], v[3]});
        },
        target);
  }
  // A float written in place: it must outlive the tween, or be owned by the target.
  static Tween To(float& value, float end, float duration, ObjectHandle target = {});
  // From `from` to `to`, handing each value to the setter.
  template <class Set>
  requires std::is_invocable_v<Set&, float>
  static Tween Float(float from, float to, float duration, Set setter) {
    const float e[4] = {to, 0, 0, 0};
    return Custom(
        1, e, duration, [from](float* out) { out[0] = from; },
        [s = std::move(setter)](const float* v) mutable { s(v[0]); }, {});
  }

  // An elastic swing of the local position, scale or Euler angles that leaves towards
  // `punch`, swings back and forth `vibrato` times (elasticity 0..1: how far it swings past
  // the start) and is exactly back at the start at the end.
  static Tween PunchPosition(SceneObject& object, Vec3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  static Tween PunchScale(SceneObject& object, Vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
  static Tween PunchRotation(SceneObject& object, Vec3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  // Moves to `end` (exactly, at the end) while y also rises and falls in numJumps equal
  // arcs of height jumpPower, evenly spaced in time; the ease shapes the move itself.
  // Snapping rounds every written value to whole units.
  static Tween Jump(SceneObject& object, Vec3 end, float jumpPower, int numJumps, float duration,
                    bool snapping = false);
  static Tween LocalJump(SceneObject& object, Vec3 end, float jumpPower, int numJumps,
                         float duration, bool snapping = false);

  // Kills every tween and sequence of the target, those inside sequences included.
  static int Kill(ObjectHandle target, bool complete = false);
  static int Kill(const Object& target, bool complete = false) {
    return Kill(target.Handle(), complete);
  }
  template <class T>
  static int Kill(const Ref<T>& target, bool complete = false) {
    return Kill(target.Handle(), complete);
  }
  static bool IsTweening(ObjectHandle target);
  static void KillAll();
  static TweenManager& Manager();

 private:
  static Tween Custom(int dims, const float* end, float duration, std::function<void(float*)> get,
                      std::function<void(const float*)> set, ObjectHandle target);
  static Tween OnObject(SceneObject& object, int prop, int dims, const float* end, float duration,
                        int axis = 0);
  static Tween Punch(SceneObject& object, int prop, Vec3 punch, float duration, int vibrato,
                     float elasticity);
  static Tween JumpOn(SceneObject& object, int prop, Vec3 end, float jumpPower, int numJumps,
                      float duration, bool snapping);
};

}  // namespace engine
