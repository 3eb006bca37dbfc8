#pragma once
#include <string>
#include <utility>

// Bridge classes mirror the platform's packages as namespaces and keep the platform's names.
namespace engine::android::app {

// A handle on a platform activity; a default one is the platform's null.
class Activity {
 public:
  Activity() = default;
  explicit Activity(std::string name) : _name(std::move(name)) {}

  bool IsNull() const { return _name.empty(); }
  const std::string& Name() const { return _name; }
  bool operator==(const Activity&) const = default;

 private:
  std::string _name;
};

}  // namespace engine::android::app
