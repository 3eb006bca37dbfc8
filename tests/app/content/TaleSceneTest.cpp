/*
 * Builds a scene from a file in the fixture pack, makes it the world's active scene, and reads the
 * texts and the tale index back through their static access points. The asset root must be set
 * before the build, because the scene's assets are found relative to it.
 */
#include <gtest/gtest.h>

#include "app/content/TailNames_TailDictionary.h"
#include "app/content/TextManager.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/LocalizationManager.h"

using namespace engine;

namespace {

class TaleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetDatabase::SetRoot(kPack);
    // The language is stored in settings and outlives a test, so it is removed both before and
    // after.
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }
  void TearDown() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    AssetDatabase::SetRoot("");
  }
  static constexpr const char* kPack = LANTERNFOLK_TEST_DIR "/fixtures/content-model";
  World world;
};

// The creation hooks must see the fields the scene file fills in.
TEST_F(TaleSceneTest, SceneFileFillsTheCatalogueBeforeItIsCreated) {
  SceneFile file = SceneFile::Read(std::string(kPack) + "/scenes/tales.scene.json");
  auto built = file.BuildScene("tales", 0, "scenes/tales.scene.json");
  // No frame is stepped after this, so the text manager's instance and the index must be ready as
  // soon as the scene is active.
  world.SetActiveScene(std::move(built.scene));

  ASSERT_TRUE(TextManager::inst);
  LocalizationManager::SetCurrentLanguage("Russian");
  EXPECT_EQ(TextManager::inst->GetText("Repka"), "Посадил дед репку.\n");
  LocalizationManager::SetCurrentLanguage("English");
  // English looks for the id with " eng" added, so the same id leads to a different asset than in
  // Russian.
  EXPECT_EQ(TextManager::inst->GetText("Kolobok"), "Once there was a round bun.\n");

  const auto& index = TailNames_TailDictionary::storiesDictionary();
  ASSERT_EQ(index.size(), 2u);
  EXPECT_TRUE(index.at("Kolobok")->HasSlides());
  EXPECT_FALSE(index.at("Repka")->HasSlides());
}

}  // namespace
