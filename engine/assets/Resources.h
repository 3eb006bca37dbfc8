#pragma once
#include <memory>
#include <string_view>

#include "engine/assets/Picture.h"
#include "engine/assets/TextAsset.h"

namespace engine {

// Built-in resources by name, from the pack's resources/ folder: pictures in any format the
// asset database decodes ("Kolobok" -> resources/Kolobok.png), texts as .txt. Loaded once and
// shared. Any thread.
class Resources {
 public:
  static constexpr const char* kFolder = "resources";

  // Null when there is none by that name; a file that cannot be decoded is also logged.
  static std::shared_ptr<const engine::Picture> Picture(std::string_view name);
  static std::shared_ptr<const engine::TextAsset> Text(std::string_view name);
};

}  // namespace engine
