#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/Picture.h"

namespace engine {

// SVG drawings rasterised into straight RGBA8 pictures.
class SvgFile {
 public:
  // At the drawing's own size in pixels times `scale` (a drawing with only a viewBox takes the
  // viewBox's size). Throws SceneError "<file>: <reason>".
  static std::shared_ptr<Picture> Decode(std::string_view bytes, const std::string& file,
                                         float scale = 1);
  // The output size Decode would give, checked as Decode checks it, without drawing.
  static std::pair<int, int> Size(std::string_view bytes, const std::string& file,
                                  float scale = 1);
};

}  // namespace engine
