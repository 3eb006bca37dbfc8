#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// A frame's pixels: rows top to bottom, 4 bytes per pixel in R, G, B, A order.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace engine
