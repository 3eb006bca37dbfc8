// The user's disk fills up between two starts: the settings file is kept, not moved aside as if
// damaged, and the language chosen before still holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/journeys/Journey.h"
#include "tests/support/Files.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

TEST(FullDiskJourney, AFullDiskKeepsTheSettingsFileAndTheChosenLanguage) {
  journeys::Journey j("full_disk");
  j.locale = "ru_RU.UTF-8";
  const journeys::JourneyRun switched = j.Play("language_switch.txt");
  ASSERT_EQ(switched.status, 0) << switched.err;

  const fs::path report = j.out / "report.txt";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The user dir, as the first run left it, on a small disk that is then filled.
    const fs::path saved = j.out / "user-before";
    fs::copy(j.userDir, saved, fs::copy_options::recursive);
    std::string why;
    if (!testsupport::MountSmallTmpfs(j.userDir, "4m", &why)) {
      std::ofstream(report) << why;
      _exit(77);
    }
    fs::copy(saved, j.userDir, fs::copy_options::recursive);
    testsupport::FillDisk(j.userDir / "filler");
    const journeys::JourneyRun full = j.Play("full_disk_restart.txt");
    std::string problems;
    if (full.status != 0) problems += "exit " + std::to_string(full.status) + ": " + full.err;
    if (full.LogHas("aside")) problems += "\n" + full.log;
    for (const auto& e : fs::directory_iterator(j.userDir))
      if (e.path().filename().string().find("corrupt") != std::string::npos)
        problems += "\nmoved aside: " + e.path().string();
    std::ofstream(report) << problems;
    _exit(problems.empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string said = testsupport::ReadAll(report);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "no small disk to fill here: " << said;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
}

}  // namespace
