/*
 * Checks local loading from the fixture pack: results and progress, completion handlers, failures,
 * labels, prefab instances, routines, release counting and headless timing. A test asks the loader
 * for a handle, lets the main thread work through Pump or World::Step, then reads the handle's
 * status, result and error. Headless mode is global state, so the tests that switch it on put the
 * earlier value back before their last checks. LogCapture objects are made before the calls whose
 * log lines are counted.
 */
#include "engine/assets/ContentLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"
#include "tests/engine/assets/ContentFixture.h"

using namespace engine;

// The header with LoaderTale is included by two test sources, so the registration stands here,
// once, and not in the header.
ENGINE_REGISTER_TYPE(LoaderTale);

namespace {

class ContentLoaderTest : public ContentFixture {};

class Awaiter : public Component {
 public:
  std::string seen;
  // The handle is taken by value so that the coroutine frame shares its ownership while suspended.
  // A load that ends without a result writes "nothing", which keeps it apart from a routine that
  // never resumed and left the string empty.
  Routine Await(std::shared_ptr<LoadHandle<LoaderTale>> handle) {
    co_await handle;
    seen = handle->Result() ? handle->Result()->title : "nothing";
  }
};

}  // namespace

TEST_F(ContentLoaderTest, LoadsFromThePackWithProgressAndHandlersInOrder) {
  std::vector<std::string> trace;
  auto handle = ContentLoader::Load<LoaderTale>("Tale");
  // Nothing has drained the main-thread queue yet, so the load must still be pending here, however
  // fast a worker was.
  EXPECT_EQ(handle->Status(), LoadStatus::None);
  EXPECT_FALSE(handle->IsDone());
  EXPECT_LT(handle->PercentComplete(), 1.0f);
  // The handler records IsDone to prove that the handle is already finished when handlers run;
  // true turns into "1", hence "first 1" below.
  handle->Completed([&](const LoadHandle<LoaderTale>& h) {
    trace.push_back("first " + std::to_string(h.IsDone()));
  });
  handle->Completed([&](const LoadHandle<LoaderTale>&) { trace.push_back("second"); });
  Pump(*handle);

  EXPECT_EQ(trace, (std::vector<std::string>{"first 1", "second"}));
  EXPECT_EQ(handle->Status(), LoadStatus::Succeeded);
  EXPECT_EQ(handle->PercentComplete(), 1.0f);
  ASSERT_TRUE(handle->Result());
  EXPECT_EQ(handle->Result()->title, "The Lantern Tale");
  EXPECT_EQ(handle->Result()->name, "Tale");
  ASSERT_TRUE(handle->Result()->text);
  EXPECT_EQ(handle->Result()->text->text, "Once upon a time a lantern lit the wall.\n");

  // Added after the end: not inside the call, once at the next drain.
  handle->Completed([&](const LoadHandle<LoaderTale>&) { trace.push_back("late"); });
  // The count is still two right after the call, so the late handler was not run inside Completed.
  // Of the two drains that follow, the first runs it and the second shows that it does not run
  // again.
  EXPECT_EQ(trace.size(), 2u);
  MainThreadQueue::Drain();
  MainThreadQueue::Drain();
  EXPECT_EQ(trace.back(), "late");
  EXPECT_EQ(trace.size(), 3u);
}

TEST_F(ContentLoaderTest, BadRequestsFailWithOneErrorNamingAddressAndReason) {
  // The record is valid JSON but gives a number where LoaderTale.title is a string. Its catalog
  // entry is made from the same bytes, so the failure comes from reading the field and not from a
  // size or hash mismatch.
  Write("records/broken.record.json", R"({"type": "LoaderTale", "fields": {"title": 3}})");
  AddEntry("Broken", "LoaderTale", "records/broken.record.json",
           PackBytes("records/broken.record.json"));
  // This entry is added without writing its file, so the address is found in the catalog and the
  // file is not.
  AddEntry("Gone", "LoaderTale", "records/gone.record.json", "{}");
  AddEntry("Up", "TextAsset", "../outside.txt", "x");
  AddEntry("Rooted", "TextAsset", "/etc/hostname", "x");
  AddEntry("Web", "TextAsset", "http://elsewhere/x.txt", "x");
  struct Case {
    std::string address, reason;
  };
  // The reasons name entries by their index in the catalog. Broken, Gone, Up, Rooted and Web are
  // appended in that order; Up is the third and must be assets[6], so the fixture catalog itself
  // has to hold four entries, 0 to 3. Adding an entry to it shifts the indexes 6, 7 and 8 below.
  const std::vector<Case> cases = {
      {"Nobody", "no such address in"},
      {"../records/Tale.record.json", "no such address in"},
      {"tale text", "is a TextAsset, not a LoaderTale"},
      {"Broken", "records/broken.record.json: LoaderTale.title: expected a string"},
      {"Gone", "records/gone.record.json: no such file"},
      {"Up", "assets[6].file: ../outside.txt: the path leaves the content pack"},
      {"Rooted", "assets[7].file: /etc/hostname: not a path inside the content pack"},
      {"Web", "assets[8].file: http://elsewhere/x.txt: not a path inside the content pack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    LogCapture log;
    int calls = 0;
    auto handle = ContentLoader::Load<LoaderTale>(c.address);
    handle->Completed([&](const LoadHandle<LoaderTale>&) { ++calls; });
    Pump(*handle);
    // One more drain after the end would expose a handler that had been queued twice.
    MainThreadQueue::Drain();
    EXPECT_EQ(handle->Status(), LoadStatus::Failed);
    EXPECT_FALSE(handle->Result());
    EXPECT_EQ(calls, 1);
    int errors = 0;
    for (const LogLine& line : log.Lines()) {
      if (line.level != LogLevel::Error) continue;
      ++errors;
      EXPECT_NE(line.text.find("'" + c.address + "'"), std::string::npos) << line.text;
      EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_NE(handle->Error().find(c.reason), std::string::npos) << handle->Error();
  }
  // No remote is set in this test, so the loads must not have created the download cache.
  EXPECT_FALSE(std::filesystem::exists(Cache()));
}

TEST_F(ContentLoaderTest, ListsLabelsInCatalogOrderAndInstantiatesUnderAParent) {
  World world;
  SceneObject& parent = world.ActiveScene().CreateRoot("Example Assets");
  // The parent is moved away from the origin so that the check of the lamp's local position would
  // notice an instance that kept its world position instead.
  parent.SetLocalPosition({10, 0, 0});

  auto none = ContentLoader::LoadResourceLocations("nothing carries this");
  auto stage = ContentLoader::LoadResourceLocations("stage");
  Pump(*none);
  Pump(*stage);
  // A label that no entry carries is a success with an empty list, not a failure.
  EXPECT_EQ(none->Status(), LoadStatus::Succeeded);
  EXPECT_TRUE(none->Result().empty());
  ASSERT_EQ(stage->Result().size(), 2u);
  EXPECT_EQ(stage->Result()[0].address, "Lamp");
  EXPECT_EQ(stage->Result()[1].address, "Lantern");
  EXPECT_EQ(stage->Result()[1].type, "Prefab");

  std::vector<std::shared_ptr<LoadHandle<SceneObject>>> made;
  for (const ResourceLocation& where : stage->Result()) {
    made.push_back(ContentLoader::Instantiate(where, &parent));
    // Each instance is finished before the next is started, so the order of the children follows
    // the order of the list.
    Pump(*made.back());
  }
  ASSERT_EQ(parent.ChildCount(), 2);
  EXPECT_EQ(made[0]->Result(), parent.Child(0));
  EXPECT_EQ(parent.Child(0)->Name(), "Lamp");
  EXPECT_EQ(parent.Child(0)->LocalPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(parent.Child(1)->Name(), "Lantern");
  EXPECT_TRUE(parent.Child(0)->FindChild("Glow"));

  // Releasing an instance destroys it; other objects are not the loader's to release.
  ContentLoader::Release(made[0]);
  // The child count is read after a step, by which time the released object must have left its
  // parent.
  world.Step(0.1f);
  EXPECT_EQ(parent.ChildCount(), 1);
  EXPECT_FALSE(made[0]->Result());
  // The capture starts after the valid release and also covers the failed Instantiate further
  // down.
  LogCapture log;
  EXPECT_FALSE(ContentLoader::ReleaseInstance(parent));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not made by the loader"));

  // Tale is a record and not a prefab, so the handle fails and the parent keeps its one remaining
  // child.
  auto notPrefab = ContentLoader::Instantiate("Tale", &parent);
  Pump(*notPrefab);
  EXPECT_EQ(notPrefab->Status(), LoadStatus::Failed);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot instantiate 'Tale': "));
  EXPECT_EQ(parent.ChildCount(), 1);
}

TEST_F(ContentLoaderTest, RoutinesAwaitTheHandle) {
  World world;
  auto& awaiter = world.ActiveScene().CreateRoot("A").AddComponent<Awaiter>();
  auto handle = ContentLoader::Load<LoaderTale>("Tale");
  awaiter.StartRoutine(awaiter.Await(handle));
  // The world is stepped here instead of calling Pump, because the routine has to be resumed as
  // well as the load finished. The deadline ends the loop if the routine never writes the string.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (awaiter.seen.empty() && std::chrono::steady_clock::now() < until) world.Step(0.01f);
  EXPECT_EQ(awaiter.seen, "The Lantern Tale");
}

TEST_F(ContentLoaderTest, ReleaseCountsLoadsAndWarnsForAnythingElse) {
  auto first = ContentLoader::Load<LoaderTale>("Tale");
  auto second = ContentLoader::Load<LoaderTale>("Tale");
  Pump(*first);
  Pump(*second);
  // Two loads of one address share one object, which is what makes the counting below visible.
  ASSERT_EQ(first->Result(), second->Result());
  const std::string path = "records/Tale.record.json";

  // Two loads are outstanding. Releasing the first handle empties that handle but leaves the asset
  // cached for the second; releasing the second through its result object brings the count to zero
  // and drops the asset.
  ContentLoader::Release(first);
  EXPECT_FALSE(first->Result());
  EXPECT_TRUE(AssetDatabase::IsCached(path));
  ContentLoader::Release(second->Result());
  EXPECT_FALSE(AssetDatabase::IsCached(path));

  // Three releases with nothing to release: an address whose loads have been given back, an object
  // the test made itself, and a handle already released. Each must log one warning and nothing
  // else.
  LogCapture log;
  ContentLoader::Release("Tale");
  ContentLoader::Release(std::make_shared<const TextAsset>());
  ContentLoader::Release(first);
  EXPECT_EQ(log.Lines().size(), 3u);
  for (const LogLine& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
}

// Headless frames take no real time: however busy the workers are, a load asked for in one
// frame is handed over at the next frame's drain, and shows no progress before its frame ends.
TEST_F(ContentLoaderTest, HeadlessLoadsArriveOnTheNextFrameHoweverSlowTheWorkers) {
  World world;
  // The old mode is kept so that it can be put back for later tests.
  const bool wasHeadless = Application::IsHeadless();
  Application::SetHeadless(true);
  // Keep every worker busy for a while, so the load queues behind them.
  for (int k = 0; k < TaskPool::Shared().ThreadCount(); ++k)
    TaskPool::Shared().Post([] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
  auto story = ContentLoader::Load<LoaderTale>("Tale");
  auto listing = ContentLoader::LoadResourceLocations("stage");
  std::vector<std::string> trace;
  story->Completed([&](const LoadHandle<LoaderTale>&) { trace.push_back("story"); });
  listing->Completed([&](const LoadHandle<ResourceLocations>&) { trace.push_back("listing"); });
  EXPECT_EQ(story->PercentComplete(), 0.0f);
  // The first step must not deliver even though both loads were asked for before it; the second
  // step must, waiting for the sleeping workers if need be.
  world.Step(1 / 60.0f);
  EXPECT_TRUE(trace.empty());
  world.Step(1 / 60.0f);
  Application::SetHeadless(wasHeadless);
  // The test does not fix which of the two handlers runs first, so the trace is sorted before it
  // is compared.
  std::sort(trace.begin(), trace.end());
  EXPECT_EQ(trace, (std::vector<std::string>{"listing", "story"}));
  EXPECT_EQ(story->Status(), LoadStatus::Succeeded);
  EXPECT_EQ(listing->Status(), LoadStatus::Succeeded);
}

// Headless, each load is fetched once, at its frame: a second fetch would log its failure
// again, whenever its worker happened to finish.
TEST_F(ContentLoaderTest, HeadlessLoadsAreFetchedOnce) {
  World world;
  const bool wasHeadless = Application::IsHeadless();
  Application::SetHeadless(true);
  LogCapture log;
  int calls = 0;
  auto handle = ContentLoader::Load<LoaderTale>("Nobody");
  handle->Completed([&](const LoadHandle<LoaderTale>&) { ++calls; });
  for (int frame = 0; frame < 4; ++frame) {
    // The four pauses add up to 200 ms of real time, enough for a stray worker fetch to finish and
    // log a second error before the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    world.Step(1 / 60.0f);
  }
  Application::SetHeadless(wasHeadless);
  EXPECT_EQ(handle->Status(), LoadStatus::Failed);
  EXPECT_EQ(calls, 1);
  int errors = 0;
  for (const LogLine& line : log.Lines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
}
