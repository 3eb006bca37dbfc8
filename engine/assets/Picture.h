#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A picture as straight (not premultiplied) RGBA8 rows, top row first. Pictures loaded from
// the pack never change; a dynamic one (video frames) is written on the main thread and bumps
// `version`, so the renderer knows when to upload it again.
class Picture : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
  std::uint64_t version = 0;
  // Pixels per canvas pixel: a drawing rasterised for a smaller screen keeps its design size
  // (width / scale) with fewer pixels.
  float scale = 1;
};

}  // namespace engine
