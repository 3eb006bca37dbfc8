/*
 * Keeps the engine clock in one shared state that the static accessors read. BeginFrame clamps the
 * step and advances both running totals, EndFrame counts the frame, and the fixed-step pair only
 * switches which delta DeltaTime reports. No lock guards the state.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {

struct State {
  float delta = 0, unscaledDelta = 0, fixedDelta = Time::kDefaultFixedDelta, scale = 1;
  std::int64_t frame = 0;
  double game = 0, unscaled = 0;
  bool inFixed = false;
  std::function<double()> realClock;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

float Time::DeltaTime() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
float Time::FixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float s) { S().fixedDelta = std::max(s, 0.0001f); }
float Time::TimeScale() { return S().scale; }
void Time::SetTimeScale(float scale) { S().scale = std::max(scale, 0.0f); }
std::int64_t Time::FrameCount() { return S().frame; }
double Time::GameTime() { return S().game; }
double Time::UnscaledTime() { return S().unscaled; }
double Time::RealtimeSinceStartup() { return S().realClock ? S().realClock() : S().unscaled; }
bool Time::InFixedStep() { return S().inFixed; }

void Time::Reset() {
  // The clock is carried across because the fresh State would drop it; scale and fixed step do
  // return to their defaults.
  auto clock = std::move(S().realClock);
  S() = State{};
  S().realClock = std::move(clock);
}

void Time::BeginFrame(float unscaledDelta) {
  auto& s = S();
  // A stall of 0.5 s counts as 0.333 s; at scale 2 game time then moves 0.667 s.
  s.unscaledDelta = std::clamp(unscaledDelta, 0.0f, kMaxDelta);
  s.delta = s.unscaledDelta * s.scale;
  s.unscaled += s.unscaledDelta;
  s.game += s.delta;
}

void Time::EndFrame() { ++S().frame; }
void Time::BeginFixedStep() { S().inFixed = true; }
void Time::EndFixedStep() { S().inFixed = false; }
void Time::SetRealClock(std::function<double()> clock) { S().realClock = std::move(clock); }

}  // namespace engine
