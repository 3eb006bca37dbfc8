#pragma once
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// One colour scheme of the menu sky: a colour per sky circle and per cloud.
class SkyPallet : public engine::Asset {
 public:
  // As many as the sky has circles and clouds.
  static constexpr int kCircles = 5;
  static constexpr int kClouds = 5;

  std::vector<engine::Color> CircleColors =
      std::vector<engine::Color>(kCircles, engine::Color{0, 0, 0, 0});
  std::vector<engine::Color> CloudColors =
      std::vector<engine::Color>(kClouds, engine::Color{0, 0, 0, 0});

  static void Describe(engine::TypeBuilder<SkyPallet>& t);
};
