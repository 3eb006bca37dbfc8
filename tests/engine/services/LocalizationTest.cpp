/*
 * Checks how the game picks, stores and switches its language, and how translation tables are
 * parsed and looked up. LocalizationManager and Settings hold process-wide state, so the fixture
 * wipes both around each test, and LocaleEnv does the same for the environment. The parser tests
 * call LocalizationTable directly on literal text, while the last test goes through the manager
 * and a temporary pack on disk. Calling Reset() makes the manager choose its language again, so
 * any change of environment or settings has to come before it.
 */
#include "engine/services/LocalizationManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneError.h"
#include "tests/engine/scene/TempPack.h"

using namespace engine;

namespace {

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnv {
 public:
  // Saves all three variables before clearing them. LC_ALL and LC_MESSAGES outrank LANG under
  // POSIX, so a value left over from the developer's shell would hide the one being tested. An
  // unset variable is kept as nullopt, which differs from one set to an empty string.
  explicit LocaleEnv(const char* lang) {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      _saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("LANG", lang, 1);
  }
  // Relies on _saved having the same order as kNames. Variables that were unset before are removed
  // again, not set to an empty value.
  ~LocaleEnv() {
    for (std::size_t i = 0; i < _saved.size(); ++i) {
      if (_saved[i])
        ::setenv(kNames[i], _saved[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> _saved;
};

class LocalizationTest : public ::testing::Test {
 protected:
  // A language stored by an earlier test would win over the locale, so the key is deleted before
  // the manager is reset.
  void SetUp() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }
  void TearDown() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }

  // Returns the parser's error text, or "parsed" when nothing was thrown, so a case that is
  // wrongly accepted fails with a readable message.
  std::string Refusal(std::string_view csv) {
    try {
      LocalizationTable::ParseCsv(csv, "localization.csv");
    } catch (const SceneError& e) {
      return e.what();
    }
    return "parsed";
  }
};

}  // namespace

TEST_F(LocalizationTest, StartsFromTheSystemLanguageWhenNothingIsStored) {
  // The first element spells out std::pair so that the list's type can be deduced; the others
  // convert to it. German and an empty LANG both fall back to English.
  for (auto [lang, expected] : {std::pair{"ru_RU.UTF-8", "Russian"},
                                {"en_GB.UTF-8", "English"},
                                {"de_DE", "English"},
                                {"", "English"}}) {
    LocaleEnv env(lang);
    // Has to follow LocaleEnv, because the language is worked out afresh after a reset.
    LocalizationManager::Reset();
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), expected) << lang;
  }
  // A detected language is not written to the settings, so a later change of system language still
  // takes effect.
  EXPECT_FALSE(Settings::HasKey(LocalizationManager::kLanguageKey));
}

TEST_F(LocalizationTest, KeepsTheChosenLanguageAcrossARestart) {
  // The process id keeps test binaries running at the same time off each other's database.
  const std::string db = (std::filesystem::temp_directory_path() /
                          ("lanternfolk-lang-" + std::to_string(::getpid()) + ".db"))
                             .string();
  std::filesystem::remove(db);
  LocaleEnv env("ru_RU.UTF-8");
  Settings::Open(db);
  LocalizationManager::Reset();
  std::vector<std::string> heard;
  LocalizationManager::LanguageChanged().Add([&](const std::string& l) { heard.push_back(l); });
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Russian");
  LocalizationManager::SetCurrentLanguage("English");
  // Setting the language it already has raises no event, hence the single entry in heard.
  LocalizationManager::SetCurrentLanguage("English");
  EXPECT_EQ(heard, (std::vector<std::string>{"English"}));
  Settings::Close();

  // Stands in for a restart. LANG is still Russian here, so English can only come from the
  // reopened database.
  LocalizationManager::Reset();
  Settings::Open(db);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");
  Settings::Close();
  std::filesystem::remove(db);
}

TEST_F(LocalizationTest, ReadsQuotedCsvAndJsonTables) {
  // Packs the awkward cases into one table: a byte order mark, mixed line endings, a blank row, a
  // comma, doubled quotes and a line break inside quotes, and a row shorter than the heading. The
  // blank row is skipped, which leaves 4 terms.
  const auto csv = LocalizationTable::ParseCsv(
      "\xEF\xBB\xBFTerm,Russian,English\r\n"
      "загрузка,загрузка,loading\r\n"
      "\n"
      "\"hello, friend\",\"привет, друг\",\"say \"\"hi\"\"\"\n"
      "two lines,,\"first\nsecond\"\n"
      "short,коротко\n",
      "localization.csv");
  EXPECT_EQ(csv.Languages(), (std::vector<std::string>{"Russian", "English"}));
  EXPECT_EQ(csv.TermCount(), 4u);
  EXPECT_EQ(*csv.Find("загрузка", "English"), "loading");
  EXPECT_EQ(*csv.Find("hello, friend", "Russian"), "привет, друг");
  EXPECT_EQ(*csv.Find("hello, friend", "English"), "say \"hi\"");
  EXPECT_EQ(*csv.Find("two lines", "English"), "first\nsecond");
  // An empty cell, a cell missing from a short row and an unknown language all count as no
  // translation, so none of them yields an empty string.
  EXPECT_FALSE(csv.Find("two lines", "Russian"));
  EXPECT_FALSE(csv.Find("short", "English"));
  EXPECT_FALSE(csv.Find("загрузка", "German"));

  const auto json = LocalizationTable::ParseJson(
      R"({"загрузка": {"Russian": "загрузка", "English": "loading"}})", "localization.json");
  EXPECT_EQ(*json.Find("загрузка", "English"), "loading");

  struct Case {
    const char* csv;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"Term,Russian\na,\"open\n", "localization.csv: line 2: a quoted field is never closed"},
           {"Term,Russian\na,\"x\"y\n", "localization.csv: line 2, column 6: expected a comma"},
           {"Term,Russian\na,b,c\n", "localization.csv: line 2: 3 fields, the heading has 2"},
           {"Term,Russian\na,b\n\na,c\n", "localization.csv: line 4: term 'a' is listed twice"},
           {"Term,Russian\n,b\n", "localization.csv: line 2: no term in the first column"},
           {"Term\n", "localization.csv: line 1: no language columns"},
           {"", "localization.csv: no heading row"},
           // A name quoted across lines stays on the refusal's one line.
           {"Term,Russian\n\"a\nb\",x\n\"a\nb\",y\n",
            "localization.csv: line 4: term 'a\\nb' is listed twice"},
       }) {
    EXPECT_NE(Refusal(c.csv).find(c.message), std::string::npos) << Refusal(c.csv);
  }
}

TEST_F(LocalizationTest, TranslatesFromThePackAndWarnsOnceForAMissingTerm) {
  TempPack pack;
  AssetDatabase::SetRoot(pack.Dir());
  pack.Write("localization.csv", "Term,Russian,English\nзагрузка,загрузка,loading\n");
  pack.Write("bad.csv", "Term,Russian\n\"open\n");
  LocalizationManager::SetCurrentLanguage("English");
  LogCapture log;
  EXPECT_EQ(LocalizationManager::GetTranslation("загрузка"), "loading");  // read on first use
  EXPECT_EQ(LocalizationManager::GetTranslation("nowhere"), "nowhere");
  EXPECT_EQ(LocalizationManager::GetTranslation("nowhere"), "nowhere");
  // Two lookups of the same missing term give one log line, so text drawn every frame cannot flood
  // the log.
  EXPECT_EQ(log.Count("'nowhere'"), 1);

  EXPECT_FALSE(LocalizationManager::Load("bad.csv"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad.csv: line 2: a quoted field is never closed"));
  EXPECT_EQ(LocalizationManager::GetTranslation("загрузка"), "loading");  // the old table stays
  LocalizationManager::SetCurrentLanguage("Russian");
  EXPECT_EQ(LocalizationManager::GetTranslation("загрузка"), "загрузка");
  // The root is process-wide, so it is cleared to keep later tests from reading this pack's
  // directory.
  AssetDatabase::SetRoot("");
}
