/*
 * Puts Localize beside text components, steps the world and checks which words they then show. The
 * language and the table are static state of LocalizationManager, shared by the whole process, so
 * the fixture resets them around each test. The language has to be chosen before the step in which
 * Localize writes the text.
 */
#include "engine/ui/Localize.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/LocalizationManager.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class LocalizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stored language goes first, so that a choice left by an earlier run cannot decide the
    // result.
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    LocalizationManager::UseTable(LocalizationTable::ParseCsv(
        "Term,Russian,English\n\"Сказки у лампы\",\"Сказки у лампы\",\"Tales by the Lamp\"\n",
        "localization.csv"));
  }
  void TearDown() override {
    // Leaves neither language nor table behind for other tests in the same process.
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }
  World world;
};

// Words outside the language pages follow the language the scene starts in, on plain and
// rich texts alike; a term the table lacks stays as written.
TEST_F(LocalizeTest, TextsShowTheTermInTheLanguageTheSceneStartsIn) {
  struct Case {
    const char* language;
    const char* term;
    const char* shown;
  };
  for (const Case& c : {Case{"English", "Сказки у лампы", "Tales by the Lamp"},
                        Case{"Russian", "Сказки у лампы", "Сказки у лампы"},
                        Case{"English", "Нет такого", "Нет такого"}}) {
    SCOPED_TRACE(std::string(c.language) + " " + c.term);
    LocalizationManager::SetCurrentLanguage(c.language);
    SceneObject& plain = world.ActiveScene().CreateRoot("Plain");
    auto& text = plain.AddComponent<Text>();
    plain.AddComponent<Localize>().term = c.term;
    SceneObject& rich = world.ActiveScene().CreateRoot("Rich");
    auto& richText = rich.AddComponent<RichText>();
    rich.AddComponent<Localize>().term = c.term;
    // Neither text is given words of its own, so what shows after this step was put there by
    // Localize, the missing term included.
    world.Step(1 / 60.0f);
    EXPECT_EQ(text.text, c.shown);
    EXPECT_EQ(richText.text, c.shown);
    World::Destroy(plain);
    World::Destroy(rich);
    // Lets the destruction finish before the next case creates objects with the same names.
    world.Step(1 / 60.0f);
  }
}

TEST_F(LocalizeTest, AnObjectWithoutTextIsNamedInAWarning) {
  // Made before the step, so that it is already listening when the warning is logged.
  LogCapture log;
  SceneObject& o = world.ActiveScene().CreateRoot("Bare");
  o.AddComponent<Localize>().term = "Сказки у лампы";
  world.Step(1 / 60.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Localize on Bare: no text to put"));
}

}  // namespace
