/*
 * Compares the per-frame cost of this engine's tweens with that of the tweeny library, and times
 * looping sequences as well. The tweeny run leaves its nanoseconds per step in a global, and
 * RunOurs divides its own figure by that to report vs_tweeny, where below 1 means the engine is
 * faster. Benchmarks run in registration order by default and the tweeny one comes first; if a
 * filter leaves it out, TweenyNsPerStep measures on demand.
 */
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <chrono>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr int kSequences = 1000;
constexpr float kDt = 1 / 60.0f;
// Long enough that every tween is still running when the benchmark ends.
constexpr float kSeconds = 36000;

std::vector<tweeny::tween<float>> MakeTweeny() {
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    // Each tween ends at a different value, from 1 to 10,000. The duration is in milliseconds:
    // 36,000 s becomes 36,000,000, which fits in 32 bits.
    tweens.push_back(tweeny::from(0.0f)
                         .to(1.0f + static_cast<float>(i))
                         .during(static_cast<std::uint32_t>(kSeconds * 1000))
                         .via(tweeny::easing::quadraticOut));
  }
  return tweens;
}

// Tweeny is stepped by progress; a 1/60 s frame of a tween of kSeconds is this much of it.
constexpr float kTweenyStep = kDt / kSeconds;

void StepTweeny(std::vector<tweeny::tween<float>>& tweens, std::vector<float>& values) {
  for (int i = 0; i < kTweens; ++i) values[i] = tweens[i].step(kTweenyStep);
}

// Zero means not measured yet. Google Benchmark may call a benchmark function several times while
// it settles the iteration count, and each call overwrites this, so the last run's figure stands.
double gTweenyNsPerStep = 0;

// Measured once outside Google Benchmark's loop when the tweeny benchmark did not run.
double TweenyNsPerStep() {
  if (gTweenyNsPerStep > 0) return gTweenyNsPerStep;
  auto tweens = MakeTweeny();
  std::vector<float> values(kTweens);
  constexpr int kFrames = 300;
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < kFrames; ++f) StepTweeny(tweens, values);
  const auto t1 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(values.data());
  gTweenyNsPerStep =
      std::chrono::duration<double, std::nano>(t1 - t0).count() / (kFrames * kTweens);
  return gTweenyNsPerStep;
}

void ReportPerStep(benchmark::State& state, int perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
  // kIsRate divides the step count by the elapsed time and kInvert flips the result, so the stored
  // value is seconds per step: 10,000 steps in 20 us give 2e-9, printed as 2n.
  state.counters["ns_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perIteration),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// tweeny: 10,000 float tweens with its quadratic out ease, each frame's value stored.
void BM_TweenyFloat10k(benchmark::State& state) {
  auto tweens = MakeTweeny();
  std::vector<float> values(kTweens);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    StepTweeny(tweens, values);
    benchmark::DoNotOptimize(values.data());
  }
  const auto t1 = std::chrono::steady_clock::now();
  gTweenyNsPerStep = std::chrono::duration<double, std::nano>(t1 - t0).count() /
                     (static_cast<double>(state.iterations()) * kTweens);
  ReportPerStep(state, kTweens);
}
BENCHMARK(BM_TweenyFloat10k)->Unit(benchmark::kMicrosecond);

// Ours, the same work: 10,000 float tweens (OutQuad), one manager update per frame.
template <class Make>
void RunOurs(benchmark::State& state, Make make) {
  World world;
  TweenManager& tweens = TweenManager::Of(world);
  SceneObject& holder = world.ActiveScene().CreateRoot("Holder");
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i) make(values, i, holder);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    tweens.Update(kDt, kDt);
    benchmark::DoNotOptimize(values.data());
  }
  const auto t1 = std::chrono::steady_clock::now();
  // Tweens that ended early would leave less work per frame and flatter the result, so the run is
  // marked as failed unless all 10,000 are still active.
  if (tweens.ActiveCount() != kTweens) state.SkipWithError("a tween stopped early");
  ReportPerStep(state, kTweens);
  const double ours = std::chrono::duration<double, std::nano>(t1 - t0).count() /
                      (static_cast<double>(state.iterations()) * kTweens);
  // Evaluated after the timed loop, because this call may itself step tweeny for 300 frames.
  state.counters["vs_tweeny"] = ours / TweenyNsPerStep();
}

void BM_OursFloat10k(benchmark::State& state) {
  RunOurs(state, [](std::vector<float>& values, int i, SceneObject&) {
    Tweens::To(values[i], 1.0f + static_cast<float>(i), kSeconds).SetEase(Ease::OutQuad);
  });
}
BENCHMARK(BM_OursFloat10k)->Unit(benchmark::kMicrosecond);

// Through a setter, as most engine tweens are, and each with a target to check.
void BM_OursFloatSetterWithTarget10k(benchmark::State& state) {
  RunOurs(state, [](std::vector<float>& values, int i, SceneObject& holder) {
    Tweens::Float(0, 1.0f + static_cast<float>(i), kSeconds, [&values, i](float v) {
      values[i] = v;
    }).SetTarget(holder);
  });
}
BENCHMARK(BM_OursFloatSetterWithTarget10k)->Unit(benchmark::kMicrosecond);

// 1,000 endless sequences of five float steps each.
void BM_OursSequences1k(benchmark::State& state) {
  World world;
  TweenManager& tweens = TweenManager::Of(world);
  std::vector<float> values(kSequences * 5);
  for (int s = 0; s < kSequences; ++s) {
    Sequence seq = Sequence::Create();
    // The five steps last 0.5 to 0.9 s, 3.5 s in all, so one pass takes about 210 frames before
    // the yoyo turns back. Each sequence has five neighbouring slots: s = 2 and k = 3 write
    // values[13].
    for (int k = 0; k < 5; ++k)
      seq.Append(Tweens::To(values[s * 5 + k], 1, 0.5f + 0.1f * static_cast<float>(k)));
    seq.SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) {
    tweens.Update(kDt, kDt);
    benchmark::DoNotOptimize(values.data());
  }
  if (tweens.ActiveCount() != kSequences) state.SkipWithError("a sequence stopped early");
  // Counted per sequence and not per float step inside it, so this figure does not compare
  // directly with the per-tween ones.
  ReportPerStep(state, kSequences);
}
BENCHMARK(BM_OursSequences1k)->Unit(benchmark::kMicrosecond);

}  // namespace
