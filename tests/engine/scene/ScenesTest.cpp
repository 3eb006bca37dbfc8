/*
 * Drives scene loading through the static Scenes calls against a scratch content pack and checks
 * when the active scene changes, what outlives the change and what a failed load leaves untouched.
 * SetUp writes a project of four scenes and hands it to Scenes::UseProject; the tests then advance
 * time themselves with world.Step. Loads that lean on worker threads are polled through StepUntil,
 * which mixes frames with short sleeps. ScenesMarker is the probe: its log line shows that an
 * object was built, and its fields carry an asset and an object reference out of the scene JSON.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/Scenes.h"
#include "tests/engine/scene/TempPack.h"

using namespace engine;

namespace {

class ScenesMarker : public Component {
 public:
  std::shared_ptr<const TextAsset> text;
  Ref<SceneObject> buddy;
  void OnCreate() override { Log::Info("created " + Owner().Path()); }
  static void Describe(TypeBuilder<ScenesMarker>& t) {
    // These strings are the keys used under "fields" in the scene JSON, so a rename here has to be
    // matched in SetUp.
    t.Field("text", &ScenesMarker::text).Field("buddy", &ScenesMarker::buddy);
  }
};
ENGINE_REGISTER_TYPE(ScenesMarker);

class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Array order gives the build index: start is 0 and next is 1, which IndexOf and BuildIndex
    // are checked against.
    pack.Write("project.json", R"({"scenes": ["scenes/start.scene.json", "scenes/next.scene.json",
                                             "scenes/unknown.scene.json", "scenes/dangling.scene.json"]})");
    pack.Write("scenes/start.scene.json", R"({"objects": [
        {"name": "Keeper", "survivesLoads": true, "components": [{"type": "ScenesMarker"}]},
        {"name": "Old", "components": [{"type": "ScenesMarker"}]}]})");
    pack.Write("texts/late.txt", "late");
    pack.Write("prefabs/plain.json", R"({"root": {"name": "Plain"}})");
    // Of the scenes written here, only this one names late.txt and plain.json, the two assets the
    // async test expects in the cache before activation.
    pack.Write("scenes/next.scene.json", R"({"objects": [
        {"name": "New", "components": [{"type": "ScenesMarker", "fields": {"text": {"asset": "texts/late.txt"}}}]},
        {"prefab": "prefabs/plain.json"}]})");
    // Refused on the worker, and only when built on the main thread.
    pack.Write("scenes/unknown.scene.json",
               R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // Type and field are both valid; only the ref has no object to point at.
    pack.Write("scenes/dangling.scene.json", R"({"objects": [{"name": "X", "components": [
        {"type": "ScenesMarker", "fields": {"buddy": {"ref": "Nowhere"}}}]}]})");
    // Comes after the writes because Project::Load reads project.json from the pack directory.
    Scenes::UseProject(Project::Load(pack.Dir()), pack.Dir());
  }

  // Frames until `done`, with real time for the workers; false after two seconds.
  bool StepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The condition is tested before the first step, so one that already holds runs no frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      world.Step(1 / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Members are destroyed in reverse order, so the world goes before the pack deletes its files.
  TempPack pack;
  World world;
};

}  // namespace

TEST_F(ScenesTest, ProjectNamesScenesAndRefusesBadEntries) {
  const Project& p = Scenes::GetProject();
  ASSERT_EQ(Scenes::SceneCount(), 4);
  EXPECT_EQ(p.scenes[1].name, "next");
  EXPECT_EQ(p.scenes[1].path, "scenes/next.scene.json");
  EXPECT_EQ(p.IndexOf("start"), 0);
  EXPECT_EQ(p.IndexOf("nope"), -1);
  // The bad entry is the number at index 1, and the message has to name that position.
  pack.Write("project.json", R"({"scenes": ["scenes/a.json", 3]})");
  try {
    Project::Load(pack.Dir());
    ADD_FAILURE() << "a bad project file loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("project.json: scenes[1]: expected"), std::string::npos);
  }
}

TEST_F(ScenesTest, LoadSwitchesAtTheEndOfTheFrameAndSurvivorsStay) {
  LogCapture log;
  ASSERT_TRUE(Scenes::LoadNow("start"));
  EXPECT_TRUE(log.Contains("created Keeper"));
  SceneObject* keeper = World::Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->GetScene(), &world.PersistentScene());
  // A Ref turns false once its object is destroyed, so it can be tested after the switch, when a
  // raw pointer would dangle.
  Ref<SceneObject> old = World::Find("Old");

  // Load only requests the switch, so start is still active until the Step below ends.
  Scenes::Load("next");
  EXPECT_EQ(world.ActiveScene().Name(), "start");
  world.Step(1 / 60.0f);
  EXPECT_EQ(world.ActiveScene().Name(), "next");
  EXPECT_EQ(world.ActiveScene().BuildIndex(), 1);
  EXPECT_FALSE(old);
  EXPECT_EQ(World::Find("Keeper"), keeper);
  Ref<SceneObject> first = World::Find("New");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetComponent<ScenesMarker>()->text->text, "late");

  Scenes::ReloadActive();
  world.Step(1 / 60.0f);
  // A reload builds new objects even for the same scene: the old New is gone although the name is
  // found again.
  EXPECT_FALSE(first);
  EXPECT_NE(World::Find("New"), nullptr);
  EXPECT_FALSE(Scenes::LoadNow("missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene named 'missing'"));
}

TEST_F(ScenesTest, AsyncLoadWaitsForActivationThenSwapsAtTheEndOfAFrame) {
  ASSERT_TRUE(Scenes::LoadNow("start"));
  Ref<SceneObject> keeper = World::Find("Keeper");
  auto load = Scenes::LoadAsync("next", /*holdActivation=*/true);
  ASSERT_TRUE(StepUntil([&] { return load->Progress() >= 0.9f; }));
  EXPECT_TRUE(AssetDatabase::IsCached("texts/late.txt"));
  EXPECT_TRUE(AssetDatabase::IsCached("prefabs/plain.json"));
  // Extra frames with everything loaded show that it is the hold, not unfinished work, that keeps
  // progress at 0.9.
  for (int i = 0; i < 3; ++i) world.Step(1 / 60.0f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_EQ(world.ActiveScene().Name(), "start");

  std::string drawn;
  // Records which scene is active during the Draw phase of the frame that performs the switch.
  world.AddSystem(FramePhase::Draw, [&] { drawn = world.ActiveScene().Name(); });
  load->AllowActivation();
  world.Step(1 / 60.0f);
  EXPECT_EQ(drawn, "start");  // the frame ran to its end on the old scene
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Failed());
  EXPECT_FLOAT_EQ(load->Progress(), 1);
  EXPECT_EQ(world.ActiveScene().Name(), "next");
  EXPECT_NE(World::Find("New"), nullptr);
  EXPECT_EQ(World::Find("Old"), nullptr);
  EXPECT_TRUE(keeper);
}

TEST_F(ScenesTest, FailedAsyncLoadLeavesTheActiveSceneAlone) {
  ASSERT_TRUE(Scenes::LoadNow("start"));
  for (const char* name : {"unknown", "dangling"}) {
    SCOPED_TRACE(name);
    // Created anew on each pass and after start was loaded, so the "created" lines of start itself
    // don't count against the check below.
    LogCapture log;
    auto load = Scenes::LoadAsync(name);
    ASSERT_TRUE(StepUntil([&] { return load->IsDone(); }));
    EXPECT_TRUE(load->Failed());
    // For "unknown" this looks for "scenes/unknown.scene.json: X: ", that is, the file and then
    // the object at fault.
    EXPECT_NE(load->Error().find(std::string("scenes/") + name + ".scene.json: X: "),
              std::string::npos)
        << load->Error();
    EXPECT_TRUE(log.Contains(LogLevel::Error, load->Error()));
    EXPECT_FALSE(log.Contains("created"));
    EXPECT_EQ(world.ActiveScene().Name(), "start");
    EXPECT_NE(World::Find("Old"), nullptr);
  }
}

// Headless runs must switch on the same frame every time, however slow the worker is.
TEST_F(ScenesTest, HeadlessAllowedLoadSwitchesOnTheNextFrameWithoutWaitingInRealTime) {
  ASSERT_TRUE(Scenes::LoadNow("start"));
  // The flag is shared by the whole process, so the earlier value is put back for later tests.
  const bool wasHeadless = Application::IsHeadless();
  Application::SetHeadless(true);
  auto load = Scenes::LoadAsync("next", /*holdActivation=*/false);
  // One step and no sleep: a load that still depended on the worker's timing could miss this frame
  // and fail IsDone.
  world.Step(1 / 60.0f);
  Application::SetHeadless(wasHeadless);
  EXPECT_TRUE(load->IsDone());
  EXPECT_EQ(world.ActiveScene().Name(), "next");
}
