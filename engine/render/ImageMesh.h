#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// How much of a picture an image shows.
struct ImageFill {
  enum class Method { None, Horizontal, Vertical, Radial360 };
  Method method = Method::None;
  int origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
                   // radial: 0 bottom, 1 right, 2 top, 3 left
  bool clockwise = true;
  float amount = 1;
};

// The triangles of an image over its rectangle's corners (bottom-left, top-left, top-right,
// bottom-right, screen space): the whole rectangle, or the part a fill leaves, optionally
// shrunk to the picture's proportions (centred).
class ImageMesh {
 public:
  static void Build(const std::array<Vec2, 4>& corners, Vec2 pictureSize, bool preserveAspect,
                    const ImageFill& fill, Color color, std::vector<DrawVertex>& vertices,
                    std::vector<int>& indices);
  // The fill's polygon in the unit square (x right, y up); a radial one starts at the centre.
  static std::vector<Vec2> FillPolygon(const ImageFill& fill);
};

}  // namespace engine
