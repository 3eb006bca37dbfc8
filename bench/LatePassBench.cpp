#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/UiWorld.h"

using namespace engine;

namespace {

// The Late pass with N idle particle systems (stopped, nothing to simulate): its cost should
// grow in step with N.
void BM_LatePassWithIdleParticleSystems(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  World world;
  SceneObject& canvas = world.ActiveScene().CreateRoot("Canvas");
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < state.range(0); ++i) {
    auto& p = canvas.CreateChild("Sparks" + std::to_string(i)).AddComponent<ParticleSystem>();
    p.Stop();
    p.Clear();
  }
  world.Step(1 / 60.0f);
  UiWorld& ui = UiWorld::Of(world);
  for (auto _ : state) ui.LatePass();
  state.SetComplexityN(state.range(0));
  Screen::Reset();
}
BENCHMARK(BM_LatePassWithIdleParticleSystems)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
