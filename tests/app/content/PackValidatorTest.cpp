/*
 * Builds small packs in temporary folders, damages them in a known way and checks the problem
 * lines the validator reports. A typical test copies the good base pack, writes a catalog with
 * real sizes and hashes, and runs the validator for the one tale in it. Damage done before the
 * catalog is written shows just its own problem, while damage done afterwards also disagrees with
 * the catalog. Expected texts are matched as parts of a line together with the level, so further
 * problems pass unless a test also counts errors. The last tests run the program as a child
 * process and check the source data and the assembled pack.
 */
#include "app/content/PackValidator.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/content/SkyPallet.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Sha256.h"
#include "engine/media/VideoClip.h"
#include "tests/engine/media/MediaFiles.h"

namespace fs = std::filesystem;
using Level = PackValidator::Level;

namespace {

// The macro must expand to a string literal, since it is joined to the suffix at compile time.
const std::string kFixtures = LANTERNFOLK_TEST_DIR "/fixtures/broken-packs";

// A copy of the small good pack, broken on purpose by a case's files and removals. The
// catalog is written from the files as they are at that moment, so a change made after it
// shows up as a mismatch.
class ScratchPack {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps packs of
  // one program apart: the third pack of process 812 is lanternfolk-validate-812-2. A folder left
  // over under the same name is cleared first, so old files cannot mix with the fresh copy.
  ScratchPack() {
    static std::atomic<int> counter{0};
    _dir = fs::temp_directory_path() /
           ("lanternfolk-validate-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(_dir);
    fs::copy(kFixtures + "/base", _dir, fs::copy_options::recursive);
  }
  // Cleanup errors go into the error code and are dropped, because an exception leaving a
  // destructor would end the test program.
  ~ScratchPack() {
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
  }
  // A copy would delete the same folder a second time, and while the first owner still used it.
  ScratchPack(const ScratchPack&) = delete;
  ScratchPack& operator=(const ScratchPack&) = delete;

  std::string Dir() const { return _dir.string(); }
  // Files of the same name are replaced, new ones are added and the rest of the base stays. A
  // fixture folder that does not exist makes the copy throw.
  void Overlay(const std::string& name) const {
    fs::copy(kFixtures + "/" + name, _dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void Remove(const std::string& packPath) const { fs::remove(_dir / packPath); }
  // Removing the old file first means a new one is created, instead of writing through a link or
  // into a read-only copy. The stream is a temporary, so the bytes are flushed and the file closed
  // before the method returns.
  void Write(const std::string& packPath, const std::string& bytes) const {
    fs::create_directories((_dir / packPath).parent_path());
    fs::remove(_dir / packPath);
    std::ofstream(_dir / packPath, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, which `Edit` then reports as text not
  // found.
  std::string Read(const std::string& packPath) const {
    std::ifstream in(_dir / packPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The first `from` in the file becomes `to`.
  void Edit(const std::string& packPath, const std::string& from, const std::string& to) const {
    std::string bytes = Read(packPath);
    const auto at = bytes.find(from);
    // Leaves before the replace, which would throw for a position of npos. The assertion ends this
    // method and not the test that called it.
    ASSERT_NE(at, std::string::npos) << from << " in " << packPath;
    Write(packPath, bytes.replace(at, from.size(), to));
  }
  // All the listed files must be present, because asking for the size of a missing one throws.
  // Cases that take files away therefore do so after this call.
  void WriteCatalog() const {
    struct Entry {
      const char *address, *type, *file;
    };
    // The order matters: expected lines name entries by index, so assets[3] is the Russian text
    // and assets[4] the English one. A new entry belongs at the end unless those lines change too.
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
      // `e` refers into the array itself, so comparing its address with the array's start finds
      // the first entry, which gets no comma in front.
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

// Level and text must match on the same problem; a warning with the right words does not satisfy
// an expected error.
bool Has(const std::vector<PackValidator::Problem>& problems, Level level,
         const std::string& part) {
  for (const auto& p : problems)
    if (p.level == level && p.Line().find(part) != std::string::npos) return true;
  return false;
}

struct Case {
  // Also the name of the fixture folder laid over the base pack.
  const char* name;
  bool beforeCatalog;  // the case's files are in place when the catalog is written
  // Deleted after the catalog is written, so the catalog still lists them.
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
  // The second argument lists the tales the pack must hold. The base pack has just this one, and
  // naming another brings errors for its missing pieces.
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
    // A case that just removes files may have no fixture folder, hence the check. A case marked
    // `beforeCatalog` gets no such check and needs its folder.
    if (!c.beforeCatalog && fs::exists(kFixtures + "/" + c.name)) pack.Overlay(c.name);
    for (const std::string& r : c.removed) pack.Remove(r);

    PackValidator v(pack.Dir(), {"Kolobok"});
    const auto& problems = v.Run();
    for (const std::string& e : c.errors)
      EXPECT_TRUE(Has(problems, Level::Error, e)) << e << "\nin:\n" << Lines(problems);
    for (const std::string& w : c.warnings)
      EXPECT_TRUE(Has(problems, Level::Warning, w)) << w << "\nin:\n" << Lines(problems);
    // A case that lists just warnings must stay free of errors. Where errors are expected, extra
    // ones are tolerated here.
    if (c.errors.empty()) {
      EXPECT_EQ(v.ErrorCount(), 0) << Lines(problems);
    }
    // Every line names a file of the pack, and is one line.
    for (const auto& p : problems) {
      // Searching backwards from position 0 can match at the very start alone, so this is a prefix
      // test.
      EXPECT_EQ(p.file.rfind(pack.Dir(), 0), 0u) << p.Line();
      EXPECT_EQ(p.Line().find('\n'), std::string::npos) << p.Line();
    }
  }
}

// Following the first link would enter the same folder again and again, and following the second
// would bring in the errors of the broken fixtures. No errors, plus a warning for each link, shows
// that both were seen and left alone.
TEST(PackValidatorTest, LinksToFoldersAreNotWalked) {
  ScratchPack pack;
  pack.WriteCatalog();
  // One back into the pack itself, one out of it to a tree full of packs.
  fs::create_directory_symlink(".", pack.Dir() + "/pictures/again");
  fs::create_directory_symlink(kFixtures, pack.Dir() + "/others");
  PackValidator v(pack.Dir(), {"Kolobok"});
  const auto& problems = v.Run();
  EXPECT_EQ(v.ErrorCount(), 0) << Lines(problems);
  for (const char* link : {"/pictures/again: warning: a link to a folder; not followed",
                           "/others: warning: a link to a folder; not followed"})
    EXPECT_TRUE(Has(problems, Level::Warning, pack.Dir() + link)) << link << "\n"
                                                                  << Lines(problems);
}

// Files no real tale comes near, each refused on its own line naming the file and the place.
TEST(PackValidatorTest, HostileSizesAndNumbersAreErrors) {
  struct Hostile {
    const char* name;
    // Runs after the catalog is written, so changing a listed file may add size and hash errors.
    // The test looks for its own line among them.
    std::function<void(const ScratchPack&)> damage;
    // Given relative to the pack; the loop puts the pack's folder in front before matching.
    std::string error;
  };
  const std::string title = "\"title\": \"Колобок\"";
  // The numbers in the messages follow from the damage. For example, 20000 line breaks give 20001
  // lines, because the empty piece after the last break counts as a line.
  const Hostile kHostile[] = {
      {"long word",
       [](const ScratchPack& p) {
         p.Write("texts/Kolobok.txt", "Жил-был\n" + std::string(100000, 'a'));
       },
       "texts/Kolobok.txt: line 2: a word of 100000 letters; at most 500"},
      {"huge text",
       [](const ScratchPack& p) {
         // Each round adds 40 bytes, as the 17 Cyrillic letters take two bytes each in UTF-8. The
         // loop ends at the first size not below 3145728, which is 3145760; the expected line
         // keeps just the leading digits.
         std::string text;
         while (text.size() < (3u << 20)) text += "Жили-были дед да баба. ";
         p.Write("texts/Kolobok eng.txt", text);
       },
       "texts/Kolobok eng.txt: a text of 3145"},
      {"many lines",
       [](const ScratchPack& p) { p.Write("texts/Kolobok.txt", std::string(20000, '\n')); },
       "texts/Kolobok.txt: 20001 lines; a text has at most 10000"},
      {"many slides",
       [](const ScratchPack& p) {
         std::string text;
         // 5000 marks cut the text into 5001 pieces, counting the one after the last mark.
         for (int i = 0; i < 5000; ++i) text += "A slide. <slide> ";
         p.Write("texts/Kolobok eng.txt", text);
       },
       "texts/Kolobok eng.txt: cut into 5001 slides; a tale has at most 300"},
      {"long title",
       [&](const ScratchPack& p) {
         p.Edit("records/cards/Kolobok.card.json", title,
                "\"title\": \"" + std::string(20'000'000, 'x') + "\"");
       },
       "records/cards/Kolobok.card.json: SecondScreenFlatData.title: a text of 20000000 bytes; "
       "at most 65536"},
      {"huge size",
       [](const ScratchPack& p) {
         // The searched text includes the line break and indent of the base prefab, so
         // reformatting that file makes this edit fail.
         p.Edit("prefabs/figures/Kolobok.prefab.json", "300,\n    200", "9.2e18,\n    200");
       },
       "prefabs/figures/Kolobok.prefab.json: Figures: rect.size: number 9.2e+18 is out of range"},
      {"tall text",
       [](const ScratchPack& p) {
         // Taking the size as the height of a line, 5000 breaks at 10000 come to about 50000000
         // units, far past the limit of 4000000.
         std::string breaks;
         for (int i = 0; i < 5000; ++i) breaks += "<br> ";
         p.Write("texts/Kolobok eng.txt", "<size=10000>Once" + breaks + "</size>");
       },
       "texts/Kolobok eng.txt: tale Kolobok: the text is laid out past 4000000 units deep"},
      {"tall label",
       [](const ScratchPack& p) {
         // Fewer breaks still suffice: 1000 lines of 10000 are about 10000000 units. The edit
         // gives the bare Lamp object a text component to carry them.
         std::string breaks;
         for (int i = 0; i < 1000; ++i) breaks += "<br>";
         p.Edit("scenes/main.scene.json", R"({ "name": "Lamp" })",
                R"({ "name": "Lamp", "components": [{"type": "RichText", "fields": {"text": )"
                R"("<size=10000>Lamp)" +
                    breaks + R"("}}] })");
       },
       "scenes/main.scene.json: Stage/Lamp: RichText: the text is laid out past 4000000 units"},
      // The library's refusal runs over several lines.
      {"nested entities",
       [](const ScratchPack& p) {
         // Builds entities that multiply: `a` is "lol", `b` is ten times `a`, and so on up to `k`,
         // which would expand to ten billion copies. The first loop declares `b` to `k` with a
         // placeholder of ten ampersands and an "x".
         std::string svg = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"lol\">\n";
         for (char e = 'b'; e <= 'k'; ++e)
           svg += fmt::format("<!ENTITY {} \"{}\">\n", e, std::string(10, '&') + "x");
         // Fills the placeholders in order. Those of earlier letters are already gone, so the
         // first one found belongs to `e`, and its 11 characters become ten references to the
         // letter before: for `c`, "&b;" ten times.
         for (char e = 'b'; e <= 'k'; ++e) {
           std::string refs;
           for (int i = 0; i < 10; ++i) refs += fmt::format("&{};", static_cast<char>(e - 1));
           svg = svg.replace(svg.find(std::string(10, '&') + "x"), 11, refs);
         }
         svg +=
             "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
             "<text>&k;</text></svg>\n";
         p.Write("pictures/top.svg", svg);
       },
       "records/cards/Kolobok.card.json: SecondScreenFlatData.top: "},
      {"wild rotation",
       [](const ScratchPack& p) {
         p.Edit("scenes/main.scene.json", "\"name\": \"Stage\",",
                "\"name\": \"Stage\", \"rotation\": [0, 0, 4294967295],");
       },
       "scenes/main.scene.json: Stage: rotation: number 4294967295 is out of range"},
  };
  for (const Hostile& h : kHostile) {
    SCOPED_TRACE(h.name);
    ScratchPack pack;
    pack.WriteCatalog();
    h.damage(pack);
    PackValidator v(pack.Dir(), {"Kolobok"});
    const auto& problems = v.Run();
    EXPECT_TRUE(Has(problems, Level::Error, pack.Dir() + "/" + h.error)) << h.error << "\nin:\n"
                                                                         << Lines(problems);
    // Applies to all the problems, not just the expected one, since text taken over from a library
    // may contain line breaks.
    for (const auto& p : problems) EXPECT_EQ(p.Line().find('\n'), std::string::npos) << p.Line();
  }
}

// Loads around a picture that is gone, as the program does, but the pack is not whole.
TEST(PackValidatorTest, AMissingPictureInAPrefabIsCounted) {
  ScratchPack pack;
  pack.WriteCatalog();
  // This prefab is not in the catalog, so the error also shows that files the catalog does not
  // list are checked.
  pack.Write("prefabs/badge.prefab.json",
             R"({"root": {"name": "Badge", "components": [)"
             R"({"type": "Image", "fields": {"sprite": {"asset": "pictures/gone.svg"}}}]}})");
  PackValidator v(pack.Dir(), {"Kolobok"});
  const auto& problems = v.Run();
  EXPECT_TRUE(Has(problems, Level::Error,
                  pack.Dir() + "/prefabs/badge.prefab.json: Badge: Image.sprite: " + pack.Dir() +
                      "/pictures/gone.svg: no such file; left empty"))
      << Lines(problems);
  // Exactly one error: the gap is not reported a second time from elsewhere.
  EXPECT_EQ(v.ErrorCount(), 1) << Lines(problems);
}

TEST(PackValidatorTest, FontsMustDrawAndVideosMustDecode) {
  const std::string font = LANTERNFOLK_TEST_DIR "/../data/fonts/DejaVuSans.ttf";
  ScratchPack pack;
  pack.WriteCatalog();
  std::ifstream in(font, std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), {}};
  // A missing font reads as an empty string, and the lambdas below index into the bytes without
  // checking, so the test stops here first.
  ASSERT_GT(good.size(), 1000u);
  // Where a table of the font starts, from its directory.
  auto table = [&](const std::string& tag) -> std::size_t {
    // Font numbers are stored high byte first. The casts keep bytes from 0x80 up from turning
    // negative: 0x01 0x90 gives 400.
    const auto u16 = [&](std::size_t at) {
      return (static_cast<unsigned char>(good[at]) << 8) | static_cast<unsigned char>(good[at + 1]);
    };
    const auto u32 = [&](std::size_t at) {
      return (static_cast<std::size_t>(u16(at)) << 16) | static_cast<std::size_t>(u16(at + 2));
    };
    // The table count is at byte 4 and the 16-byte records start at byte 12, each with its tag
    // first and the table's offset 8 bytes in. The third record, for instance, starts at 44 and
    // its offset is at 52.
    for (int i = 0, n = u16(4); i < n; ++i)
      if (good.compare(12 + 16 * i, 4, tag) == 0) return u32(12 + 16 * i + 8);
    // An ASSERT returns without a value, which this lambda cannot do, so the failure is recorded
    // and 0 returned.
    ADD_FAILURE() << "no table " << tag;
    return 0;
  };
  // Works on a copy, with `from` counted from the start of the table. The range must lie within
  // the file, as the fill checks no bounds.
  auto zeroed = [&](const std::string& tag, std::size_t from, std::size_t count) {
    std::string bytes = good;
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(table(tag) + from), count, '\0');
    return bytes;
  };
  std::string flat = zeroed("hhea", 4, 6);  // ascender, descender, line gap
  // The OS/2 table holds further line heights that a font library may fall back on, so they have
  // to be zero too for the font to have no line metrics.
  std::fill_n(flat.begin() + static_cast<std::ptrdiff_t>(table("OS/2") + 68), 10, '\0');
  // The cut and noise files are refused as fonts outright. The four after them still open, and
  // each is caught by a different later check: line height, letter width, ink and glyph lookup.
  const std::pair<const char*, std::string> kFonts[] = {
      {"good.ttf", good},
      {"cut.ttf", good.substr(0, 1000)},
      {"noise.ttf", std::string(5000, 'k')},
      {"flat.ttf", flat},
      {"narrow.ttf", zeroed("hmtx", 0, 40000)},  // advances
      {"hollow.ttf", zeroed("loca", 0, 20000)},  // outlines
      {"empty.ttf", zeroed("maxp", 4, 2)},       // the glyph count
  };
  for (const auto& [name, bytes] : kFonts) pack.Write(std::string("fonts/") + name, bytes);

  // The video is made outside the pack, so just the copies written below are validated.
  const media_test::TempDir scratch;
  const std::string video = scratch.Path("menu.webm");
  media_test::WriteVideo(video, 12, 12);
  std::ifstream v(video, std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(v), {}};
  pack.Write("video/good.webm", whole);
  // The header and a little more: it opens as a video, and shows nothing.
  const auto cluster = whole.find("\x1F\x43\xB6\x75");
  // Both damaged videos are measured from this marker, where the frame data of a WebM file begins,
  // so without it the offsets would mean nothing.
  ASSERT_NE(cluster, std::string::npos);
  pack.Write("video/cut.webm", whole.substr(0, cluster + 60));
  // Opening must succeed, so that the error expected below can come from decoding alone.
  ASSERT_NO_THROW(engine::VideoClip::FromFile(pack.Dir() + "/video/cut.webm"));
  // Its first frame and then noise.
  std::string noisy = whole;
  // The length stays the same; just the content past the first frame is overwritten, which is why
  // the error names frame 2.
  std::fill(noisy.begin() + static_cast<std::ptrdiff_t>(cluster + 90), noisy.end(), 'Z');
  pack.Write("video/noisy.webm", noisy);

  PackValidator validator(pack.Dir(), {"Kolobok"});
  const auto& problems = validator.Run();
  // The sound files must not appear in any line, warnings included, which shows that the checks do
  // not refuse good media.
  for (const char* file : {"good.ttf", "good.webm"})
    for (const auto& p : problems) EXPECT_EQ(p.file.find(file), std::string::npos) << p.Line();
  for (const char* line :
       {"fonts/cut.ttf: not a usable font", "fonts/noise.ttf: not a usable font",
        "fonts/flat.ttf: no line metrics", "fonts/narrow.ttf: 'A' is 0 pixels wide",
        "fonts/hollow.ttf: 'A' renders without ink", "fonts/empty.ttf: no glyph for 'A'",
        "video/cut.webm: no frame decodes", "video/noisy.webm: frame 2: "})
    EXPECT_TRUE(Has(problems, Level::Error, pack.Dir() + "/" + line)) << line << "\n"
                                                                      << Lines(problems);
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
  // One error for each missing piece of Repka and none for Kolobok, which is complete.
  EXPECT_EQ(v.ErrorCount(), 4) << Lines(problems);
}

TEST(PackValidatorTest, CommandPrintsLinesAndSummaryAndExitsByErrors) {
  // Returns the exit code, or -1 when the program did not exit normally. The pipe carries standard
  // output alone, so the lines must be printed there. The quotes allow spaces in the folder name,
  // but not a single quote.
  auto run = [](const std::string& dir, std::string& out) {
    const std::string command = std::string(LANTERNFOLK_BINARY) + " validate --data '" + dir + "'";
    FILE* p = ::popen(command.c_str(), "r");
    // A line longer than the buffer arrives in several parts, which are joined again in `out`.
    std::array<char, 4096> buf{};
    out.clear();
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    // Closing the pipe waits for the program and yields a wait status, from which the exit code
    // still has to be taken.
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
  // A missing folder gives the same exit code as a broken pack; the message tells them apart.
  EXPECT_EQ(run(pack.Dir() + "/nowhere", out), 1);
  EXPECT_NE(out.find("nowhere: not a directory"), std::string::npos) << out;
}

TEST(PackValidatorTest, CommittedContentIsWhole) {
  // The source folder lacks what the build makes (clips, music, scenes, the catalog); the
  // records, groups, texts and table written by hand must be sound on their own.
  const std::string data = LANTERNFOLK_TEST_DIR "/../data";
  PackValidator v(data);
  // Problems in other places are expected here, so just lines under these folders fail the test.
  // The last entry ends in a dot and so matches the table whatever its extension.
  for (const auto& p : v.Run())
    for (const char* folder : {"/records/cards/", "/records/previews/", "/records/sky/",
                               "/prefabs/", "/resources/", "/texts/", "/localization."})
      EXPECT_EQ(p.file.find(data + folder), std::string::npos) << p.Line();
  // The root is set on the class and not on an object, so it would carry over into later tests; it
  // is set again after the loop.
  engine::AssetDatabase::SetRoot(data);
  for (int n = 0; n < 3; ++n) {
    auto sky = engine::AssetDatabase::Load<SkyPallet>("records/sky/pallet-" + std::to_string(n) +
                                                      ".sky.json");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->CircleColors.size(), 5u);
    EXPECT_EQ(sky->CloudColors.size(), 5u);
    // A colour with zero alpha would be drawn invisible, and the count above would not notice it.
    for (const auto& c : sky->CircleColors) EXPECT_GT(c.a, 0) << "a circle left unset";
  }
  engine::AssetDatabase::SetRoot("");
}

TEST(PackValidatorTest, TheBundledPackHasNoErrors) {
  const std::string pack = LANTERNFOLK_DATA_DIR;
  // Without an assembled pack there is nothing to judge, so the test is skipped and not failed.
  if (!fs::exists(pack + "/catalog.json")) GTEST_SKIP() << "no assembled pack at " << pack;
  PackValidator v(pack);
  v.Run();
  // Warnings are allowed here, though they are printed along with the errors when the test fails.
  EXPECT_EQ(v.ErrorCount(), 0) << Lines(v.Problems());
}
