#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextStyle.h"

namespace engine {

class FontCache;

// A rectangle in a text box's own space: x right and y DOWN from the box's top-left corner,
// canvas units.
struct TextBox {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  float Right() const { return x + width; }
  float Bottom() const { return y + height; }
};

struct LaidGlyph {
  char32_t code = 0;
  FontStyle style = FontStyle::Regular;
  float size = 0;
  Color color;
  Vec2 origin;  // the pen on the baseline
  float advance = 0;
  TextBox box;     // the glyph's cell: its advance wide, its line tall
  int source = 0;  // byte offset in the text
  int line = 0;
  int link = -1;
};

struct TextLine {
  float top = 0, baseline = 0, height = 0;
  float width = 0;           // without the spaces it ends with
  float left = 0;            // where alignment put it
  int first = 0, count = 0;  // its glyphs
};

struct TextLink {
  std::string id;
  std::vector<TextBox> rects;  // one per line it is on, in line order
};

// A text set into lines in a box: markup read (when the style says so), lines broken at hard
// breaks and, when wrapping, before the word that would cross the box's width (a word wider
// than the box is cut between characters), then aligned in the box. Lines are
// `lineSpacing` line heights apart. Nothing is clipped here: lines may run past the box.
class TextLayout {
 public:
  // Past this depth (canvas units) lines are not set: their pixel rows would leave the range
  // drawing counts in. No real text comes near it.
  static constexpr float kMaxHeight = 4'000'000;

  TextLayout() = default;
  TextLayout(std::string_view text, const TextStyle& style, Vec2 boxSize, FontCache& fonts);

  const std::vector<LaidGlyph>& Glyphs() const { return _glyphs; }
  const std::vector<TextLine>& Lines() const { return _lines; }
  const std::vector<TextLink>& Links() const { return _links; }
  Vec2 BoxSize() const { return _box; }

  // From the first line's top to the last one's bottom, and the widest line.
  float PreferredHeight() const { return _height; }
  float PreferredWidth() const { return _width; }
  // The link under a point of the box's space (see TextBox), or -1.
  int LinkAt(Vec2 point) const;
  // Whether lines were left out for running past kMaxHeight.
  bool Cut() const { return _cut; }

 private:
  std::vector<LaidGlyph> _glyphs;
  std::vector<TextLine> _lines;
  std::vector<TextLink> _links;
  Vec2 _box;
  float _height = 0, _width = 0;
  bool _cut = false;
};

}  // namespace engine
