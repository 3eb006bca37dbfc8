#include <benchmark/benchmark.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiWorld.h"

using namespace engine;

namespace {

// A canvas of 40 rows, each a panel of 50 image cells: 2,000 pictures and their 40 panels,
// laid out over a 1080 × 1920 screen.
struct Grid {
  Grid() {
    Screen::SetSize(1080, 1920);
    SceneObject& canvas = world.ActiveScene().CreateRoot("Canvas");
    canvas.AddComponent<Canvas>();
    for (int row = 0; row < 40; ++row) {
      SceneObject& panel = canvas.CreateChild("Row");
      LayoutRect& pr = panel.EnsureRect();
      pr.anchorMin = {0, 0};
      pr.anchorMax = {1, 0};
      pr.pivot = {0, 0};
      pr.anchoredPosition = {0, row * 44.0f};
      pr.sizeDelta = {0, 44};
      for (int col = 0; col < 50; ++col) {
        SceneObject& cell = panel.CreateChild("Cell");
        LayoutRect& r = cell.EnsureRect();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.anchoredPosition = {col * 21.6f, 0};
        r.sizeDelta = {20, 40};
        cell.AddComponent<Image>();
      }
    }
    world.Step(1 / 60.0f);
  }
  ~Grid() { Screen::Reset(); }
  World world;
};

// The first cell is drawn first, so every other target is looked at before it is found. A
// raycast reads the targets the frame's layout pass noted and checks the one it finds against
// the live objects.
void BM_RaycastBottomMostOf2000(benchmark::State& state) {
  Grid grid;
  const EventSystem& events = EventSystem::Of(grid.world);
  if (!events.Raycast({10, 20})) state.SkipWithError("the first cell was not hit");
  for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({10, 20}));
}
BENCHMARK(BM_RaycastBottomMostOf2000)->Unit(benchmark::kMicrosecond);

// Above every row: nothing is hit, everything is looked at.
void BM_RaycastMissOf2000(benchmark::State& state) {
  Grid grid;
  const EventSystem& events = EventSystem::Of(grid.world);
  if (events.Raycast({540, 1900})) state.SkipWithError("something was hit");
  for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({540, 1900}));
}
BENCHMARK(BM_RaycastMissOf2000)->Unit(benchmark::kMicrosecond);

// The frame's layout pass over the same canvas, which notes the raycast targets on the way.
void BM_LayoutPassOf2000(benchmark::State& state) {
  Grid grid;
  UiWorld& ui = UiWorld::Of(grid.world);
  for (auto _ : state) ui.LayoutPass();
  state.counters["targets"] = static_cast<double>(ui.Snapshot().entries.size());
}
BENCHMARK(BM_LayoutPassOf2000)->Unit(benchmark::kMicrosecond);

}  // namespace
