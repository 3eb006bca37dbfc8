#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Picture.h"

namespace engine {

// SVG drawings rasterised once, at load, into straight RGBA8 pictures.
class SvgFile {
 public:
  // At the drawing's own size in pixels times `scale` (a drawing with only a viewBox takes the
  // viewBox's size). Throws SceneError "<file>: <reason>".
  static std::shared_ptr<Picture> Decode(std::string_view bytes, const std::string& file,
                                         float scale = 1);
};

}  // namespace engine
