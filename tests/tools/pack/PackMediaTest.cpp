// Checks the pack the build assembled: the catalog matches the files, and every tale's
// generated narration, music and videos load through the engine's own loaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/Story.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Catalog.h"
#include "engine/assets/Sha256.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "tools/media/NarrationText.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

const std::string kPack = LANTERNFOLK_DATA_DIR;
// Each name serves as catalog address, as stem of the story record and of both text files, and as
// the expected storyName, so a new tale must use one spelling for all of them.
const std::vector<std::string> kTales = {
    "Alice", "BeautyAndTheBeast", "Bremenskie", "IvanKing", "Kolobok", "Koza", "Masha", "RedHat",
    "Repka", "Shelkynchik"};

std::string Read(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The UTF-8 bytes of characters [begin, end) of `text`.
std::string Characters(const std::string& text, std::size_t begin, std::size_t end) {
  std::string out;
  // Starts one below zero by wrapping, so the first character's lead byte brings it to 0.
  std::size_t index = static_cast<std::size_t>(-1);
  for (unsigned char c : text) {
    // Continuation bytes have the form 10xxxxxx and don't advance the index, so they share the
    // fate of their lead byte. A two-byte Cyrillic letter such as d0 af counts once, and both
    // bytes are copied or both skipped.
    if ((c & 0xc0) != 0x80) ++index;
    if (index >= begin && index < end) out += static_cast<char>(c);
  }
  return out;
}

class PackMediaTest : public ::testing::Test {
 protected:
  // The root is shared by the whole process, so it is set before a test's first Load and replaced
  // afterwards.
  void SetUp() override { AssetDatabase::SetRoot(kPack); }
  void TearDown() override { AssetDatabase::SetRoot(""); }

  // Loads a clip, checks it and lets it go again (the narration is long).
  float ClipLength(const std::string& packPath) {
    auto clip = AssetDatabase::Load<AudioClip>(packPath);
    AssetDatabase::Forget(packPath);
    // A clip that didn't load gives -1, which fails the lower bound the callers check.
    return clip ? clip->length : -1.0f;
  }

  // The word timings beside a narration clip point into the text they were spoken from.
  void CheckWords(const std::string& clipPath, const std::string& textPath, float length) {
    // Drops a four-character extension, so voice.ogg becomes voice.words.json; a path with a
    // longer or shorter extension would give a wrong name.
    const std::string wordsPath = clipPath.substr(0, clipPath.size() - 4) + ".words.json";
    SCOPED_TRACE(wordsPath);
    // A missing timing file reads as empty text, which the parser rejects by throwing, and that
    // fails the test.
    const auto words = nlohmann::json::parse(Read(kPack + "/" + wordsPath));
    EXPECT_EQ(words["text"], textPath);
    EXPECT_NEAR(words["durationMs"].get<double>() / 1000.0, length, 0.1);
    const std::string text = Read(kPack + "/" + textPath);
    int lastMs = -1;
    std::size_t lastEnd = 0;
    for (const auto& w : words["words"]) {
      const auto begin = w["begin"].get<std::size_t>(), end = w["end"].get<std::size_t>();
      EXPECT_EQ(Characters(text, begin, end), w["word"].get<std::string>());
      // Ends are exclusive, so a word may begin exactly where the last one ended but may not
      // overlap it or step back.
      EXPECT_GE(begin, lastEnd);
      // Two words may share a start time; only going back in time is an error.
      EXPECT_GE(w["ms"].get<int>(), lastMs);
      EXPECT_LE(w["ms"].get<int>(), length * 1000);
      lastMs = w["ms"].get<int>();
      lastEnd = end;
    }
  }
};

TEST_F(PackMediaTest, CatalogMatchesEveryFileAndFindsEveryTale) {
  const Catalog catalog = Catalog::Read(kPack + "/catalog.json");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(catalog.Problems().empty()) << catalog.Problems().front();
  // Addresses are collected in full before dependencies are looked up, because an entry may depend
  // on one listed after it.
  std::set<std::string> addresses;
  for (const CatalogEntry& e : catalog.Entries()) {
    SCOPED_TRACE(e.file);
    addresses.insert(e.address);
    // Stops here when the file is missing, since file_size would throw.
    ASSERT_TRUE(fs::is_regular_file(kPack + "/" + e.file));
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(kPack + "/" + e.file)), e.size);
    EXPECT_EQ(Sha256::OfFile(kPack + "/" + e.file), e.sha256);
  }
  for (const CatalogEntry& e : catalog.Entries())
    for (const std::string& d : e.dependencies) EXPECT_TRUE(addresses.contains(d)) << d;
  for (const std::string& tale : kTales) {
    const CatalogEntry* story = catalog.Find(tale);
    ASSERT_TRUE(story) << tale;
    EXPECT_EQ(story->type, "Story");
    EXPECT_FALSE(story->dependencies.empty());
  }
}

TEST_F(PackMediaTest, EveryTaleIsNarratedInBothLanguagesAndSlideBySlide) {
  for (const std::string& tale : kTales) {
    SCOPED_TRACE(tale);
    auto story = AssetDatabase::Load<Story>("records/stories/" + tale + ".story.json");
    ASSERT_TRUE(story);
    EXPECT_EQ(story->storyName, tale);
    EXPECT_EQ(story->name, tale);
    // Asserted before the lengths below are read through these pointers.
    ASSERT_TRUE(story->storyVoice && story->engStoryVoice);
    ASSERT_TRUE(story->startScreenMusic && story->storyTextMusic);
    EXPECT_GT(story->startScreenMusic->length, 5.0f);
    EXPECT_GT(story->storyTextMusic->length, 5.0f);
    // A 250-word text read aloud takes well over a minute.
    EXPECT_GT(story->storyVoice->length, 60.0f);
    EXPECT_GT(story->engStoryVoice->length, 60.0f);
    CheckWords(story->storyVoice->path, "texts/" + tale + ".txt", story->storyVoice->length);
    CheckWords(story->engStoryVoice->path, "texts/" + tale + " eng.txt",
               story->engStoryVoice->length);

    const std::string ru = Read(kPack + "/texts/" + tale + ".txt");
    const std::size_t pieces = tools::NarrationText::SlideCount(ru);
    // A text without markers counts as one piece, but its story carries no slide list: 1 piece
    // expects 0 slides, 5 pieces expect 5. Empty pieces count as well, so each needs a clip of its
    // own.
    EXPECT_EQ(story->slides.size(), pieces == 1 ? 0u : pieces);
    float slides = 0;
    for (const auto& slide : story->slides) {
      ASSERT_TRUE(slide);
      EXPECT_GT(slide->length, 0.4f);
      // A slide's timings are checked against the whole text file, so its first word carries its
      // offset in the full text and does not restart at 0.
      CheckWords(slide->path, "texts/" + tale + ".txt", slide->length);
      slides += slide->length;
    }
    if (story->HasSlides()) {
      // The slides together should last about as long as the full narration, with ten seconds of
      // room in total for differences between the recordings.
      EXPECT_NEAR(slides, story->storyVoice->length, 10.0f);
    }
    // Lets this tale's clips leave the cache before the next tale loads, so ten tales' narration
    // doesn't pile up there.
    AssetDatabase::ClearCache();
  }
}

TEST_F(PackMediaTest, MenuMusicClickAndVideosLoad) {
  EXPECT_GT(ClipLength("music/menu.ogg"), 10.0f);
  const float click = ClipLength("music/click.ogg");
  // The lower bound also catches a failed load, whose -1 would pass the upper one.
  EXPECT_GT(click, 0.02f);
  EXPECT_LT(click, 0.5f);
  struct Case {
    const char* file;
    double shortest, longest;
  };
  // The bounds are in seconds and inclusive: the intro may last 4 to 6, the menu video 7.5 to 8.5.
  for (const Case& c : {Case{"video/intro.webm", 4.0, 6.0}, Case{"video/menu.webm", 7.5, 8.5}}) {
    auto video = AssetDatabase::Load<VideoClip>(c.file);
    ASSERT_TRUE(video) << c.file;
    EXPECT_GE(video->length, c.shortest) << c.file;
    EXPECT_LE(video->length, c.longest) << c.file;
    EXPECT_GT(video->width, 0);
  }
}

}  // namespace
