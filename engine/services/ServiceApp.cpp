/*
 * Decides whether the services can store their files and reports the answer as a DependencyStatus.
 * A valid forced status ends the check at once; otherwise the user directory is looked up and its
 * folders are created and tested in order, the first unusable one deciding the answer. The async
 * form runs the same check on a worker.
 */
#include "engine/services/ServiceApp.h"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kNames = {{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

// The folders the services write into, below the user directory.
constexpr std::array<const char*, 2> kFolders = {"crashes", "messaging/inbox"};

// Later tests are skipped once ec holds an error, so the logged message and the returned status
// come from the step that failed.
DependencyStatus CheckFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  // Adding files to a directory takes both write and search permission. errno is copied into ec at
  // once, before another call can change it.
  if (!ec && access(dir.c_str(), W_OK | X_OK) != 0) ec = {errno, std::generic_category()};
  if (!ec) return DependencyStatus::Available;
  Log::Warning(fmt::format("services: cannot use {}: {}", dir.string(), ec.message()));
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system) {
    return DependencyStatus::UnavailablePermission;
  }
  // A plain file where a folder belongs, for instance one named "crashes", ends up here.
  if (ec == std::errc::not_a_directory || ec == std::errc::file_exists) {
    return DependencyStatus::UnavailableInvalid;
  }
  return DependencyStatus::UnavailableOther;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  for (const auto& [value, name] : kNames) {
    if (value == status) return name;
  }
  // Reached only by a value that is not in the table.
  return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (const auto& [value, text] : kNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

DependencyStatus ServiceApp::CheckDependencies() {
  const std::string forced = Settings::GetString(kForceStatusSetting);
  if (!forced.empty()) {
    // Forcing "Available" skips the folder work too, so the folders may not exist afterwards.
    if (auto status = ParseDependencyStatus(forced)) return *status;
    Log::Warning(fmt::format("setting {}: unknown status {:?}; checking normally",
                             kForceStatusSetting, forced));
  }
  const std::string userDir = Application::UserDir();
  if (userDir.empty()) {
    Log::Warning("services: no user directory to keep crash reports and messages in");
    return DependencyStatus::UnavailableMissing;
  }
  // With an unusable "crashes" folder, "messaging/inbox" is neither created nor tested.
  for (const char* folder : kFolders) {
    const DependencyStatus status = CheckFolder(fs::path(userDir) / folder);
    if (status != DependencyStatus::Available) return status;
  }
  return DependencyStatus::Available;
}

Task<DependencyStatus> ServiceApp::CheckDependenciesAsync() {
  return Task<DependencyStatus>::Run([] { return CheckDependencies(); });
}

std::shared_ptr<ServiceApp> ServiceApp::DefaultInstance() {
  // The constructor is private, so std::make_shared could not call it. The static is initialised
  // once, even when several threads arrive together.
  static const std::shared_ptr<ServiceApp> app(new ServiceApp("default"));
  return app;
}

}  // namespace engine
