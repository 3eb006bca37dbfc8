#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/Picture.h"

namespace engine {

// PNG files to and from straight RGBA8 pictures.
class PngFile {
 public:
  // Any PNG colour type and depth, as RGBA8. Throws SceneError "<file>: <reason>".
  static std::shared_ptr<Picture> Decode(std::string_view bytes, const std::string& file);
  // Width and height from the header alone, checked as Decode checks them.
  static std::pair<int, int> Size(std::string_view bytes, const std::string& file);
  // Writes the file whole or not at all: false, with the reason in *error, when it cannot.
  static bool Write(const std::string& path, int width, int height, const std::uint8_t* rgba,
                    std::string* error);
};

}  // namespace engine
