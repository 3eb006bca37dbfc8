// The pack assembler on a small scratch data folder: links, pruning and the catalog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/Catalog.h"
#include "engine/assets/Sha256.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A file that can't be opened reads as an empty string, with no error raised.
std::string Read(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before a
// tool is started.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Each test gets a fresh data folder and pack, writes a manifest with Manifest, then runs the tool
// as a separate process through Run: first Link, then CatalogCmd, which lists what the pack holds
// by then.
class AssembleTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folders. This
  // member must stay declared first, since the paths below are built from it.
  fs::path root = fs::temp_directory_path() / ("lf-assemble-" + std::to_string(::getpid()));
  fs::path data = root / "data", pack = root / "pack", manifest = root / "manifest.json";

  void SetUp() override {
    fs::remove_all(root);
    Write(data / "project.json", R"({ "scenes": [] })");
    Write(data / "texts/Tale.txt", "Once.");
    Write(data / "pictures/p.svg", "<svg/>");
    // The line comment and the trailing commas go beyond strict JSON, yet this prefab is expected
    // in the catalog.
    Write(data / "prefabs/lamp.prefab.json", "// a lamp\n{ \"root\": { \"name\": \"Lamp\", }, }");
    // The voice clip is named twice, once as the voice and once as a slide, to show that a
    // dependency is listed once.
    Write(data / "records/stories/Tale.story.json",
          R"({ "type": "Story", /* the tale */ "fields": { "storyName": "Tale",
               "storyVoice": { "asset": "audio/Tale/voice.ogg" },
               "slides": [ { "asset": "audio/Tale/voice.ogg" }, { "asset": "texts/Tale.txt" } ] } })");
    Write(data / "records/broken.json", R"({ "type": "Story", )");
    // Generated media is written straight into the pack and has no source in the data folder. Its
    // content is no real audio, so the catalog step must not depend on decoding it.
    Write(pack / "audio/Tale/voice.ogg", "not really a clip");
  }
  void TearDown() override { fs::remove_all(root); }

  // Both arguments are pasted between the brackets as they are: names come already quoted and
  // separated by commas, and an empty argument gives an empty list. The parameter `data` hides the
  // folder of the same name.
  void Manifest(const std::string& data, const std::string& generated) {
    Write(manifest, "{ \"data\": [" + data + "], \"generated\": [" + generated + "] }");
  }
  // Exit status; what the tool printed goes to `said`.
  int Run(const std::string& args, std::string* said = nullptr) {
    const fs::path out = root / "said.txt";
    const std::string cmd = std::string("'") + LF_PYTHON + "' '" + LF_PACK_ASSEMBLE + "' " + args +
                            " > '" + out.string() + "' 2>&1";
    // On Linux this is the raw wait status, where exit code 1 reads as 256, so the tests compare
    // it only with zero.
    const int status = std::system(cmd.c_str());
    if (said) *said = Read(out);
    return status;
  }
  std::string Link() {
    return "link --data '" + data.string() + "' --pack '" + pack.string() + "' --manifest '" +
           manifest.string() + "' --stamp '" + (root / "stamp").string() + "'";
  }
  std::string CatalogCmd() {
    return "catalog --pack '" + pack.string() + "' --manifest '" + manifest.string() + "' --out '" +
           (pack / "catalog.json").string() + "'";
  }
};

const char* kAllData =
    R"("project.json", "texts/Tale.txt", "pictures/p.svg", "prefabs/lamp.prefab.json",
       "records/stories/Tale.story.json", "records/broken.json")";

TEST_F(AssembleTest, CatalogListsAssetsWithTheirHashesAndTheStoryByTaleId) {
  Manifest(kAllData, R"("audio/Tale/voice.ogg")");
  ASSERT_EQ(Run(Link()), 0);
  // Files are linked one by one inside real folders; a linked folder would make the pack's folder
  // the data folder itself.
  EXPECT_TRUE(fs::is_symlink(pack / "texts/Tale.txt"));
  EXPECT_FALSE(fs::is_symlink(pack / "texts"));
  std::string said;
  ASSERT_EQ(Run(CatalogCmd(), &said), 0);
  // A broken record is reported by file and place and left out; the rest is listed.
  EXPECT_NE(said.find("records/broken.json: line 1"), std::string::npos) << said;

  const Catalog catalog = Catalog::Read((pack / "catalog.json").string());
  EXPECT_TRUE(catalog.Problems().empty());
  struct Case {
    const char* address;
    const char* type;
    const char* file;
  };
  // The story is found by its tale name, while the other assets go by their path in the pack.
  const Case cases[] = {
      {"Tale", "Story", "records/stories/Tale.story.json"},
      {"texts/Tale.txt", "TextAsset", "texts/Tale.txt"},
      {"pictures/p.svg", "Picture", "pictures/p.svg"},
      {"prefabs/lamp.prefab.json", "Prefab", "prefabs/lamp.prefab.json"},
      {"audio/Tale/voice.ogg", "AudioClip", "audio/Tale/voice.ogg"},
  };
  for (const Case& c : cases) {
    const CatalogEntry* e = catalog.Find(c.address);
    ASSERT_TRUE(e) << c.address;
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->file, c.file);
    // Hash and size are taken through the link, so they must describe the target's content and not
    // the link itself.
    EXPECT_EQ(e->sha256, Sha256::OfFile((pack / c.file).string()));
    EXPECT_EQ(e->size, static_cast<std::int64_t>(fs::file_size(pack / c.file)));
  }
  EXPECT_EQ(catalog.Find("Tale")->labels, std::vector<std::string>{"tales"});
  // Three references in the record come down to two dependencies.
  EXPECT_EQ(catalog.Find("Tale")->dependencies,
            (std::vector<std::string>{"audio/Tale/voice.ogg", "texts/Tale.txt"}));
  EXPECT_FALSE(catalog.Find("records/broken.json"));
  // The project file is linked into the pack but gets no catalog entry.
  EXPECT_FALSE(catalog.Find("project.json"));

  // Same inputs, same bytes.
  const std::string first = Read(pack / "catalog.json");
  // The first catalog already lies in the pack during this run and must not change the result.
  ASSERT_EQ(Run(CatalogCmd()), 0);
  EXPECT_EQ(Read(pack / "catalog.json"), first);
}

TEST_F(AssembleTest, RulesAddLabelsAndNameAssetsByStem) {
  // The stem drops both extensions, so prefabs/lamp.prefab.json is addressed as lamp. The star in
  // the second pattern also has to match across the folder separator to reach pictures/p.svg.
  Write(root / "rules.json", R"([ { "files": "prefabs/*", "labels": ["Example Assets"],
                                    "address": "stem" },
                                  { "files": "*.svg", "labels": ["pictures", "icons"] } ])");
  Manifest(kAllData, R"("audio/Tale/voice.ogg")");
  ASSERT_EQ(Run(Link()), 0);
  ASSERT_EQ(Run(CatalogCmd() + " --labels '" + (root / "rules.json").string() + "'"), 0);
  const Catalog catalog = Catalog::Read((pack / "catalog.json").string());
  ASSERT_TRUE(catalog.Find("lamp"));
  // The rule doesn't name "prefabs", so the tool gives that label itself and the rule's label is
  // added after it.
  EXPECT_EQ(catalog.Find("lamp")->labels, (std::vector<std::string>{"prefabs", "Example Assets"}));
  EXPECT_EQ(catalog.Find("pictures/p.svg")->labels,
            (std::vector<std::string>{"pictures", "icons"}));
  ASSERT_EQ(catalog.WithLabel("Example Assets").size(), 1u);

  // This is valid JSON, but a single object where a list is needed: the run must fail with a
  // message naming the file.
  Write(root / "rules.json", R"({ "files": "*" })");
  std::string said;
  EXPECT_NE(Run(CatalogCmd() + " --labels '" + (root / "rules.json").string() + "'", &said), 0);
  EXPECT_NE(said.find("rules.json: expected a list of rules"), std::string::npos) << said;
}

TEST_F(AssembleTest, LinkingAgainRemovesWhatTheManifestNoLongerNames) {
  Manifest(kAllData, R"("audio/Tale/voice.ogg")");
  ASSERT_EQ(Run(Link()), 0);
  // This clip was never in a manifest, so pruning has to go by what lies in the pack and not only
  // by what was linked before.
  Write(pack / "audio/Old/voice.ogg", "a tale that was removed");
  Manifest(R"("project.json", "pictures/p.svg")", "");
  ASSERT_EQ(Run(Link()), 0);
  EXPECT_TRUE(fs::exists(pack / "pictures/p.svg"));
  // The sources still exist in the data folder, so a leftover link would resolve and be caught
  // here. Folders left empty must go too.
  for (const char* gone : {"texts/Tale.txt", "texts", "audio/Old", "audio/Tale/voice.ogg"})
    EXPECT_FALSE(fs::exists(pack / gone)) << gone;
}

TEST_F(AssembleTest, AFileListedButMissingFailsNamingIt) {
  Manifest(R"("project.json")", R"("video/intro.webm")");
  // Linking succeeds although the generated video is absent; the catalog step is the one that
  // demands it.
  ASSERT_EQ(Run(Link()), 0);
  std::string said;
  EXPECT_NE(Run(CatalogCmd(), &said), 0);
  EXPECT_NE(said.find("video/intro.webm: listed for the pack but missing"), std::string::npos)
      << said;
}

}  // namespace
