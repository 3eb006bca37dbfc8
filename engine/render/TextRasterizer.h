#pragma once
#include <climits>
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

// Output pixels [x0, x1) x [y0, y1); pixel (0, 0) is the one at the box's top-left corner.
struct PixelRect {
  int x0 = INT_MIN / 2, y0 = INT_MIN / 2, x1 = INT_MAX / 2, y1 = INT_MAX / 2;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Draws laid-out texts at `scale` output pixels per canvas unit, each glyph in its own colour.
// Glyphs are composited straight into 8-bit RGBA; only the glyphs of lines near the asked
// region are looked at, so drawing a window of a long text costs that window.
class TextRasterizer {
 public:
  // Ink outside `clip` (in the box's space), when given, is cut off.
  static TextBitmap Rasterize(const TextLayout& layout, float scale, const TextBox* clip,
                              FontCache& fonts);
  // The ink inside `region`, cut to its own bounds.
  static TextBitmap Rasterize(const TextLayout& layout, float scale, const PixelRect& region,
                              FontCache& fonts);
};

}  // namespace engine
