#include "app/content/PackValidator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/content/SkyPallet.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Sha256.h"

namespace fs = std::filesystem;
using Level = PackValidator::Level;

namespace {

const std::string kFixtures = LANTERNFOLK_TEST_DIR "/fixtures/broken-packs";

// A copy of the small good pack, broken on purpose by a case's files and removals. The
// catalog is written from the files as they are at that moment, so a change made after it
// shows up as a mismatch.
class ScratchPack {
 public:
  ScratchPack() {
    static std::atomic<int> counter{0};
    _dir = fs::temp_directory_path() /
           ("lanternfolk-validate-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(_dir);
    fs::copy(kFixtures + "/base", _dir, fs::copy_options::recursive);
  }
  ~ScratchPack() {
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
  }
  ScratchPack(const ScratchPack&) = delete;
  ScratchPack& operator=(const ScratchPack&) = delete;

  std::string Dir() const { return _dir.string(); }
  void Overlay(const std::string& name) const {
    fs::copy(kFixtures + "/" + name, _dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void Remove(const std::string& packPath) const { fs::remove(_dir / packPath); }
  void WriteCatalog() const {
    struct Entry {
      const char *address, *type, *file;
    };
    static const Entry kEntries[] = {
        {"Kolobok", "Story", "records/Kolobok.story.json"},
        {"records/cards/Kolobok.card.json", "SecondScreenFlatData",
         "records/cards/Kolobok.card.json"},
        {"prefabs/figures/Kolobok.prefab.json", "Prefab", "prefabs/figures/Kolobok.prefab.json"},
        {"texts/Kolobok.txt", "TextAsset", "texts/Kolobok.txt"},
        {"texts/Kolobok eng.txt", "TextAsset", "texts/Kolobok eng.txt"},
        {"audio/music.wav", "AudioClip", "audio/music.wav"},
        {"audio/voice.wav", "AudioClip", "audio/voice.wav"},
        {"audio/slide1.wav", "AudioClip", "audio/slide1.wav"},
        {"pictures/top.svg", "Picture", "pictures/top.svg"},
        {"pictures/figure.svg", "Picture", "pictures/figure.svg"},
    };
    std::string text = "{ \"assets\": [\n";
    for (const Entry& e : kEntries) {
      const std::string file = (_dir / e.file).string();
      text += std::string(&e == kEntries ? "" : ",\n") + "{\"address\": \"" + e.address +
              "\", \"type\": \"" + e.type + "\", \"file\": \"" + e.file +
              "\", \"size\": " + std::to_string(fs::file_size(file)) + ", \"sha256\": \"" +
              engine::Sha256::OfFile(file) + "\"}";
    }
    std::ofstream(_dir / "catalog.json") << text << "\n] }\n";
  }

 private:
  fs::path _dir;
};

std::string Lines(const std::vector<PackValidator::Problem>& problems) {
  std::string all;
  for (const auto& p : problems) all += p.Line() + "\n";
  return all;
}

bool Has(const std::vector<PackValidator::Problem>& problems, Level level,
         const std::string& part) {
  for (const auto& p : problems)
    if (p.level == level && p.Line().find(part) != std::string::npos) return true;
  return false;
}

struct Case {
  const char* name;
  bool beforeCatalog;  // the case's files are in place when the catalog is written
  std::vector<std::string> removed;
  std::vector<std::string> errors;    // parts of expected error lines
  std::vector<std::string> warnings;  // parts of expected warning lines
};

const Case kCases[] = {
    {"missing-english-text",
     false,
     {"texts/Kolobok eng.txt"},
     {"texts/Kolobok eng.txt: tale Kolobok: missing English text",
      "catalog.json: assets[4] 'texts/Kolobok eng.txt'.file: no file texts/Kolobok eng.txt",
      "scenes/main.scene.json: Stage: TextManager.engTexts[0]: ",
      "texts/Kolobok eng.txt: no such file; left empty"},
     {}},
    {"dangling-reference",
     true,
     {},
     {"scenes/main.scene.json: Stage: Button.onClick[0]: no object 'Stage/Lantern' in the scene"},
     {}},
    {"bad-bindings",
     true,
     {},
     {"scenes/main.scene.json: Stage: Button.onClick[0].call: no operation 'Hide' on SceneObject",
      "scenes/extra.scene.json: Stage: Button.onClick[0].arg: expected true or false"},
     {}},
    {"wrong-hash",
     false,
     {},
     {"assets[3] 'texts/Kolobok.txt'.sha256: texts/Kolobok.txt does not match its hash",
      "assets[3] 'texts/Kolobok.txt'.size: texts/Kolobok.txt is"},
     {}},
    {"figure-shape",
     true,
     {},
     {"Kolobok.prefab.json: Figures: CharactersPreview.characters: 2 figures; a group holds 3 to 6",
      "Kolobok.prefab.json: Figures/hare: no child \"CharName\" with a RichText"},
     {}},
    {"slide-mismatch",
     true,
     {},
     {},
     {"records/Kolobok.story.json: slides: warning: 2 slide clips for 3 slides of "
      "texts/Kolobok.txt"}},
    {"missing-term", true, {}, {"localization.csv: \"загрузка\": no English text"}, {}},
    {"untranslated-word",
     true,
     {},
     {"scenes/main.scene.json: Localize \"Лампа\": no Russian text in localization.csv",
      "scenes/main.scene.json: Localize \"Лампа\": no English text in localization.csv"},
     {}},
    {"leaving-pack",
     false,
     {},
     {"catalog.json: assets[0].file:",
      "catalog.json: assets[1] '../secret'.address: the "
      "address leaves the pack",
      "catalog.json: tale Kolobok: no Story record under the tale id"},
     {}},
    {"bad-clip", true, {}, {"records/Kolobok.story.json: Story.storyVoice: "}, {}},
    // Its header reads, its pixels do not.
    {"bad-picture",
     true,
     {},
     {"records/cards/Kolobok.card.json: SecondScreenFlatData.top: "},
     {}},
    // The scene loads around a text that is there but no text; for a pack it is still an error.
    {"bad-text",
     true,
     {},
     {"scenes/main.scene.json: Stage: TextManager.texts[0]: ",
      "texts/Kolobok.txt: line 1: not UTF-8 text; left empty"},
     {}},
    {"no-card",
     false,
     {"records/cards/Kolobok.card.json"},
     {"records: tale Kolobok: no card record (SecondScreenFlatData) and no preview record"},
     {}},
};

}  // namespace

TEST(PackValidatorTest, TheGoodPackHasNoProblems) {
  ScratchPack pack;
  pack.WriteCatalog();
  PackValidator v(pack.Dir(), {"Kolobok"});
  EXPECT_TRUE(v.Run().empty()) << Lines(v.Problems());
  EXPECT_EQ(v.Summary(), "validate: " + pack.Dir() + ": 0 errors, 0 warnings");
}

TEST(PackValidatorTest, EachBrokenPackGetsItsLines) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchPack pack;
    if (c.beforeCatalog) pack.Overlay(c.name);
    pack.WriteCatalog();
    if (!c.beforeCatalog && fs::exists(kFixtures + "/" + c.name)) pack.Overlay(c.name);
    for (const std::string& r : c.removed) pack.Remove(r);

    PackValidator v(pack.Dir(), {"Kolobok"});
    const auto& problems = v.Run();
    for (const std::string& e : c.errors)
      EXPECT_TRUE(Has(problems, Level::Error, e)) << e << "\nin:\n" << Lines(problems);
    for (const std::string& w : c.warnings)
      EXPECT_TRUE(Has(problems, Level::Warning, w)) << w << "\nin:\n" << Lines(problems);
    if (c.errors.empty()) {
      EXPECT_EQ(v.ErrorCount(), 0) << Lines(problems);
    }
    // Every line names a file of the pack.
    for (const auto& p : problems) EXPECT_EQ(p.file.rfind(pack.Dir(), 0), 0u) << p.Line();
  }
}

TEST(PackValidatorTest, TalesNamedButAbsentAreErrorsForEveryPiece) {
  ScratchPack pack;
  pack.WriteCatalog();
  PackValidator v(pack.Dir(), {"Kolobok", "Repka"});
  const auto& problems = v.Run();
  for (const char* line :
       {"catalog.json: tale Repka: no Story record under the tale id",
        "records: tale Repka: no card record", "texts/Repka.txt: tale Repka: missing Russian text",
        "texts/Repka eng.txt: tale Repka: missing English text"})
    EXPECT_TRUE(Has(problems, Level::Error, line)) << line << "\nin:\n" << Lines(problems);
  EXPECT_EQ(v.ErrorCount(), 4) << Lines(problems);
}

TEST(PackValidatorTest, CommandPrintsLinesAndSummaryAndExitsByErrors) {
  auto run = [](const std::string& dir, std::string& out) {
    const std::string command = std::string(LANTERNFOLK_BINARY) + " validate --data '" + dir + "'";
    FILE* p = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    out.clear();
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ScratchPack pack;
  pack.Overlay("missing-term");
  pack.WriteCatalog();
  std::string out;
  // The command checks all ten tales; this pack has one, so it fails.
  EXPECT_EQ(run(pack.Dir(), out), 1);
  EXPECT_NE(out.find(pack.Dir() + "/localization.csv: \"загрузка\": no English text\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("validate: " + pack.Dir() + ": "), std::string::npos) << out;
  EXPECT_EQ(run(pack.Dir() + "/nowhere", out), 1);
  EXPECT_NE(out.find("nowhere: not a directory"), std::string::npos) << out;
}

TEST(PackValidatorTest, CommittedContentIsWhole) {
  // The source folder lacks what the build makes (clips, music, scenes, the catalog); the
  // records, groups, texts and table written by hand must be sound on their own.
  const std::string data = LANTERNFOLK_TEST_DIR "/../data";
  PackValidator v(data);
  for (const auto& p : v.Run())
    for (const char* folder : {"/records/cards/", "/records/previews/", "/records/sky/",
                               "/prefabs/", "/resources/", "/texts/", "/localization."})
      EXPECT_EQ(p.file.find(data + folder), std::string::npos) << p.Line();
  engine::AssetDatabase::SetRoot(data);
  for (int n = 0; n < 3; ++n) {
    auto sky = engine::AssetDatabase::Load<SkyPallet>("records/sky/pallet-" + std::to_string(n) +
                                                      ".sky.json");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->CircleColors.size(), 5u);
    EXPECT_EQ(sky->CloudColors.size(), 5u);
    for (const auto& c : sky->CircleColors) EXPECT_GT(c.a, 0) << "a circle left unset";
  }
  engine::AssetDatabase::SetRoot("");
}

TEST(PackValidatorTest, TheBundledPackHasNoErrors) {
  const std::string pack = LANTERNFOLK_DATA_DIR;
  if (!fs::exists(pack + "/catalog.json")) GTEST_SKIP() << "no assembled pack at " << pack;
  PackValidator v(pack);
  v.Run();
  EXPECT_EQ(v.ErrorCount(), 0) << Lines(v.Problems());
}
