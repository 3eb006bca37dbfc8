#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// Engine time, advanced by the world once per frame. Headless runs feed a fixed 1/60 s, so
// every run is reproducible.
class Time {
 public:
  static float DeltaTime();          // scaled, of the current frame (fixed step inside OnFixedStep)
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale();
  static void SetTimeScale(float scale);
  static std::int64_t FrameCount();
  static double GameTime();          // scaled seconds since start
  static double UnscaledTime();
  static double RealtimeSinceStartup();
  static bool InFixedStep();

  // Driven by the world and the runtime.
  static void Reset();
  static void BeginFrame(float unscaledDelta);
  static void EndFrame();
  static void BeginFixedStep();
  static void EndFixedStep();
  // The window runtime installs a wall clock; without one real time follows unscaled time.
  static void SetRealClock(std::function<double()> clock);

  static constexpr float kMaxDelta = 1.0f / 3.0f;
  static constexpr float kDefaultFixedDelta = 0.02f;
};

}  // namespace engine
