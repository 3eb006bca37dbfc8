/*
 * Checks the start-up test of the services' folders, both as a direct call and as a task. Each
 * test points the process-wide user directory at a fresh temporary folder, runs the check and
 * compares the status, the folders it made and the warnings it logged. A setting can force a given
 * status by name, and TearDown deletes it so that later checks give real results.
 */
#include "engine/services/ServiceApp.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

class ServiceAppTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id and the counter together give each test its own folder, even when several
    // test processes run at once.
    _dir = fs::temp_directory_path() / fmt::format("lf-services-{}-{}", getpid(), ++counter);
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    Application::SetUserDir(_dir.string());
  }
  void TearDown() override {
    Settings::DeleteKey(ServiceApp::kForceStatusSetting);
    Application::SetUserDir("");
    fs::remove_all(_dir);
  }
  fs::path _dir;
};

TEST_F(ServiceAppTest, CheckRunsOnAWorkerAndPreparesTheFolders) {
  const auto caller = std::this_thread::get_id();
  std::thread::id ranOn;
  // The continuation notes the thread it runs on and passes the status along. Waiting on its
  // Result() below guarantees that ranOn has been written before it is compared.
  auto check = ServiceApp::CheckDependenciesAsync().Then([&](const Task<DependencyStatus>& t) {
    ranOn = std::this_thread::get_id();
    return t.Result();
  });
  EXPECT_EQ(check.Result(), DependencyStatus::Available);
  EXPECT_NE(ranOn, caller);
  EXPECT_TRUE(fs::is_directory(_dir / "crashes"));
  EXPECT_TRUE(fs::is_directory(_dir / "messaging" / "inbox"));
  EXPECT_EQ(ServiceApp::DefaultInstance(), ServiceApp::DefaultInstance());
}

TEST_F(ServiceAppTest, EachUnavailableStatusHasItsName) {
  for (auto status :
       {DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableInvalid,
        DependencyStatus::UnavailableMissing, DependencyStatus::UnavailablePermission,
        DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableUpdaterequired,
        DependencyStatus::UnavailableOther}) {
    // The name goes through the setting and comes back as the same status, so the names and the
    // parser have to stay in step.
    const std::string name = DependencyStatusName(status);
    Settings::SetString(ServiceApp::kForceStatusSetting, name);
    EXPECT_EQ(ServiceApp::CheckDependenciesAsync().Result(), status) << name;
    EXPECT_EQ(ParseDependencyStatus(name), status);
  }
}

TEST_F(ServiceAppTest, UnusableUserDirectoriesAreNamed) {
  LogCapture log;
  Application::SetUserDir("");
  EXPECT_EQ(ServiceApp::CheckDependencies(), DependencyStatus::UnavailableMissing);

  // A regular file now holds the name that the check needs for a folder, so the folder cannot be
  // made and the warning must give its path.
  std::ofstream(_dir / "crashes") << "a file where a folder belongs";
  Application::SetUserDir(_dir.string());
  EXPECT_EQ(ServiceApp::CheckDependencies(), DependencyStatus::UnavailableInvalid);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, (_dir / "crashes").string()));

  // Removes the obstacle, so that the unknown forced name is the only thing left that could spoil
  // the result. It is logged and ignored, and the real check reports Available.
  fs::remove(_dir / "crashes");
  Settings::SetString(ServiceApp::kForceStatusSetting, "Broken");
  EXPECT_EQ(ServiceApp::CheckDependencies(), DependencyStatus::Available);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "services.forceStatus: unknown status \"Broken\""));
}

}  // namespace
}  // namespace engine
