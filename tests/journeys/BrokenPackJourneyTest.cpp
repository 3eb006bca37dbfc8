#include <gtest/gtest.h>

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

}  // namespace
