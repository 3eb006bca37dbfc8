#include "app/content/TextManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/content/MissingTextError.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/LocalizationManager.h"

using namespace engine;

namespace {

std::shared_ptr<const TextAsset> Text(const std::string& path) {
  return AssetDatabase::Load<TextAsset>(path);
}

class TextManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetDatabase::SetRoot(LANTERNFOLK_TEST_DIR "/fixtures/content-model");
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }
  void TearDown() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    AssetDatabase::SetRoot("");
  }

  // Filled before it is created, as a scene file would.
  TextManager& Make(const std::string& name) {
    SceneObject& holder = world.ActiveScene().CreateRoot(name);
    holder.SetActive(false);
    TextManager& m = holder.AddComponent<TextManager>();
    m.texts = {Text("texts/Kolobok.txt"), Text("texts/Repka.txt")};
    m.engTexts = {nullptr, Text("texts/Kolobok eng.txt"), Text("texts/more/Kolobok eng.txt")};
    holder.SetActive(true);
    return m;
  }

  LogCapture log;
  World world;
};

TEST_F(TextManagerTest, CreationMakesTheInstance) {
  TextManager& first = Make("First");
  EXPECT_EQ(TextManager::inst.Get(), &first);
  TextManager& second = Make("Second");
  EXPECT_EQ(TextManager::inst.Get(), &second);
}

TEST_F(TextManagerTest, GetTextFollowsTheCurrentLanguage) {
  TextManager& m = Make("Texts");
  struct Case {
    std::string language, expected;
  };
  // Every language but "Russian", case and all, reads the English list; the earlier of two
  // assets with one name wins, and the empty slot is passed over.
  const std::vector<Case> cases = {
      {"Russian", "Жил-был Колобок.\n"},
      {"English", "Once there was a round bun.\n"},
      {"German", "Once there was a round bun.\n"},
      {"russian", "Once there was a round bun.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    LocalizationManager::SetCurrentLanguage(c.language);
    EXPECT_EQ(m.GetText("Kolobok"), c.expected);
  }
  EXPECT_EQ(m.GetRussianText("Repka"), "Посадил дед репку.\n");
  EXPECT_EQ(m.GetEngText("Kolobok eng"), "Once there was a round bun.\n");
}

TEST_F(TextManagerTest, MissingTextFailsWithoutFallingBack) {
  TextManager& m = Make("Texts");
  LocalizationManager::SetCurrentLanguage("English");
  // Only the Russian list has Repka.
  EXPECT_THROW(m.GetText("Repka"), MissingTextError);
  LocalizationManager::SetCurrentLanguage("Russian");
  EXPECT_THROW(m.GetText("Kolobok eng"), MissingTextError);
  // Names match exactly.
  EXPECT_THROW(m.GetRussianText("kolobok"), MissingTextError);
  EXPECT_THROW(m.GetEngText("Kolobok"), MissingTextError);
  EXPECT_THROW(m.GetRussianText(""), MissingTextError);

  // The asking operation stops there: nothing is shown and the error is logged.
  LocalizationManager::SetCurrentLanguage("English");
  std::string shown = "before";
  RunGuarded([&] { shown = m.GetText("Repka"); });
  EXPECT_EQ(shown, "before");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TextManager: no text named 'Repka eng' in engTexts"));
}

TEST_F(TextManagerTest, LookupsAnswerFromTheSceneWideInstance) {
  TextManager& older = Make("Older");
  TextManager& current = Make("Current");
  current.texts = {Text("texts/Repka.txt")};
  LocalizationManager::SetCurrentLanguage("Russian");
  EXPECT_THROW(older.GetText("Kolobok"), MissingTextError);
  EXPECT_EQ(older.GetText("Repka"), "Посадил дед репку.\n");

  // Once the instance is gone, a surviving manager answers from its own lists.
  World::Destroy(current.Owner());
  world.Step(0.02f);
  EXPECT_FALSE(TextManager::inst);
  EXPECT_EQ(older.GetText("Kolobok"), "Жил-был Колобок.\n");
}

}  // namespace
