#pragma once
#include <memory>

#include "engine/assets/Picture.h"
#include "engine/render/TextLayout.h"

namespace engine {

class FontCache;

// A laid-out text drawn into a picture, and where that picture sits in the text's box.
struct TextBitmap {
  std::shared_ptr<Picture> picture;  // null when nothing shows (no ink, or all clipped)
  TextBox area;                      // in the box's space, canvas units
};

// Draws laid-out texts at `scale` output pixels per canvas unit, each glyph in its own colour.
class TextRasterizer {
 public:
  // Ink outside `clip` (in the box's space), when given, is cut off.
  static TextBitmap Rasterize(const TextLayout& layout, float scale, const TextBox* clip,
                              FontCache& fonts);
};

}  // namespace engine
