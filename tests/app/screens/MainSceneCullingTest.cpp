// The bundled main scene's screens drawn with and without culling: the same pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/content/StoryController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/DrawListCulling.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/SceneDrawer.h"
#include "engine/runtime/Renderer.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

constexpr float kFrame = 1 / 60.0f;
constexpr int kWidth = 540, kHeight = 960;

class MainSceneCullingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Log, Screen, AssetDatabase and Scenes are used through static calls, so what is set here
    // reaches beyond this fixture; TearDown puts back the log's stderr output and the screen.
    Log::SetStderr(false);
    Screen::SetSize(kWidth, kHeight);
    AssetDatabase::SetRoot(LANTERNFOLK_DATA_DIR);
    Scenes::UseProject(Project::Load(LANTERNFOLK_DATA_DIR), LANTERNFOLK_DATA_DIR);
    ASSERT_TRUE(Scenes::LoadNow("main"));
    // An offscreen renderer may fail to start. The pointer is then null with the reason in why,
    // which is why each test asserts renderer before it draws.
    renderer = Renderer::Offscreen(kWidth, kHeight, &why);
  }
  void TearDown() override {
    Screen::Reset();
    Log::SetStderr(true);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Frames with real time for the loader's workers, until `path` is active.
  bool StepUntilActive(const std::string& path) {
    // The deadline is wall-clock time, because loading depends on worker threads and not on how
    // many frames were stepped. The path is looked up before each step, so an object that is
    // already active returns true without advancing the world.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      if (SceneObject* o = World::Find(path); o && o->ActiveInHierarchy()) return true;
      world.Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Culls this frame's list and checks it draws as the whole one does; how many were culled.
  int ExpectSamePixels() {
    DrawListBuilder::Options options;
    options.screenSize = {kWidth, kHeight};
    DrawList whole, culled;
    // Both lists are built from the same world with no step in between, so they describe the same
    // moment and a difference in pixels points at the culling.
    builder.Build(world, options, whole);
    builder.Build(world, options, culled);
    const int dropped = culling.Cull(culled, {0, 0, kWidth, kHeight});
    auto draw = [&](const DrawList& list) {
      renderer->BeginFrame(list.background);
      renderer->Draw(list);
      renderer->EndFrame();
      return renderer->ReadPixels();
    };
    const Pixels want = draw(whole), got = draw(culled);
    // Two empty buffers would compare equal, so a failed read has to be caught before the
    // comparison means anything.
    EXPECT_FALSE(want.rgba.empty());
    EXPECT_TRUE(want.rgba == got.rgba) << dropped << " items culled";
    return dropped;
  }

  LogCapture log;
  World world;
  std::string why;
  std::unique_ptr<Renderer> renderer;
  // The builder is constructed from fonts, and members are initialised in declaration order, so
  // fonts has to stay above it.
  FontCache fonts{LANTERNFOLK_DATA_DIR "/fonts"};
  DrawListBuilder builder{fonts};
  DrawListCulling culling;
};

TEST_F(MainSceneCullingTest, TheMenuTheCardAndTheReadingScreenDrawTheSame) {
  ASSERT_TRUE(renderer) << why;
  Steps(400);  // past the intro
  ExpectSamePixels();
  auto* controller = World::FindFirst<StoryController>();
  ASSERT_TRUE(controller);
  controller->LoadStory("RedHat");
  ASSERT_TRUE(StepUntilActive("Canvas/Card"));
  // 240 frames of 1/60 s give the card four seconds to settle.
  Steps(240);
  ExpectSamePixels();
  SceneObject* play = World::Find("Canvas/Card/Play");
  ASSERT_TRUE(play && play->GetComponent<Button>());
  play->GetComponent<Button>()->onClick.Invoke();
  ASSERT_TRUE(StepUntilActive("Canvas/TextScreen"));
  Steps(120);
  EXPECT_GT(ExpectSamePixels(), 0) << "the reading screen covers the menu";
}

// A paused reading screen over the animated menu is drawn once and then left on screen; the
// menu shows moving again once the screens over it are closed.
TEST_F(MainSceneCullingTest, APausedReadingScreenIsNotRedrawnAndTheMenuMovesOnOnceUncovered) {
  ASSERT_TRUE(renderer) << why;
  Steps(400);
  auto* controller = World::FindFirst<StoryController>();
  ASSERT_TRUE(controller);
  controller->LoadStory("RedHat");
  ASSERT_TRUE(StepUntilActive("Canvas/Card"));
  Steps(240);
  // A failed ASSERT inside this lambda returns from the lambda alone; the test body goes on after
  // it.
  auto press = [](const char* path) {
    SceneObject* o = World::Find(path);
    ASSERT_TRUE(o && o->ActiveInHierarchy() && o->GetComponent<Button>()) << path;
    o->GetComponent<Button>()->onClick.Invoke();
  };
  press("Canvas/Card/Play");
  ASSERT_TRUE(StepUntilActive("Canvas/TextScreen/Reading/ScrollMode/Controls/AutoScrollStop"));
  Steps(180);
  press("Canvas/TextScreen/Reading/ScrollMode/Controls/AutoScrollStop");
  Steps(120);

  SceneDrawer drawer(fonts);
  // Steps and draws the given number of frames and returns how many of them the drawer counted as
  // drawn, as a difference of its running counter.
  auto drawn = [&](int frames) {
    const std::uint64_t before = drawer.DrawnFrames();
    for (int i = 0; i < frames; ++i) {
      world.Step(kFrame);
      drawer.Draw(world, *renderer);
    }
    return drawer.DrawnFrames() - before;
  };
  // The drawer is new, so its first frame has to be drawn; the other 119 must leave the counter
  // alone.
  EXPECT_EQ(drawn(120), 1u) << "the sky drifts on under the paused reading screen";
  press("Canvas/TextScreen/Close");
  Steps(240);  // back on the card
  press("Canvas/Card/Back");
  Steps(240);
  ASSERT_FALSE(World::Find("Canvas/TextScreen") || World::Find("Canvas/Card")) << "closed";
  // Five of the 60 frames may go undrawn before this fails.
  EXPECT_GE(drawn(60), 55u) << "the uncovered menu animates";
}

}  // namespace
}  // namespace engine
