#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Task.h"

namespace engine {

// Whether the platform services (crash reports, messaging) can run. Only Available means yes;
// every other value names why not.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

// The connection to the platform services that the app keeps once they are available.
class ServiceApp {
 public:
  // A stored string naming a status makes every check report it, for tests and rehearsals.
  static constexpr std::string_view kForceStatusSetting = "services.forceStatus";

  // Checks, on a worker, that the services have a user directory with usable folders for
  // crash reports and messages, creating the folders when missing. A folder that cannot be
  // used is logged as a warning naming it.
  static Task<DependencyStatus> CheckDependenciesAsync();
  // The same check on the calling thread.
  static DependencyStatus CheckDependencies();

  // The one app object of the run.
  static std::shared_ptr<ServiceApp> DefaultInstance();

  const std::string& Name() const { return _name; }

 private:
  explicit ServiceApp(std::string name) : _name(std::move(name)) {}
  std::string _name;
};

}  // namespace engine
