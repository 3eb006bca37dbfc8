/*
 * Moves its object round a circle with one endless routine and logs its position with another.
 * Both start on enabling and end only through StopAllRoutines on disabling, so a second enabling
 * does not double them.
 */
#include "engine/runtime/DemoOrbit.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

void DemoOrbit::Describe(TypeBuilder<DemoOrbit>& t) {
  t.Field("radius", &DemoOrbit::radius).Field("speed", &DemoOrbit::speed);
  t.Field("center", &DemoOrbit::center).Field("angle", &DemoOrbit::angle);
  t.Field("randomStart", &DemoOrbit::randomStart);
}
ENGINE_REGISTER_TYPE(DemoOrbit);

void DemoOrbit::OnCreate() {
  if (randomStart) angle = Random::Range(0.0f, 360.0f);
}

void DemoOrbit::OnEnable() {
  // Puts the object on the circle at once, since Orbit waits a frame before its first move.
  Place();
  StartRoutine(Orbit());
  StartRoutine(Report());
}

void DemoOrbit::OnDisable() { StopAllRoutines(); }

void DemoOrbit::Place() {
  const float a = angle * kDeg2Rad;
  Owner().SetLocalPosition(center + Vec3{std::cos(a) * radius, std::sin(a) * radius, 0});
}

Routine DemoOrbit::Orbit() {
  for (;;) {
    co_await NextFrame();
    // fmod keeps the sign, so turning clockwise needs the wrap below: 10 degrees at speed -90 for
    // 0.5 s gives -35, then 325.
    angle = std::fmod(angle + speed * Time::DeltaTime(), 360.0f);
    if (angle < 0) angle += 360;
    Place();
  }
}

Routine DemoOrbit::Report() {
  for (;;) {
    co_await WaitSeconds{1};
    // Counts finished waits and is not reset on disabling.
    ++_seconds;
    const Vec3 p = Owner().Position();
    Log::Info(
        fmt::format("demo: {} at ({:.0f}, {:.0f}) after {} s", Owner().Name(), p.x, p.y, _seconds));
  }
}

}  // namespace engine
