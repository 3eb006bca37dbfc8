#pragma once
#include <string>

namespace engine {

// Base of everything loaded from the content pack: immutable after load and shared as
// std::shared_ptr<const T>. The name is the file stem, kept apart from the asset's fields.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
  std::string path;  // inside the content pack
};

}  // namespace engine
