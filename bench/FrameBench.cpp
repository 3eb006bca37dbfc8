/*
 * Times one World::Step over 50 root groups of 100 children, where each child carries a component
 * whose frame callback only bumps a counter.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Counter : public Component {
 public:
  int frames = 0;
  void OnFrame() override { benchmark::DoNotOptimize(++frames); }
};

// The frame loop's own cost: 5,000 live components doing trivial work each frame.
void BM_FrameWith5000Components(benchmark::State& state) {
  World world;
  for (int i = 0; i < 50; ++i) {
    SceneObject& group = world.ActiveScene().CreateRoot("Group" + std::to_string(i));
    for (int j = 0; j < 100; ++j) group.CreateChild("Item").AddComponent<Counter>();
  }
  // One step runs untimed, so whatever the first frame does once stays out of the measurement.
  world.Step(1 / 60.0f);
  for (auto _ : state) world.Step(1 / 60.0f);
  state.counters["components"] = static_cast<double>(world.LiveComponentCount());
}
BENCHMARK(BM_FrameWith5000Components)->Unit(benchmark::kMicrosecond);

}  // namespace
