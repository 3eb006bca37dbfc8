// Start-up with a damaged pack: a file the start or main scene names that cannot be used costs
// only that file; a scene file that cannot be read ends the program with one line, at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/journeys/Journey.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;
using testsupport::Replace;


std::vector<std::string> ErrorLines(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("[error]")) out.push_back(line);
  return out;
}

// An intro that is there but is no video, and then one that is gone: each start names it once,
// counts it as ended and lets the menu in after 4.1 s.
TEST(StartupJourney, AnIntroThatCannotPlayCountsAsEndedAndTheMenuComesIn) {
  journeys::Journey j("startup_intro");
  j.locale = "en_US.UTF-8";
  const fs::path pack = j.CopyPack();
  const fs::path video = pack / "video/intro.webm";
  const std::string prefix = "[error] " + (pack / "scenes/start.scene.json").string() +
                             ": Canvas/Intro: VideoPlayer.clip: " + video.string() + ": ";

  Replace(video, "not a video at all");
  const journeys::JourneyRun damaged = j.Play("startup_intro.txt");
  ASSERT_EQ(damaged.status, 0) << damaged.err << damaged.log;
  std::vector<std::string> errors = ErrorLines(damaged.log);
  ASSERT_EQ(errors.size(), 1u) << damaged.log;
  EXPECT_TRUE(errors[0].starts_with(prefix + "cannot open video")) << errors[0];
  EXPECT_TRUE(errors[0].ends_with("; left empty")) << errors[0];

  fs::remove(video);
  const journeys::JourneyRun missing = j.Play("startup_intro.txt");
  ASSERT_EQ(missing.status, 0) << missing.err << missing.log;
  errors = ErrorLines(missing.log);
  ASSERT_EQ(errors.size(), 1u) << missing.log;
  EXPECT_EQ(errors[0], prefix + "no such file; left empty");
}

// The main scene names the click sound twice; without it the scene still comes in, each field
// says once that it is empty, and a tale's card opens.
TEST(StartupJourney, AMissingSoundInTheMainSceneLeavesTheMenuWorking) {
  journeys::Journey j("startup_sound");
  j.locale = "en_US.UTF-8";
  const fs::path pack = j.CopyPack();
  fs::remove(pack / "music/click.ogg");

  const journeys::JourneyRun r = j.Play("startup_menu.txt");
  ASSERT_EQ(r.status, 0) << r.err << r.log;
  const std::string main = (pack / "scenes/main.scene.json").string() + ": ";
  const std::string tail = ": " + (pack / "music/click.ogg").string() + ": no such file; left empty";
  const std::vector<std::string> errors = ErrorLines(r.log);
  ASSERT_EQ(errors.size(), 2u) << r.log;
  for (const std::string& line : errors) {
    EXPECT_TRUE(line.starts_with("[error] " + main)) << line;
    EXPECT_NE(line.find("AudioSource.clip"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(tail)) << line;
  }
  EXPECT_EQ(r.LogCount("open tale: Kolobok"), 1) << r.log;
}

// A main scene cut short, then one that is gone: the program ends with status 1 and one line
// on stderr naming the file, instead of holding the intro's last frame for ever.
TEST(StartupJourney, AMainSceneThatCannotBeLoadedEndsTheProgramWithOneLine) {
  journeys::Journey j("startup_broken_main");
  const fs::path pack = j.CopyPack();
  const fs::path main = pack / "scenes/main.scene.json";
  const std::string whole = ReadAll(main);
  ASSERT_GT(whole.size(), 100u);

  Replace(main, whole.substr(0, whole.size() / 2));
  for (int attempt = 0; attempt < 2; ++attempt) {
    const journeys::JourneyRun r = j.Play("startup_broken_main.txt");
    EXPECT_EQ(r.status, 1) << r.err << r.log;
    EXPECT_TRUE(r.err.starts_with("lanternfolk: the main scene could not be loaded: " +
                                  main.string() + ": "))
        << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    EXPECT_TRUE(r.LogHas("[error] " + main.string() + ": ")) << r.log;
    // It ended on its own: the script's first wait had not run out.
    EXPECT_FALSE(r.LogHas("wait-active")) << r.log;
    fs::remove(main);
  }
}

}  // namespace
