#pragma once
#include "engine/core/Math.h"
#include "engine/tween/AnimateRunner.h"
#include "engine/tween/Args.h"

namespace engine {

class SceneObject;

// The older, table-driven animations, kept for content written against them. Each call adds
// an AnimateRunner component to the object that plays the animation and removes itself at
// the end:
//   Animate::MoveTo(planet, Hash("y", 2, "time", 0.5, "easeType", "easeOutBack"));
//
// Arguments every operation takes: "time" (seconds, default 1), "delay", "easeType" (a name
// such as "linear", "easeOutExpo", "easeInOutQuad", "spring" — case-insensitive — or an Ease;
// default easeOutExpo), "loopType" ("none", "loop", "pingPong"), "ignoreTimeScale".
// Moves, scales and rotations take the whole value ("position", "scale", "rotation") and/or
// single axes "x", "y", "z" (the other axes keep their value); moves and rotations take
// "isLocal". The From operations jump to the given value at once and play back to the
// current one. An unknown name or a value of the wrong type is reported as a warning and
// the animation runs with the rest.
class Animate {
 public:
  static AnimateRunner& MoveTo(SceneObject& target, const Args& args);
  static AnimateRunner& MoveTo(SceneObject& target, Vec3 position, float time);
  static AnimateRunner& MoveFrom(SceneObject& target, const Args& args);
  // "amount" (or "x", "y", "z") added to the position.
  static AnimateRunner& MoveBy(SceneObject& target, const Args& args);
  static AnimateRunner& ScaleTo(SceneObject& target, const Args& args);
  static AnimateRunner& ScaleTo(SceneObject& target, Vec3 scale, float time);
  static AnimateRunner& ScaleFrom(SceneObject& target, const Args& args);
  // Euler degrees, each axis the short way round.
  static AnimateRunner& RotateTo(SceneObject& target, const Args& args);
  static AnimateRunner& RotateTo(SceneObject& target, Vec3 rotation, float time);
  static AnimateRunner& RotateFrom(SceneObject& target, const Args& args);
  // Animates a number from "from" to "to", calling the described operation named by
  // "onupdate" (taking one float) with each value, on the first component of the object
  // "onupdatetarget" (default: target) that has it.
  static AnimateRunner& ValueTo(SceneObject& target, const Args& args);
  // "alpha" (default 0) of every IAlphaTarget on the object and, unless "includeChildren" is
  // false, its children (see AlphaTargets).
  static AnimateRunner& FadeTo(SceneObject& target, const Args& args);
  static AnimateRunner& FadeTo(SceneObject& target, float alpha, float time);
  static AnimateRunner& FadeFrom(SceneObject& target, const Args& args);
  // A jolt of "amount" (or "x", "y", "z") that rings down back to the start; the ease
  // does not apply.
  static AnimateRunner& PunchScale(SceneObject& target, const Args& args);
  static AnimateRunner& PunchScale(SceneObject& target, Vec3 amount, float time);
  static AnimateRunner& PunchRotation(SceneObject& target, const Args& args);
  static AnimateRunner& PunchRotation(SceneObject& target, Vec3 amount, float time);

  // Stops every animation of the object (and of its children), where they are; returns how
  // many.
  static int Stop(SceneObject& target, bool includeChildren = false);

 private:
  static AnimateRunner& Start(SceneObject& target, const char* operation, AnimateRunner::Kind kind,
                              bool from, const Args& args);
};

}  // namespace engine
