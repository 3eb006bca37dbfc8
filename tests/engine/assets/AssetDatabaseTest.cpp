/*
 * Checks how the asset database loads, shares and refuses files, using a temporary content pack as
 * its root. Successful loads are compared by pointer to prove that one path gives one shared
 * object, also across threads. Failed loads are compared by message, which must name the file and,
 * for records, the field. Prefabs are the special case: they can be loaded on a worker but are
 * built on the main thread, so those tests keep a World alive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Task.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneError.h"
#include "tests/engine/scene/TempPack.h"

using namespace engine;

namespace {

// Has one field for each kind of value the tests need: text, number, list, nested asset and scene
// reference. The names given in Describe are the keys a record file must use, and the stage field
// is there to be refused, since a record has no scene to refer to.
class FixtureTale : public Asset {
 public:
  std::string title;
  int pages = 0;
  std::vector<std::string> heroes;
  std::shared_ptr<const TextAsset> text;
  Ref<SceneObject> stage;
  static void Describe(TypeBuilder<FixtureTale>& t) {
    t.Field("title", &FixtureTale::title).Field("pages", &FixtureTale::pages);
    t.Field("heroes", &FixtureTale::heroes).Field("text", &FixtureTale::text);
    t.Field("stage", &FixtureTale::stage);
  }
};
ENGINE_REGISTER_TYPE(FixtureTale);

class AssetDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetDatabase::SetRoot(pack.Dir()); }
  void TearDown() override { AssetDatabase::SetRoot(""); }

  // Turns a refusal into its message. "loaded" matches none of the expected messages, so a file
  // accepted by mistake fails the comparison. Exceptions other than SceneError pass through and
  // fail the test.
  std::string Refusal(const std::string& packPath) {
    try {
      AssetDatabase::Load(packPath);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "loaded";
  }

  TempPack pack;
};

}  // namespace

TEST_F(AssetDatabaseTest, LoadsRecordsOnceWithNameFieldsAndNestedAssets) {
  auto tale = AssetDatabase::Load<FixtureTale>("records/Kolobok.record.json");
  ASSERT_TRUE(tale);
  EXPECT_EQ(tale->name, "Kolobok");
  EXPECT_EQ(tale->path, "records/Kolobok.record.json");
  EXPECT_EQ(tale->title, "The Round Bun");
  EXPECT_EQ(tale->pages, 12);
  EXPECT_EQ(tale->heroes, (std::vector<std::string>{"Bun", "Fox"}));
  ASSERT_TRUE(tale->text);
  EXPECT_EQ(tale->text->text, "Hello, lantern folk\n");
  EXPECT_EQ(tale->text->name, "hello");
  // The "./" is resolved before the lookup, so both spellings give the same object. The next line
  // shows the same for an asset first loaded through a record's field.
  EXPECT_EQ(AssetDatabase::Load<FixtureTale>("records/./Kolobok.record.json"), tale);
  EXPECT_EQ(AssetDatabase::Load<TextAsset>("texts/hello.txt"), tale->text);
  try {
    // The record is already cached as a FixtureTale, so this asks for a cached object under the
    // wrong type.
    AssetDatabase::Load<TextAsset>("records/Kolobok.record.json");
    ADD_FAILURE() << "loaded a record as text";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("Kolobok.record.json: is a FixtureTale, not a TextAsset"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(AssetDatabaseTest, RefusesBadFilesNamingFileAndField) {
  struct Case {
    std::string path, text, message;
  };
  const std::vector<Case> cases = {
      {"records/a.json", R"({"type": "FixtureTale", "fields": {"titel": "x"}})",
       "records/a.json: FixtureTale.titel: unknown field"},
      {"records/b.json", R"({"type": "FixtureTale", "fields": {"pages": "many"}})",
       "records/b.json: FixtureTale.pages: expected an integer, got string \"many\""},
      {"records/c.json", R"({"type": "FixtureTale", "fields": {"heroes": ["Bun", 3]}})",
       "records/c.json: FixtureTale.heroes[1]: expected a string"},
      {"records/d.json", R"({"type": "FixtureTale", "fields": {"stage": {"ref": "Stage"}}})",
       "records/d.json: FixtureTale.stage: a record cannot refer to scene objects"},
      {"records/e.json", R"({"type": "FixtureTail"})",
       "records/e.json: unknown record type 'FixtureTail'"},
      {"records/f.json", R"({"type": "FixtureTale", "feilds": {}})",
       "records/f.json: unknown key 'feilds'"},
      {"records/g.json", "{\n  \"type\": \"FixtureTale\",\n  \"fields\": {\"pages\": 1,}\n}",
       "records/g.json: line 3, column"},
      {"texts/bad.txt", "fine\n\xff\n", "texts/bad.txt: line 2: not UTF-8 text"},
      {"prefabs/bad.json", R"({"root": {"name": "X", "components": [{"type": "Nope"}]}})",
       "prefabs/bad.json: X: components[0]: unknown component type 'Nope'"},
      {"pictures/x.xyz", "<svg/>", "pictures/x.xyz: no loader for this kind of file"},
  };
  World world;  // prefabs are built on this thread
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    pack.Write(c.path, c.text);
    const std::string error = Refusal(c.path);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // A refused file must leave no entry behind, or a later load could be given a broken asset.
    EXPECT_FALSE(AssetDatabase::IsCached(c.path));
  }
  EXPECT_NE(Refusal("texts/none.txt").find("texts/none.txt: no such file"), std::string::npos);
}

TEST_F(AssetDatabaseTest, RefusesPathsThatLeaveThePack) {
  // The second path goes down one folder and up two, ending above the root. The message must speak
  // of the content pack, because a plain "no such file" would mean that the path itself had been
  // accepted.
  for (const char* path : {"../secret.txt", "texts/../../secret.txt", "/etc/hostname", "C:/x.txt",
                           "texts\\..\\x.txt", "", "./"}) {
    SCOPED_TRACE(path);
    const std::string error = Refusal(path);
    EXPECT_TRUE(error.find("content pack") != std::string::npos) << error;
  }
}

TEST_F(AssetDatabaseTest, EachPathLoadsOnceWhateverTheThreads) {
  // Static, so the loader can count without capturing anything, and atomic because it may be
  // called from several threads.
  static std::atomic<int> loads{0};
  AssetDatabase::RegisterLoader(".slow", [](const AssetRequest& r) {
    ++loads;
    // The pause keeps the first load busy while the other threads ask for the same path. Without
    // sharing, the count could reach 6.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto text = std::make_shared<TextAsset>();
    text->text = AssetDatabase::ReadFile(r.file);
    return text;
  });
  pack.Write("texts/a.slow", "slow");
  // Sized before the threads start, so each thread writes to its own slot and no slot moves. The
  // slots are read only after the joins.
  std::vector<std::shared_ptr<const Asset>> seen(6);
  std::vector<std::thread> threads;
  for (auto& s : seen) threads.emplace_back([&s] { s = AssetDatabase::Load("texts/a.slow"); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(loads.load(), 1);
  for (auto& s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(std::dynamic_pointer_cast<const TextAsset>(seen[0])->text, "slow");
}

TEST_F(AssetDatabaseTest, PrefabsLoadedOnWorkersAreBuiltOnTheMainThread) {
  pack.Write("prefabs/plain.json",
             R"({"root": {"name": "Plain", "children": [{"name": "Kid", "active": false}]}})");
  World world;
  // Result waits for the worker, so the prefab is loaded but not yet built when it arrives here.
  auto prefab =
      Tasks::Run([] { return AssetDatabase::Load<Prefab>("prefabs/plain.json"); }).Result();
  ASSERT_TRUE(prefab);
  EXPECT_FALSE(prefab->IsBuilt());
  // Asking for the root on this thread triggers the build. The objects belong to a scene that is
  // not live, so they serve as a template.
  const SceneObject& root = prefab->Root();
  EXPECT_EQ(root.Name(), "Plain");
  EXPECT_FALSE(root.GetScene()->IsLive());
  EXPECT_FALSE(root.FindChild("Kid")->ActiveSelf());
}
