#pragma once
#include <string>

#include "engine/runtime/Pixels.h"

namespace engine {

// Screenshots as PNG files (8-bit RGBA).
class PngWriter {
 public:
  // Writes the file whole or not at all: false, with the reason in *error, when it cannot.
  static bool Write(const std::string& path, const Pixels& pixels, std::string* error);
};

}  // namespace engine
