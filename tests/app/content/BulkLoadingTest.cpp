/*
 * Runs label and address loads as coroutines on a scratch world and checks the caller's list, the
 * scene tree and the log afterwards. A test starts a routine on a component and then steps the
 * world by hand, because the loads move on as frames pass. Success shows in a flag set after the
 * awaited load; a failed label load never reaches that flag, so that test waits for its log line
 * instead. The world and the log capture belong to the fixture, so they start fresh for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/content/AddressablesController.h"
#include "app/content/AddressablesLoader.h"
#include "app/content/SecondFlatScreenLoader.h"
#include "engine/assets/Sha256.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "tests/engine/assets/ContentFixture.h"

using namespace engine;

namespace {

class Runner : public Component {
 public:
  // The label moves into the coroutine, but `into` stays a reference, so the caller's vector must
  // outlive the routine.
  Routine Init(std::string label, std::vector<Ref<SceneObject>>& into, Ref<SceneObject> parent) {
    co_await AddressablesLoader::InitAssets<SceneObject>(std::move(label), into, parent);
    finished = true;
  }
  bool finished = false;
};

class BulkLoadingTest : public ContentFixture {
 protected:
  // A catalog of prefabs named after their addresses, all with the label "props"; an address
  // in `broken` points at a file that is not there.
  void WriteProps(const std::vector<std::string>& addresses, const std::string& broken = "") {
    std::string entries;
    for (const std::string& a : addresses) {
      const std::string file = "prefabs/" + a + ".prefab.json";
      // Size and hash come from these bytes even for the broken address, so its catalog entry is
      // well formed and just the file is absent.
      const std::string bytes = R"({ "root": { "name": ")" + a + R"(" } })";
      if (a != broken) Write(file, bytes);
      if (!entries.empty()) entries += ",\n";
      entries += R"({"address": ")" + a + R"(", "type": "Prefab", "file": ")" + file +
                 R"(", "labels": ["props"], "size": )" + std::to_string(bytes.size()) +
                 R"(, "sha256": ")" + Sha256::Of(bytes) + "\"}";
    }
    Write("catalog.json", "{\"assets\": [\n" + entries + "\n]}");
  }

  // The limit is ten seconds of real time, not world time, so a stuck load fails the test instead
  // of hanging the run. `done` is tested before the first step, and `eachFrame` also runs after
  // the last one. The assertion leaves just this helper; the calling test goes on.
  template <class Done>
  void StepUntil(Done done, const std::function<void()>& eachFrame = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      world.Step(0.01f);
      if (eachFrame) eachFrame();
    }
    ASSERT_TRUE(done()) << "never finished";
  }

  static std::vector<std::string> Names(const std::vector<Ref<SceneObject>>& objs) {
    std::vector<std::string> names;
    // An empty reference becomes "none", so it shows up as a mismatch instead of a null access.
    for (const auto& o : objs) names.push_back(o ? o->Name() : "none");
    return names;
  }

  // Declared before the world, so it is destroyed after it and covers the world's whole life.
  LogCapture log;
  World world;
};

TEST_F(BulkLoadingTest, InstancesComeOneByOneInListingOrderAfterWhatTheListHeld) {
  WriteProps({"Moon", "Fox", "Bear"});
  SceneObject& parent = world.ActiveScene().CreateRoot("Example Assets");
  SceneObject& earlier = world.ActiveScene().CreateRoot("Earlier");
  Runner& runner = world.ActiveScene().CreateRoot("Runner").AddComponent<Runner>();
  std::vector<Ref<SceneObject>> created{&earlier};

  runner.StartRoutine(runner.Init("props", created, &parent));
  size_t most = 0;
  // Sequential creation: the parent never holds an instance the list has not taken yet.
  StepUntil([&] { return runner.finished; },
            [&] {
              // The list also holds "Earlier", which is not under the parent: with Moon and Fox
              // made it has 3 entries and the parent 2 children.
              EXPECT_EQ(static_cast<size_t>(parent.ChildCount()), created.size() - 1);
              most = std::max(most, static_cast<size_t>(parent.ChildCount()));
            });

  EXPECT_EQ(Names(created), (std::vector<std::string>{"Earlier", "Moon", "Fox", "Bear"}));
  for (size_t i = 1; i < created.size(); ++i) EXPECT_EQ(created[i]->Parent(), &parent);
  EXPECT_EQ(most, 3u);
}

TEST_F(BulkLoadingTest, EmptyLabelLeavesTheListAlone) {
  WriteProps({"Moon"});
  SceneObject& earlier = world.ActiveScene().CreateRoot("Earlier");
  Runner& runner = world.ActiveScene().CreateRoot("Runner").AddComponent<Runner>();
  std::vector<Ref<SceneObject>> created{&earlier};
  runner.StartRoutine(runner.Init("nothing carries this", created, nullptr));
  StepUntil([&] { return runner.finished; });
  EXPECT_EQ(Names(created), (std::vector<std::string>{"Earlier"}));
}

TEST_F(BulkLoadingTest, FailureKeepsWhatWasMadeAndSkipsTheRest) {
  // Fox is the middle entry, so one prefab precedes the failure and one follows it.
  WriteProps({"Moon", "Fox", "Bear"}, "Fox");
  SceneObject& parent = world.ActiveScene().CreateRoot("Example Assets");
  Runner& runner = world.ActiveScene().CreateRoot("Runner").AddComponent<Runner>();
  std::vector<Ref<SceneObject>> created;
  runner.StartRoutine(runner.Init("props", created, &parent));
  StepUntil([&] { return log.Contains(LogLevel::Error, "asset 'Fox'"); });
  // Further frames give Bear the chance to appear if the load went on after the error.
  for (int i = 0; i < 20; ++i) world.Step(0.01f);

  EXPECT_FALSE(runner.finished);
  EXPECT_EQ(Names(created), (std::vector<std::string>{"Moon"}));
  EXPECT_EQ(parent.ChildCount(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "label 'props'"));
}

TEST_F(BulkLoadingTest, ControllerFillsExampleAssetsWhenTheSceneStarts) {
  WriteProps({"Moon", "Fox"});
  SceneObject& parent = world.ActiveScene().CreateRoot("Example Assets");
  auto& c = world.ActiveScene().CreateRoot("Loader").AddComponent<AddressablesController>();
  // The fields are reached by name through the type information; the assertions stop the test
  // before a null field is used. `access` gives an untyped pointer into the component, so the cast
  // must match the field's real type.
  const TypeInfo& t = TypeOf<AddressablesController>();
  ASSERT_NE(t.FindField("_label"), nullptr);
  ASSERT_NE(t.FindField("_parent"), nullptr);
  ASSERT_NE(t.FindField("_createdObjs"), nullptr);
  *static_cast<std::string*>(t.FindField("_label")->access(&c)) = "props";

  StepUntil([&] { return c.CreatedObjs().size() == 2; });
  EXPECT_EQ(Names(c.CreatedObjs()), (std::vector<std::string>{"Moon", "Fox"}));
  EXPECT_EQ(parent.ChildCount(), 2);
}

TEST_F(BulkLoadingTest, ControllerWithoutExampleAssetsWarnsAndMakesNothing) {
  WriteProps({"Moon"});
  auto& c = world.ActiveScene().CreateRoot("Loader").AddComponent<AddressablesController>();
  *static_cast<std::string*>(TypeOf<AddressablesController>().FindField("_label")->access(&c)) =
      "props";
  // There is no end to wait for here, so a fixed number of frames is run.
  for (int i = 0; i < 20; ++i) world.Step(0.01f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active object named \"Example Assets\""));
  EXPECT_TRUE(c.CreatedObjs().empty());
  // The one root is "Loader" itself.
  EXPECT_EQ(world.ActiveScene().Roots().size(), 1u);
}

TEST_F(BulkLoadingTest, LoadAssetsReportsTheEndOfTheLoadOnce) {
  auto& loader = world.ActiveScene().CreateRoot("Flat").AddComponent<SecondFlatScreenLoader>();
  struct Case {
    std::string address;
    bool withCallback;
    int calls;
  };
  for (const Case& k :
       std::vector<Case>{{"Tale", true, 1}, {"Nobody", true, 1}, {"Tale", false, 0}}) {
    int calls = 0;
    bool ended = false;
    // Stays empty in the last case, so the loader must also cope with a callback that cannot be
    // called.
    std::function<void()> cb;
    if (k.withCallback) cb = [&] { ++calls; };
    // The coroutine reads its captures through the lambda object, so `run` has to stay alive until
    // `ended` is set; a temporary lambda would leave them dangling.
    auto run = [&]() -> Routine {
      co_await loader.LoadAssets<LoaderTale>(k.address, cb);
      ended = true;
    };
    loader.StartRoutine(run());
    StepUntil([&] { return ended; });
    // A second call of the callback in a later frame would be counted here.
    for (int i = 0; i < 3; ++i) world.Step(0.01f);
    EXPECT_EQ(calls, k.calls) << k.address;
  }
}

TEST_F(BulkLoadingTest, UnloadAssetHandsTheAddressToTheLoader) {
  auto& loader = world.ActiveScene().CreateRoot("Flat").AddComponent<SecondFlatScreenLoader>();
  // The operation must be registered under this name as well as callable directly from C++.
  const OperationInfo* op = TypeOf<SecondFlatScreenLoader>().FindOperation("UnloadAsset");
  ASSERT_NE(op, nullptr);
  loader.UnloadAsset("Tale");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "release of the address 'Tale'"));
}

}  // namespace
