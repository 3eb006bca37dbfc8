/*
 * Times building a scene of 2,000 objects from a JSON file. WriteScene generates the scene and a
 * project file that lists it in a temporary directory, and the benchmark selects that project
 * before it builds the scene by its relative path. BenchItem gives the loader a number, a string,
 * a vector, a reference and an event to fill in on each item.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"

using namespace engine;

namespace {

class BenchItem : public Component {
 public:
  float speed = 0;
  std::string label;
  Vec3 offset;
  Ref<BenchItem> next;
  Event<> onTap;
  void Tap() {}
  // The names given here are the ones the generated JSON uses for its fields and its call, so the
  // two must change together.
  static void Describe(TypeBuilder<BenchItem>& t) {
    t.Field("speed", &BenchItem::speed).Field("label", &BenchItem::label);
    t.Field("offset", &BenchItem::offset).Field("next", &BenchItem::next);
    t.Field("onTap", &BenchItem::onTap).Operation("Tap", &BenchItem::Tap);
  }
};
ENGINE_REGISTER_TYPE(BenchItem);

// 40 groups of 49 items plus the group roots: 2,000 objects, each item with fields,
// a reference to its neighbour and an event binding.
std::string WriteScene() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "lanternfolk-bench";
  fs::create_directories(dir / "scenes");
  std::string objects;
  for (int g = 0; g < 40; ++g) {
    std::string children;
    for (int i = 0; i < 49; ++i) {
      // The last item wraps round to the first, so each reference has a target: in group 2, I3
      // points to G2/I4 and I48 to G2/I0.
      const std::string next = fmt::format("G{}/I{}", g, (i + 1) % 49);
      children += fmt::format(
          R"({}{{"name":"I{}","position":[{},{},0],"components":[{{"type":"BenchItem","fields":{{"speed":{},"label":"item {}","offset":[1,2,3],"next":{{"ref":"{}"}},"onTap":[{{"target":"{}","component":"BenchItem","call":"Tap"}}]}}}}]}})",
          i ? "," : "", i, i * 10, g * 10, i * 0.5, i, next, next);
    }
    objects += fmt::format(R"({}{{"name":"G{}","children":[{}]}})", g ? "," : "", g, children);
  }
  std::ofstream(dir / "scenes" / "big.scene.json") << R"({"objects":[)" << objects << "]}";
  std::ofstream(dir / "project.json") << R"({"scenes":["scenes/big.scene.json"]})";
  return dir.string();
}

void BM_LoadSceneOf2000Objects(benchmark::State& state) {
  const std::string data = WriteScene();
  World world;
  Scenes::UseProject(Project::Load(data), data);
  for (auto _ : state) {
    // The scene is held only within the loop body, so letting go of it is timed too.
    auto scene = Scenes::BuildFile("scenes/big.scene.json", "big");
    benchmark::DoNotOptimize(scene.get());
  }
}
BENCHMARK(BM_LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
