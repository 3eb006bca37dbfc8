/*
 * Exercises a once-only query kept in the settings store: the first Check for a key answers true
 * and later ones false, even after the store is closed and reopened. The fixture removes the file
 * before opening it, so that each test begins with no entries, and closes the store before
 * removing the file again.
 */
#include "app/platform/FirstTimePrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Settings.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

class FirstTimePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(_path);
    Settings::Open(_path.string());
  }
  void TearDown() override {
    Settings::Close();
    fs::remove(_path);
  }
  void Restart() {
    Settings::Close();
    Settings::Open(_path.string());
  }

 private:
  fs::path _path =
      fs::path(::testing::TempDir()) / ("lf_first_time_" + std::to_string(::getpid()) + ".db");
};

TEST_F(FirstTimePrefsTest, TrueOnlyTheFirstTimeAlsoAcrossARestart) {
  EXPECT_TRUE(FirstTimePrefs::Check("x"));
  EXPECT_FALSE(FirstTimePrefs::Check("x"));
  Restart();
  EXPECT_FALSE(FirstTimePrefs::Check("x"));
  EXPECT_TRUE(FirstTimePrefs::Check("y"));
}

TEST_F(FirstTimePrefsTest, AnEntryOfAnyTypeCountsAsSeen) {
  const std::function<void()> writers[] = {
      [] { Settings::SetString("x", "seen"); },
      [] { Settings::SetFloat("x", 0.5f); },
  };
  for (const auto& write : writers) {
    // Without this the string left by the first writer could make the float case pass by itself.
    Settings::DeleteAll();
    write();
    EXPECT_FALSE(FirstTimePrefs::Check("x"));
  }
}

}  // namespace
