#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/GeneralSceneAsyncLoad.h"
#include "app/platform/GooglePlayServisesFix.h"
#include "app/platform/IconBadgeCountCleaner.h"
#include "app/platform/VideoScreen.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/Scenes.h"
#include "tests/engine/media/MediaFiles.h"
#include "tests/engine/scene/TempPack.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.05f;

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetHeadless(true);
    pack.Write("project.json",
               R"({"scenes": ["scenes/start.scene.json", "scenes/main.scene.json"]})");
    pack.Write("scenes/start.scene.json", R"({"objects": [{"name": "Intro"}]})");
    pack.Write("scenes/main.scene.json", R"({"objects": [{"name": "Menu"}]})");
    Scenes::UseProject(Project::Load(pack.Dir()), pack.Dir());
    AssetDatabase::SetRoot(pack.Dir());
  }
  void TearDown() override {
    AssetDatabase::SetRoot("");
    Application::SetHeadless(false);
  }

  // Game time at which the main scene came in, or -1 if it had not by `limit`.
  float RunUntilMainScene(float limit) {
    float t = 0;
    while (t < limit) {
      world.Step(kFrame);
      t += kFrame;
      if (World::Find("Menu")) return t;
      // Real time for the loader's worker.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }

  TempPack pack;
  media_test::TempDir media;
  LogCapture log;
  World world;
};

TEST_F(StartUpTest, MainSceneWaitsForTheVideoAndTheMinimumTime) {
  struct Case {
    const char* name;
    int frames;  // at 10 fps; 0: no such file
    bool loop;
    float earliest, latest;  // -1: never within ten seconds
  };
  const std::vector<Case> cases = {
      {"short", 10, false, 4.1f, 4.25f},
      {"long", 60, false, 6.1f, 6.3f},
      {"missing", 0, false, 4.1f, 4.25f},
      {"looping", 10, true, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string file = media.Path(std::string(k.name) + ".webm");
    if (k.frames > 0) media_test::WriteVideo(file, k.frames, 10, 16, 16);
    world.SetActiveScene(std::make_unique<Scene>("start"));
    SceneObject& intro = world.ActiveScene().CreateRoot("Intro");
    auto& player = intro.AddComponent<VideoPlayer>();
    player.playOnAwake = false;
    player.isLooping = k.loop;
    player.url = file;
    intro.AddComponent<VideoScreen>().videoPlayer = &player;

    world.Step(kFrame);
    EXPECT_FALSE(player.IsPlaying());  // held for the first 0.1 s
    const float at = RunUntilMainScene(10);
    if (k.earliest < 0) {
      EXPECT_EQ(at, -1);
      EXPECT_EQ(world.ActiveScene().Name(), "start");
    } else {
      EXPECT_GE(at + kFrame, k.earliest);
      EXPECT_LE(at + kFrame, k.latest);
      EXPECT_EQ(World::Find("Intro"), nullptr);
    }
  }
}

// A main scene that will never come in must not leave the intro up for ever: the start scene
// asks the program to end with a failure naming the file. A file that cannot be parsed is
// known at once; one that fails only as it is built, once the intro has had its time.
TEST_F(StartUpTest, AMainSceneThatCannotLoadEndsTheRunInsteadOfWaiting) {
  struct Case {
    const char* name;
    const char* text;
    float earliest, latest;  // game time of the request
  };
  const std::vector<Case> cases = {
      {"cut short", R"({"objects": [{"name": "Me)", 0, 1},
      {"dangling reference",
       R"({"objects": [{"name": "Menu", "components": [{"type": "VideoScreen",
           "fields": {"videoPlayer": {"ref": "Nowhere"}}}]}]})",
       4.1f, 4.3f},
  };
  const std::string file = pack.Dir() + "/scenes/main.scene.json";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Application::TakeQuitRequest();
    pack.Write("scenes/main.scene.json", k.text);
    world.SetActiveScene(std::make_unique<Scene>("start"));
    SceneObject& intro = world.ActiveScene().CreateRoot("Intro");
    intro.AddComponent<VideoScreen>();

    std::optional<Application::QuitRequest> quit;
    float t = 0;
    while (!quit && t < 10) {
      world.Step(kFrame);
      t += kFrame;
      quit = Application::TakeQuitRequest();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(quit);
    EXPECT_GE(t + kFrame, k.earliest);
    EXPECT_LE(t, k.latest);
    EXPECT_EQ(quit->status, 1);
    EXPECT_TRUE(quit->reason.starts_with("the main scene could not be loaded: " + file + ": "))
        << quit->reason;
    EXPECT_TRUE(log.Contains(LogLevel::Error, file)) << quit->reason;
    EXPECT_NE(World::Find("Intro"), nullptr);  // nothing replaced the start scene
  }
}

TEST_F(StartUpTest, PlaceholdersAreRegisteredUnderTheirSceneNames) {
  EXPECT_NE(TypeOf<GeneralSceneAsyncLoad>().FindField("logo"), nullptr);
  EXPECT_NE(TypeOf<VideoScreen>().FindField("videoPlayer"), nullptr);
  for (const char* name :
       {"VideoScreen", "GeneralSceneAsyncLoad", "GooglePlayServisesFix", "IconBadgeCountCleaner"})
    EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
}

}  // namespace
