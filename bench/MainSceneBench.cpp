#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/content/StoryController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

constexpr float kFrame = 1 / 60.0f;

// The bundled main scene, started and settled: every component, tween and routine of the
// menu runs each frame. Nothing draws: no draw system is added.
class MainScene {
 public:
  MainScene() {
    Log::SetStderr(false);  // the scene's info lines would drown the results
    AssetDatabase::SetRoot(LANTERNFOLK_DATA_DIR);
    Scenes::UseProject(Project::Load(LANTERNFOLK_DATA_DIR), LANTERNFOLK_DATA_DIR);
    if (!Scenes::LoadNow("main")) throw std::runtime_error("the main scene did not load");
    Steps(120);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  // Frames with real time for the loader's workers, until `path` is active.
  void StepUntilActive(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      SceneObject* o = World::Find(path);
      if (o && o->ActiveInHierarchy()) return;
      if (std::chrono::steady_clock::now() > until) throw std::runtime_error(path + " never opened");
      world.Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // The road a user takes: play a scrolling tale, then the card's play button.
  void OpenReading(const std::string& tale) {
    auto* controller = World::FindFirst<StoryController>();
    if (!controller) throw std::runtime_error("no StoryController in the main scene");
    controller->LoadStory(tale);
    StepUntilActive("Canvas/Card");
    Steps(240);  // the card's entrance
    SceneObject* play = World::Find("Canvas/Card/Play");
    if (!play || !play->GetComponent<Button>()) throw std::runtime_error("no card play button");
    play->GetComponent<Button>()->onClick.Invoke();
    StepUntilActive("Canvas/TextScreen");
    Steps(120);
  }

  ~MainScene() {
    for (const LogLine& l : _log.Lines())
      if (l.level == LogLevel::Error) fmt::print(stderr, "main scene: {}\n", l.text);
    Log::SetStderr(true);
  }

  LogCapture _log;
  World world;
};

void BM_MainSceneMenuFrame(benchmark::State& state) {
  MainScene scene;
  for (auto _ : state) scene.world.Step(kFrame);
}
BENCHMARK(BM_MainSceneMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_MainSceneReadingFrame(benchmark::State& state) {
  MainScene scene;
  scene.OpenReading("RedHat");
  for (auto _ : state) scene.world.Step(kFrame);
}
BENCHMARK(BM_MainSceneReadingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
