#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/journeys/Journey.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;
using testsupport::Replace;

// The lines of the log that contain any of the texts, in order.
std::vector<std::string> LinesWith(const std::string& log, const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    for (const auto& t : texts)
      if (line.find(t) != std::string::npos) {
        out.push_back(line);
        break;
      }
  return out;
}

// A pack damaged in two places on an English phone: a tale record cut short and a tale whose
// English text is missing. Neither tale opens, each says why, and the menu keeps working.
TEST(BrokenPackJourney, ABrokenRecordAndAMissingTextKeepTheirTalesClosedAndTheMenuWorking) {
  journeys::Journey j("broken_pack");
  j.locale = "en_US.UTF-8";
  const fs::path pack = j.CopyPack();

  // A download cut off halfway.
  const fs::path record = pack / "records/stories/Kolobok.story.json";
  const std::string whole = ReadAll(record);
  ASSERT_GT(whole.size(), 20u);
  Replace(record, whole.substr(0, whole.size() / 2));

  // A pack that lost Koza's English text: the main scene still comes in, its entry empty.
  fs::remove(pack / "texts/Koza eng.txt");

  const journeys::JourneyRun r = j.Play("broken_pack.txt");
  ASSERT_EQ(r.status, 0) << r.err;

  // (a) One request, three attempts, each failure named once with the file and the place,
  // then the give-up line.
  EXPECT_EQ(r.LogCount("load story: Kolobok"), 1);
  std::vector<std::string> attempts = LinesWith(
      r.log, {"content: cannot load 'Kolobok'", "some error let's try again: ", "no luck today"});
  const std::string named =
      "[error] content: cannot load 'Kolobok': " + record.string() + ": line ";
  for (auto& line : attempts)
    if (line.starts_with(named)) line = "cut short";
  EXPECT_EQ(attempts,
            (std::vector<std::string>{"cut short", "[error] some error let's try again: 2",
                                      "cut short", "[error] some error let's try again: 1",
                                      "cut short", "[error] no luck today3"}))
      << r.log;
  EXPECT_EQ(r.LogCount("open tale: Kolobok"), 0);

  // (b) The scene names the lost file once; the record arrives, the text does not, so the
  // card stays closed. One attempt only.
  const std::vector<std::string> koza = LinesWith(r.log, {"Koza"});
  ASSERT_FALSE(koza.empty()) << r.log;
  EXPECT_TRUE(koza[0].starts_with("[error] " + (pack / "scenes/main.scene.json").string() +
                                  ": Services/Texts: TextManager.engTexts["))
      << koza[0];
  EXPECT_TRUE(koza[0].ends_with("texts/Koza eng.txt: no such file; left empty")) << koza[0];
  EXPECT_EQ(std::vector<std::string>(koza.begin() + 1, koza.end()),
            (std::vector<std::string>{
                "[info] load story: Koza",
                "[error] cannot open story 'Koza': TextManager: no text named 'Koza eng' in "
                "engTexts"}))
      << r.log;

  EXPECT_EQ(r.LogCount("open tale: RedHat"), 1);
  EXPECT_EQ(r.LogCount("[error]"), 8) << r.log;
}

// Tale texts damaged four ways: each leaves its own tale closed with a line naming the file
// and the reason, and the rest of the menu works.
TEST(BrokenPackJourney, DamagedTaleTextsKeepOnlyTheirTalesClosed) {
  journeys::Journey j("hostile_texts");
  j.locale = "en_US.UTF-8";
  const fs::path pack = j.CopyPack();
  const fs::path kolobok = pack / "texts/Kolobok eng.txt";
  const std::string text = ReadAll(kolobok);
  ASSERT_GT(text.size(), 100u);
  Replace(kolobok, text.substr(0, 50) + "\xFF" + text.substr(51));
  const auto badLine = 1 + std::count(text.begin(), text.begin() + 50, '\n');
  std::string slides;
  for (int i = 0; i < 5000; ++i) slides += "Pulled. <slide> ";
  Replace(pack / "texts/Repka eng.txt", slides);
  // As good as unreadable for the program, whoever runs it.
  fs::remove(pack / "texts/Koza eng.txt");
  fs::create_directory(pack / "texts/Koza eng.txt");
  Replace(pack / "texts/Masha eng.txt", "Once " + std::string(100'000, 'o') + " upon a time.");

  const journeys::JourneyRun r = j.Play("hostile_texts.txt");
  ASSERT_EQ(r.status, 0) << r.err << r.log;

  const std::string scene = "[error] " + (pack / "scenes/main.scene.json").string() +
                            ": Services/Texts: TextManager.engTexts[";
  const std::pair<std::string, std::string> kLeftEmpty[] = {
      {"Kolobok", ": line " + std::to_string(badLine) + ": not UTF-8 text; left empty"},
      {"Koza", ": a folder, not a file; left empty"},
      {"Masha", ": line 1: a word of 100000 letters; at most 500; left empty"},
  };
  for (const auto& [tale, reason] : kLeftEmpty) {
    const std::vector<std::string> lines = LinesWith(r.log, {"texts/" + tale + " eng.txt"});
    ASSERT_EQ(lines.size(), 1u) << r.log;
    EXPECT_TRUE(lines[0].starts_with(scene)) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("texts/" + tale + " eng.txt" + reason)) << lines[0];
    EXPECT_EQ(r.LogCount("cannot open story '" + tale + "': TextManager: no text named '" + tale +
                         " eng' in engTexts"),
              1)
        << r.log;
  }
  EXPECT_EQ(
      r.LogCount("[error] cannot open story 'Repka': " + (pack / "texts/Repka eng.txt").string() +
                 ": cut into 5001 slides; a tale has at most 300"),
      1)
      << r.log;
  EXPECT_EQ(r.LogCount("open tale: RedHat"), 1) << r.log;
}

}  // namespace
